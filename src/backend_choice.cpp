/*
 * Builds the back end that the options name, or tries the window and then the terminal when none
 * of the three names is given. An explicit choice has no fallback: its exception goes to the
 * caller. In the automatic path a window failure is remembered, so that the final message can
 * explain it if there is no terminal either.
 */
#include "backend_choice.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/terminal/terminal_backend.h"
#include "window_module_loader.h"

namespace kvt {

namespace {
std::string ReadAll(const std::string& file) {
  if (file == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  std::ostringstream text;
  // An empty file adds nothing to the stream, so the result is an empty string and not an error.
  text << in.rdbuf();
  return text.str();
}

std::unique_ptr<Backend> MakeHeadless(const BackendOptions& options) {
  if (options.keysFile.empty()) throw std::runtime_error("the headless back end needs --keys FILE");
  auto script = ParseKeyScript(ReadAll(options.keysFile));
  // The script has been parsed by now, so a bad script leaves no new folder behind.
  if (!options.snapDir.empty()) std::filesystem::create_directories(options.snapDir);
  return std::make_unique<HeadlessBackend>(std::move(script), options.snapDir, options.adapter);
}

std::unique_ptr<Backend> MakeWindow() { return MakeWindowBackend(); }

std::unique_ptr<Backend> MakeTerminal(const BackendOptions& options) {
  const auto graphics = ParseTerminalGraphics(options.terminalGraphics);
  if (!graphics) throw std::runtime_error("unknown --graphics " + options.terminalGraphics);
  return std::make_unique<TerminalBackend>(*graphics);
}
}  // namespace

std::unique_ptr<Backend> MakeBackend(const BackendOptions& options) {
  if (options.backend == "headless") return MakeHeadless(options);
  if (options.backend == "window") return MakeWindow();
  if (options.backend == "terminal") return MakeTerminal(options);
  // A display is named: try the window (probing SDL first and opening it
  // afterwards is not reliable on every X server), else fall back.
  std::string windowProblem;
  // Only the presence of a variable counts; whether the display answers shows when the window is
  // opened.
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) {
    try {
      return MakeWindow();
    } catch (const std::runtime_error& e) {
      // Only a runtime_error leads on to the terminal; other exceptions leave MakeBackend.
      windowProblem = e.what();
    }
  }
  if (TerminalAvailable()) return MakeTerminal(options);
  if (!windowProblem.empty()) throw std::runtime_error(windowProblem + "; and there is no terminal here either");
  throw std::runtime_error(
      "no display and no terminal here; run kvt on a desktop or in a terminal, or use --headless --keys FILE");
}

}  // namespace kvt
