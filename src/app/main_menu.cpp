/*
 * Draws the framed menu, lets the user move a bar over its items and records the outcome in the
 * program state.
 */
#include "app/main_menu.h"

#include <array>
#include <string_view>

#include "model/charset.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {
struct MenuItem {
  int column;  // within the box's interior
  int row;
  std::string_view text;
};

constexpr int kBoxLeft = 20, kBoxTop = 8, kBoxRight = 60, kBoxBottom = 15;
constexpr int kBarColumn = 24, kBarRow = 9, kBarWidth = 31;

constexpr std::array<MenuItem, 4> kItems = {{
    {9, 2, "Teoretický rozbor úlohy"_cp},
    {13, 3, "Provedení úlohy"_cp},
    {9, 4, "Zadání nových materiálů"_cp},
    {12, 5, "Ukončení programu"_cp},
}};
}  // namespace

void MainMenu(ProgramState& state, TextConsole& console) {
  DrawFrame(console, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, kCyan);
  // The window starts one cell inside the frame, at column 21 and row 9, so the item at column 9,
  // row 2 lands on screen column 29, row 10.
  console.SetTextWindow(kBoxLeft + 1, kBoxTop + 1, kBoxRight - 1, kBoxBottom - 1);
  console.SetTextColor(kWhite);
  for (const MenuItem& item : kItems) {
    console.MoveCursor(item.column, item.row);
    console.WriteText(item.text);
    console.EndLine();
  }
  HighlightBar(console, kBarColumn, kBarRow, kBarWidth);
  const std::optional<int> choice = BarMenu(console, kBarColumn, kBarRow, kBarWidth, static_cast<int>(kItems.size()));
  // Leaving without a choice keeps the earlier MenuChoice, so callers must test EscapePressed
  // first.
  state.EscapePressed = !choice;
  if (choice) state.MenuChoice = *choice;
}

}  // namespace kvt
