// Picks the back end in one place: the flag, else the window when a display
// is there, else the terminal.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "model/command_error.h"
#include "platform/backend.h"

namespace kvt {

struct BackendOptions {
  std::string backend;   // "", "window", "terminal" or "headless"
  std::string keysFile;  // headless: the key script ("-" standard input)
  std::filesystem::path snapDir;
  GraphicsAdapter adapter = GraphicsAdapter::Vga;
  std::string terminalGraphics = "auto";  // terminal: auto, kitty, sixel, braille or blocks
  int windowScale = 0;                    // window: 0 sharp at any size, N whole pixels at N times
};

// Throws UsageError when the options contradict each other: headless options
// for another back end. `headlessFlag`: --headless was given.
void CheckBackendOptions(const BackendOptions& options, bool headlessFlag);

// Throws UsageError for a headless run whose script or snapshot folder is not
// usable, std::runtime_error with a message for the user when no back end can run.
std::unique_ptr<Backend> MakeBackend(const BackendOptions& options);

}  // namespace kvt
