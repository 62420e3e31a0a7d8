/*
 * Draws a double-line box cell by cell, moving the cursor explicitly to both ends of each row. The
 * interior is overwritten with blanks, so whatever was underneath disappears.
 */
#include "model/charset.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {
constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC, kHorizontal = 0xCD,
                       kVertical = 0xBA;
}

void DrawFrame(TextConsole& console, int left, int top, int right, int bottom, int colour) {
  console.MoveCursor(left, top);
  console.SetTextColor(colour);
  console.WriteChar(kTopLeft);
  // Corners are excluded: left 13 and right 67 give 53 dashes.
  for (int column = left + 1; column <= right - 1; ++column) console.WriteChar(kHorizontal);
  console.MoveCursor(right, top);
  console.WriteChar(kTopRight);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    console.MoveCursor(left, row);
    console.WriteChar(kVertical);
    // These blanks take the frame's colour too, so callers set their own colour before writing
    // inside.
    for (int column = left + 1; column <= right - 1; ++column) console.WriteChar(' ');
    console.MoveCursor(right, row);
    console.WriteChar(kVertical);
  }
  console.MoveCursor(left, bottom);
  console.WriteChar(kBottomLeft);
  for (int column = left + 1; column <= right - 1; ++column) console.WriteChar(kHorizontal);
  console.MoveCursor(right, bottom);
  console.WriteChar(kBottomRight);
}

}  // namespace kvt
