/*
 * Draws notices about saving the data file over the current screen and holds until a key is
 * pressed. The three public functions differ only in title, colour and lines; ShowBox does the
 * drawing and the waiting.
 */
#include "toolkit/file_changed_box.h"

#include <string>

#include "messages/czech.h"
#include "model/charset.h"
#include "toolkit/toolkit.h"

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

void ShowBox(TextConsole& console, std::string_view title, int titleColour, std::string_view first,
             std::string_view second) {
  // The frame's corners count from the text window, so the window must first span the whole
  // screen.
  console.SetTextWindow(1, 1, Screen::Columns, Screen::Rows);
  console.SetTextBackground(kBlack);
  DrawFrame(console, kLeft, kTop, kRight, kBottom, kCyan);
  WriteAt(console, kLeft + 3, kTop, titleColour, title);
  WriteAt(console, kTextColumn, kTop + 2, kWhite, first);
  WriteAt(console, kTextColumn, kTop + 3, kWhite, second);
  // The prompt appears only after this pause, and WaitForKey then drops keys typed during it, so
  // typing ahead can't dismiss the box.
  console.Pause(kMessagePauseMs);
  WriteAt(console, kRight - 19, kBottom, kLightGreen, czech::kPressAKey);
  WaitForKey(console);
}

}  // namespace

void ShowFileChangedBox(TextConsole& console, std::string_view whatNext) {
  ShowBox(console, czech::kWarningTitle, kLightRed, "Soubor KVT.DAT mezitím změnil jiný program."_cp, whatNext);
}

void ShowChangesKeptBox(TextConsole& console) {
  ShowBox(console, " Uloženo "_cp, kLightGreen, "Soubor KVT.DAT mezitím změnil jiný program."_cp,
          "Tvé změny jsou uloženy a jeho zůstaly."_cp);
}

void ShowSaveFailedBox(TextConsole& console, std::string_view reason, std::string_view whatNext) {
  // Through a view: clang 14 crashes on a local string made from a literal of the character set.
  constexpr std::string_view kCannotSave = "KVT.DAT nelze uložit: "_cp;
  std::string first(kCannotSave);
  // Cuts the reason to end before the right border: 67 - 17 leaves 50 columns, less the 22 of the
  // prefix makes 28.
  first += reason.substr(0, static_cast<std::size_t>(kRight - kTextColumn) - first.size());
  ShowBox(console, czech::kErrorTitle, kLightRed, first, whatNext);
}

}  // namespace kvt
