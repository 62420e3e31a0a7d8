// Picks the back end in one place: the flag, else the window when a display
// is there, else the terminal.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace kvt {

struct BackendOptions {
  std::string backend;  // "", "window", "terminal" or "headless"
  std::string keysFile;  // headless: the key script ("-" standard input)
  std::filesystem::path snapDir;
  GraphicsAdapter adapter = GraphicsAdapter::Vga;
  std::string terminalGraphics = "auto";  // terminal: auto, kitty, sixel, braille or blocks
};

// Throws std::runtime_error with a message for the user when none can run.
std::unique_ptr<Backend> MakeBackend(const BackendOptions& options);

}  // namespace kvt
