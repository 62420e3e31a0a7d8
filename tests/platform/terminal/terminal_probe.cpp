// A small program for the terminal tests: it shows a screen no dialogue shows
// yet through the terminal back end, one key at a time: control bytes in
// cells, then graphics, then the text screen again. With "fail" it stops with
// an error after the first screen, as a file error would stop kvt; a graphics
// choice (auto, kitty, sixel, braille, blocks) picks how graphics show.
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "model/charset.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_interrupted.h"

namespace {
using namespace std::string_view_literals;
using kvt::operator""_cp;

// What a material name in a data file could hold.
constexpr std::string_view kHostileName =
    "\x1b]2;HACKED\x07\x1b"
    "c\x1b[2J\x9b"
    "31m\r\n\x08\x00\x7f"sv;

void Run(bool fail, kvt::TerminalGraphics choice) {
  kvt::TerminalBackend backend(choice);
  kvt::Platform platform(backend);
  kvt::TextConsole& console = platform.console;
  kvt::GraphicsDevice& graphics = platform.graphics;

  console.SetTextColor(15);
  console.MoveCursor(1, 1);
  console.WriteText(kHostileName);
  console.MoveCursor(1, 3);
  console.WriteText("Řádek pod názvem"_cp);
  console.GetKey();
  if (fail) throw std::runtime_error("KVT.DAT, line 3: not a number");

  graphics.OpenGraphics();
  graphics.SetBackgroundColor(1);
  graphics.ClearViewport();
  graphics.SetDrawColor(15);
  graphics.DrawLine(0, 241, 639, 241);
  graphics.SetDrawColor(14);
  graphics.DrawLine(5, 0, 5, 479);
  console.GetKey();

  graphics.CloseGraphics();
  console.MoveCursor(1, 1);
  console.WriteText("Zpět v textu"_cp);
  console.GetKey();
}
}  // namespace

int main(int argc, char** argv) {
  try {
    bool fail = false;
    kvt::TerminalGraphics choice = kvt::TerminalGraphics::Auto;
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]) == "fail") {
        fail = true;
      } else if (const auto graphics = kvt::ParseTerminalGraphics(argv[i])) {
        choice = *graphics;
      }
    }
    Run(fail, choice);
  } catch (const kvt::TerminalInterrupted& e) {
    return e.exitCode();
  } catch (const std::exception& e) {
    std::cerr << "terminal_probe: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
