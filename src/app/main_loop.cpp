/*
 * Runs the interactive program as a loop: title screen, menu, chosen action. The menu leaves its
 * result in the shared state, as a choice or as the Escape flag, and the loop reads both to decide
 * whether to go on. Drivers and fonts are registered first, and the plain text screen is put back
 * last.
 */
#include "app/main_loop.h"

#include "app/main_menu.h"
#include "editor/material_editor.h"
#include "evaluation/evaluation_dialogue.h"
#include "theory/theory_pages.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {
// Must follow the order of the menu's rows.
enum MenuItemNumber { kTheory = 1, kEvaluation = 2, kEditor = 3, kExit = 4 };

void RunMenuChoice(ProgramState& state, Platform& platform) {
  switch (state.MenuChoice) {
    case kTheory: ShowTheoryPages(state, platform); break;
    case kEvaluation: RunEvaluation(state, platform); break;
    case kEditor: MaterialEditor(state, platform); break;
    default: break;
  }
}
}  // namespace

void RegisterDriversAndFonts(GraphicsDevice& graphics) {
  // A registration that fails is ignored.
  for (DriverImage driver :
       {DriverImage::CGA, DriverImage::EGAVGA, DriverImage::HERC, DriverImage::ATT, DriverImage::PC3270}) {
    graphics.RegisterLinkedDriver(driver);
  }
  for (FontImage font : {FontImage::GOTH, FontImage::SANS, FontImage::LITT, FontImage::TRIP}) {
    graphics.RegisterLinkedFont(font);
  }
}

int RunProgram(ProgramState& state, Platform& platform) {
  TextConsole& console = platform.console;
  state.GraphicsAvailable = true;
  RegisterDriversAndFonts(platform.graphics);
  console.SetTextBackground(kBlack);
  console.ClearTextWindow();

  do {
    DrawTitleScreen(console);
    MainMenu(state, console);
    if (!state.EscapePressed) {
      // The menu leaves the window set to the inside of its box; actions start from the full
      // screen.
      console.SetTextWindow(1, 1, 80, 25);
      RunMenuChoice(state, platform);
      // The loop condition reads this flag, so an Escape left over from an action would end the
      // program.
      state.EscapePressed = false;
    }
  } while (state.MenuChoice != kExit && !state.EscapePressed);

  ShowCursor(console);
  console.SetTextBackground(kBlack);
  console.SetTextColor(kLightGrey);
  console.SetTextWindow(1, 1, 80, 25);
  console.ClearTextWindow();
  console.Present();
  return 0;
}

}  // namespace kvt
