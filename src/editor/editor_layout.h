// Places and colours of the material editor's screen. Columns and rows are
// 1-based cells of the 80x25 screen; row r of a material is on screen row r + 2.
#pragma once

#include <array>
#include <cstddef>

#include "toolkit/toolkit.h"

namespace kvt {

// The four fields of the selection, numbered as the editor selects them.
inline constexpr int kNameField = 1, kFrequencyField = 2, kEpsRealField = 3, kEpsImagField = 4;
inline constexpr int kFieldCount = 4;

inline constexpr int kFieldColour = kWhite, kFieldBackground = kBrown;
inline constexpr int kLabelColour = kWhite, kLabelBackground = kBlue;
inline constexpr int kMarkerColour = kBlack, kMarkerBackground = kGreen;

// The name: its cleared field, where it is written and entered, its marker.
inline constexpr int kNameRow = 7;
inline constexpr int kNameFieldLeft = 5, kNameFieldRight = 26;
inline constexpr int kNameColumn = 6;
inline constexpr int kNameWindowRight = 26;
inline constexpr int kNameMarkerLeft = 5, kNameMarkerRight = 27;

// A value column: cleared cells (the markers sit on the outer two), the
// nine cells the value is written and entered in, and its decimals.
struct ValueColumn {
  int fieldLeft;
  int fieldRight;
  int textColumn;
  int windowRight;
  int decimals;
};

inline constexpr int kValueWidth = 9;
inline constexpr std::array<ValueColumn, 3> kValueColumns = {{
    {37, 47, 38, 46, 0},  // f [Hz]
    {52, 62, 53, 61, 4},  // eps'
    {67, 77, 68, 76, 4},  // eps''
}};

// The value column of field 2, 3 or 4.
constexpr const ValueColumn& ValueColumnOf(int field) { return kValueColumns[static_cast<std::size_t>(field - 2)]; }

constexpr int ScreenRowOf(int row) { return row + 2; }

// "n/count" and two blanks.
inline constexpr int kPositionColumn = 16, kPositionRow = 10;

// The key help box.
inline constexpr int kKeyBoxLeft = 4, kKeyBoxTop = 14, kKeyBoxRight = 33, kKeyBoxBottom = 22;
inline constexpr int kKeyBoxFrameColour = kRed;
inline constexpr int kKeyBoxTitleColumn = 7;
inline constexpr int kKeyBoxTitleColour = kLightGreen;
inline constexpr int kKeyTextLeft = 6, kKeyTextTop = 15, kKeyTextRight = 32, kKeyTextBottom = 21;

}  // namespace kvt
