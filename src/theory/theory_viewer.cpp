// The viewer of the theory pages: screen set-up, title, key line and page
// counter, and the paging keys.
#include <string>

#include "model/charset.h"
#include "theory/page_steps.h"
#include "theory/theory_pages.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {
constexpr int kPageCount = 4;
using PageRoutine = void (*)(GraphicsDevice&);
constexpr PageRoutine kPages[kPageCount] = {DrawDebyePage, DrawColeColePage, DrawHavriliakNegamiPage, DrawOmegaTauPage};

constexpr std::string_view kTitle = "Teoretický rozbor"_cp;
constexpr std::string_view kKeyLine = "Klávesy : SPACE  PgUP  PgDOWN  ESC"_cp;
constexpr std::string_view kPageWord = "Strana "_cp;

// The panel's palette entry black for the panel, a dark grey screen, a light grey border.
void SetUpPageScreen(GraphicsDevice& graphics) {
  graphics.SetPaletteRgb(kPanelColor, 0, 0, 0);
  graphics.SelectFont(GraphicsDevice::kTrip, TextDirection::Horizontal, 0);
  graphics.SetBorderColor(kLightGrey);
  graphics.SetBackgroundColor(kDarkGrey);
  graphics.SetFill(1, kPanelColor);
  graphics.FillBar(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
}

// White over a blue shadow 3 pixels right and 1 pixel below.
void DrawTitle(GraphicsDevice& graphics) {
  graphics.SetDrawColor(kBlue);
  graphics.DrawText(173, 11, kTitle);
  graphics.SetDrawColor(kWhite);
  graphics.DrawText(170, 10, kTitle);
}

// The key line over itself, the counter on a freshly erased strip; leaves the
// fill at the panel's colour for the next page.
void DrawKeyLineAndCounter(GraphicsDevice& graphics, int pageNumber) {
  graphics.SetDrawColor(kLightGreen);
  graphics.SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, 0);
  graphics.DrawText(350, 460, kKeyLine);
  graphics.SetFill(1, kBlack);
  graphics.FillBar(10, 460, 200, 480);
  std::string counter(kPageWord);
  counter += std::to_string(pageNumber);
  counter += "/4";
  graphics.DrawText(15, 460, counter);
  graphics.SetFill(1, kPanelColor);
}

struct PageTurn {
  int pageNumber;
  bool redraw;
  bool escape;
};

// Space and PgDn forward, PgUp back; nothing moves past either end.
PageTurn ReadPageKey(TextConsole& console, int pageNumber) {
  PageTurn turn{pageNumber, false, false};
  const std::uint8_t key = console.GetKey();
  bool forward = key == kKeySpace;
  bool back = false;
  if (key == kKeyEscape) {
    turn.escape = true;
  } else if (key == 0) {
    const std::uint8_t scanCode = console.GetKey();
    forward = scanCode == scan::PgDn;
    back = scanCode == scan::PgUp;
  }
  if (forward && pageNumber < kPageCount) turn = {pageNumber + 1, true, false};
  if (back && pageNumber > 1) turn = {pageNumber - 1, true, false};
  return turn;
}
}  // namespace

void ShowTheoryPages(ProgramState& state, Platform& platform) {
  TextConsole& console = platform.console;
  GraphicsDevice& graphics = platform.graphics;

  console.ClearTextWindow();
  // The outcome is not examined: the pages are drawn for 640x480 in any case.
  graphics.OpenGraphics();
  SetUpPageScreen(graphics);
  DrawTitle(graphics);

  int pageNumber = 1;
  state.EscapePressed = false;
  kPages[0](graphics);
  do {
    DrawKeyLineAndCounter(graphics, pageNumber);
    const PageTurn turn = ReadPageKey(console, pageNumber);
    state.EscapePressed = turn.escape;
    pageNumber = turn.pageNumber;
    if (turn.redraw) kPages[pageNumber - 1](graphics);
  } while (!state.EscapePressed);

  graphics.SetBorderColor(kBlack);
  graphics.CloseGraphics();
  console.ClearTextWindow();
  while (console.KeyAvailable()) console.GetKey();
}

}  // namespace kvt
