/*
 * Paints the backdrop as one continuous stream of characters, with no cursor moves between rows.
 * It therefore needs the cursor at (1, 1) and a window 80 columns wide, where each full row wraps
 * into the next.
 */
#include <string>

#include "model/charset.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {
// Field texts: a blank, then the title (28 columns) or the credit (61 columns).
constexpr std::string_view kTitle = "Dielektrická relaxace látek "_cp;
constexpr std::string_view kCredit = " Havriliakův-Negamiho model dielektrické relaxace, verze 1.0 "_cp;
// The dash counts below are fixed numbers that fit only these lengths; another length would shift
// every later cell.
static_assert(kTitle.size() == 28 && kCredit.size() == 61);

constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC, kHorizontal = 0xCD,
                       kVertical = 0xBA, kShade = 0xB2;

void WriteRun(TextConsole& console, std::uint8_t character, int count) {
  for (int i = 0; i < count; ++i) console.WriteChar(character);
}
}  // namespace

void DrawTitleScreen(TextConsole& console) {
  console.SetTextColor(kYellow);
  console.WriteChar(kTopLeft);
  // The top row adds up to 80: 1 + 23 + 1 + 28 + 1 + 25 + 1.
  WriteRun(console, kHorizontal, 23);
  console.SetTextColor(kLightRed);
  console.WriteChar(' ');
  console.WriteText(kTitle);
  console.SetTextColor(kYellow);
  console.WriteChar(' ');
  WriteRun(console, kHorizontal, 25);
  console.WriteChar(kTopRight);
  for (int row = 2; row <= 23; ++row) {
    console.SetTextColor(kYellow);
    console.WriteChar(kVertical);
    console.SetTextColor(kBlue);
    WriteRun(console, kShade, 78);
    console.SetTextColor(kYellow);
    console.WriteChar(kVertical);
  }
  console.WriteChar(kBottomLeft);
  // Again 80 columns: 1 + 7 + 1 + 61 + 1 + 8 + 1.
  WriteRun(console, kHorizontal, 7);
  console.SetTextColor(kGreen);
  console.WriteChar(' ');
  console.WriteText(kCredit);
  console.SetTextColor(kYellow);
  console.WriteChar(' ');
  WriteRun(console, kHorizontal, 8);
  console.WriteChar(kBottomRight);
  console.MoveCursor(1, 1);
}

}  // namespace kvt
