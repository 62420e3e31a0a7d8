/*
 * Describes the editor's boxes as data and draws them with one routine, which paints the frame
 * first and then the texts, because title and prompt overwrite parts of the frame lines. Waiting
 * for the key or the answer is left to the caller.
 */
#include "editor/message_boxes.h"

#include "messages/czech.h"
#include "model/charset.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {
constexpr int kMessagePauseMs = 500;
// Rows 6 and 10 here and in the prompt are the top and bottom frame lines of the boxes below;
// moving a box means changing both.
constexpr BoxText kWarningTitle(int column) { return {column, 6, kLightRed, czech::kWarningTitle}; }
constexpr BoxText kPressAKey(int column) { return {column, 10, kLightGreen, czech::kPressAKey}; }

// A box without a title has column and row 0, which must not reach MoveCursor.
void WriteBoxText(TextConsole& console, const BoxText& text) {
  if (text.text.empty()) return;
  console.MoveCursor(text.column, text.row);
  console.SetTextColor(text.colour);
  console.WriteText(text.text);
}
}  // namespace

const MessageBox kConfirmationBox = {
    20,   6, 60, 10, {}, {25, 8, kWhite, "Opravdu chceš tato data smazat ?"_cp}, {50, 10, kLightGreen, " A/N "_cp},
    false};

// The 20 is fixed text and has to follow MaxMaterials. The 51 characters from column 15 end at 65,
// inside the right edge at 67.
const MessageBox kLimitBox = {12,
                              6,
                              67,
                              10,
                              kWarningTitle(15),
                              {15, 8, kWhite, "Nelze přidat další materiál, protože maximum je 20."_cp},
                              kPressAKey(47),
                              true};

const MessageBox kAllDeletedBox = {
    14, 6, 65, 10, kWarningTitle(17), {23, 8, kWhite, "Všechny materiály jsou smazány !!!"_cp}, kPressAKey(45), true};

void DrawMessageBox(TextConsole& console, const MessageBox& box) {
  console.SetTextWindow(1, 1, Screen::Columns, Screen::Rows);
  console.SetTextBackground(kBlack);
  DrawFrame(console, box.left, box.top, box.right, box.bottom, kCyan);
  WriteBoxText(console, box.title);
  WriteBoxText(console, box.message);
  if (box.promptAfterPause) console.Pause(kMessagePauseMs);
  WriteBoxText(console, box.prompt);
}

}  // namespace kvt
