/*
 * Draws a warning box over the current screen, holds it for a moment, then adds the key prompt and
 * waits. Title, message and prompt go through WriteAt, which sets position and colour for each.
 */
#include "shell/file_changed_box.h"

#include "messages/czech.h"
#include "model/charset.h"
#include "shell/toolkit.h"

namespace kvt {

namespace {
constexpr int kLeft = 13, kTop = 6, kRight = 67, kBottom = 11;
constexpr int kTextColumn = 17;
constexpr int kMessagePauseMs = 500;

void WriteAt(TextConsole& console, int column, int row, int colour, std::string_view text) {
  console.MoveCursor(column, row);
  console.SetTextColor(colour);
  console.WriteText(text);
}
}  // namespace

void ShowFileChangedBox(TextConsole& console, std::string_view whatNext) {
  console.SetTextWindow(1, 1, Screen::Columns, Screen::Rows);
  console.SetTextBackground(kBlack);
  DrawFrame(console, kLeft, kTop, kRight, kBottom, kCyan);
  // The title overwrites part of the frame's top row and the prompt part of its bottom row, from
  // column 67 - 19 = 48, so the frame has to be drawn first.
  WriteAt(console, kLeft + 3, kTop, kLightRed, czech::kWarningTitle);
  WriteAt(console, kTextColumn, kTop + 2, kWhite, "Soubor KVT.DAT mezitím změnil jiný program."_cp);
  WriteAt(console, kTextColumn, kTop + 3, kWhite, whatNext);
  console.Pause(kMessagePauseMs);
  WriteAt(console, kRight - 19, kBottom, kLightGreen, czech::kPressAKey);
  WaitForKey(console);
}

}  // namespace kvt
