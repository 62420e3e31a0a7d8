/*
 * Paints the material editor's text screen: labels, fields, key help, position and selection
 * marker. DrawEditorScreen lays down the fixed parts and empty fields; the name and values are
 * then written over them, followed by the position and the marker. ShowMaterial loads the points
 * before it draws, while WriteMaterialFields shows what memory already holds. The private helpers
 * for blanks and marker cells set no colours, so their callers must do it first.
 */
#include "editor/editor_screen.h"

#include <array>
#include <string_view>

#include "editor/editor_layout.h"
#include "editor/field_text.h"
#include "model/charset.h"
#include "store/material_file.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

struct Label {
  int column;
  int row;
  std::string_view text;
};

// Row 3 is also the first value row, so the column labels stand just left of their fields: "f
// [Hz]" ends in column 35 and its field starts in 37.
constexpr std::array<Label, 5> kLabels = {{
    {5, 5, "Název materiálu :"_cp},
    {30, 3, "f [Hz]"_cp},
    {49, 3, "ε'"_cp},
    {64, 3, "ε\""_cp},
    {5, 10, "Materiál :"_cp},
}};

struct KeyHelpLine {
  std::string_view key;
  std::string_view description;
  bool activeWhileEntering;  // shown in the browsing colours in the entry variant too
};

constexpr std::array<KeyHelpLine, 6> kKeyHelp = {{
    {"PGDWN"_cp, " následující materiál"_cp, false},
    {"PGUP"_cp, " předchozí materiál"_cp, false},
    {"INS"_cp, " vložit materiál"_cp, false},
    {"DEL"_cp, " smazat materiál"_cp, false},
    {"šipky"_cp, " výběr položky"_cp, true},
    {"mezerník"_cp, " editace"_cp, true},
}};
// Esc stays out of the table because its description differs between the two variants, while a
// table line has one text for both.
constexpr std::string_view kEscapeKey = "ESC"_cp;
constexpr std::string_view kEscapeWhileBrowsing = " hlavní menu"_cp;
constexpr std::string_view kEscapeWhileEntering = " zpět"_cp;
constexpr std::string_view kKeyBoxTitle = " Klávesy "_cp;

constexpr int kActiveKeyColour = kLightCyan, kActiveDescriptionColour = kLightGrey, kInactiveColour = kDarkGrey;

void WholeScreenWindow(TextConsole& console) { console.SetTextWindow(1, 1, Screen::Columns, Screen::Rows); }

void WriteBlanks(TextConsole& console, int column, int row, int lastColumn) {
  console.MoveCursor(column, row);
  for (int c = column; c <= lastColumn; ++c) console.WriteChar(' ');
}

void ShowKeys(TextConsole& console, bool entering) {
  console.SetTextBackground(kBlack);
  DrawFrame(console, kKeyBoxLeft, kKeyBoxTop, kKeyBoxRight, kKeyBoxBottom, kKeyBoxFrameColour);
  console.MoveCursor(kKeyBoxTitleColumn, kKeyBoxTop);
  console.SetTextColor(kKeyBoxTitleColour);
  console.WriteText(kKeyBoxTitle);

  // Seven rows of 27 columns hold the six table lines and Esc; the longest line, PGDWN, takes 26
  // characters.
  console.SetTextWindow(kKeyTextLeft, kKeyTextTop, kKeyTextRight, kKeyTextBottom);
  const auto writeLine = [&](std::string_view key, std::string_view description, bool active) {
    console.SetTextColor(active ? kActiveKeyColour : kInactiveColour);
    console.WriteText(key);
    console.SetTextColor(active ? kActiveDescriptionColour : kInactiveColour);
    console.WriteText(description);
  };
  for (const KeyHelpLine& line : kKeyHelp) {
    // While browsing, every line is active; during entry the first four turn dark grey and the
    // arrows and space stay bright.
    writeLine(line.key, line.description, !entering || line.activeWhileEntering);
    console.EndLine();
  }
  // Esc takes the window's last row, so no EndLine follows that would step past the bottom.
  writeLine(kEscapeKey, entering ? kEscapeWhileEntering : kEscapeWhileBrowsing, true);
  WholeScreenWindow(console);
}

void SetMarkerCells(TextConsole& console, int field, int row, std::uint8_t left, std::uint8_t right) {
  int leftColumn = kNameMarkerLeft, rightColumn = kNameMarkerRight, screenRow = kNameRow;
  // ValueColumnOf indexes with field - 2, so the name must not reach it; for the name, row is
  // ignored. Field 2, row 5 gives columns 37 and 47 of screen row 7, on either side of the text in
  // 38 to 46.
  if (field != kNameField) {
    leftColumn = ValueColumnOf(field).fieldLeft;
    rightColumn = ValueColumnOf(field).fieldRight;
    screenRow = ScreenRowOf(row);
  }
  console.MoveCursor(leftColumn, screenRow);
  console.WriteChar(left);
  console.MoveCursor(rightColumn, screenRow);
  console.WriteChar(right);
}

}  // namespace

void DrawEditorScreen(TextConsole& console) {
  WholeScreenWindow(console);
  console.SetTextBackground(kBlack);
  DrawTitleScreen(console);
  ClearEditorFields(console);
  console.SetTextColor(kLabelColour);
  console.SetTextBackground(kLabelBackground);
  for (const Label& label : kLabels) {
    console.MoveCursor(label.column, label.row);
    console.WriteText(label.text);
  }
  ShowBrowseKeys(console);
}

// The blanks also cover the outer cells of the value columns, where the marker sits, so the marker
// has to be drawn again after a clear.
void ClearEditorFields(TextConsole& console) {
  console.SetTextColor(kFieldColour);
  console.SetTextBackground(kFieldBackground);
  WriteBlanks(console, kNameFieldLeft, kNameRow, kNameFieldRight);
  for (int row = 1; row <= RowsPerMaterial; ++row) {
    for (const ValueColumn& column : kValueColumns) {
      WriteBlanks(console, column.fieldLeft, ScreenRowOf(row), column.fieldRight);
    }
  }
}

void ShowBrowseKeys(TextConsole& console) { ShowKeys(console, false); }
void ShowEntryKeys(TextConsole& console) { ShowKeys(console, true); }

void ShowMaterial(ProgramState& state, TextConsole& console, int k) {
  LoadMaterialPoints(state.store, k);
  WriteMaterialFields(state, console, k);
}

// The name is looked up by k, but CurrentPoints holds the points of one material only. k must
// therefore be the material loaded there, or the name and values shown would not belong together.
void WriteMaterialFields(const ProgramState& state, TextConsole& console, int k) {
  WriteFieldName(console, state.store.MaterialNames[k]);
  for (int row = 1; row <= RowsPerMaterial; ++row) {
    const MeasurementPoint& point = state.store.CurrentPoints[row];
    WriteFieldValue(console, kFrequencyField, row, point.f);
    WriteFieldValue(console, kEpsRealField, row, point.epsReal);
    WriteFieldValue(console, kEpsImagField, row, point.epsImag);
  }
}

void WriteFieldValue(TextConsole& console, int field, int row, double value) {
  const ValueColumn& column = ValueColumnOf(field);
  console.SetTextColor(kFieldColour);
  console.SetTextBackground(kFieldBackground);
  console.MoveCursor(column.textColumn, ScreenRowOf(row));
  console.WriteText(FieldText(value, column.decimals, kValueWidth));
}

void WriteFieldName(TextConsole& console, std::string_view name) {
  console.SetTextColor(kFieldColour);
  console.SetTextBackground(kFieldBackground);
  console.MoveCursor(kNameColumn, kNameRow);
  console.WriteText(name);
}

void ShowPosition(const ProgramState& state, TextConsole& console, int n) {
  WritePosition(console, n, state.store.MaterialCount);
}

void WritePosition(TextConsole& console, int n, int count) {
  console.SetTextColor(kLabelColour);
  console.SetTextBackground(kLabelBackground);
  console.MoveCursor(kPositionColumn, kPositionRow);
  console.WriteInteger(n);
  console.WriteChar('/');
  console.WriteInteger(count);
  // The blanks wipe what a longer text left behind: deleting the last of 10 materials turns 10/10
  // into 1/9, two characters shorter.
  console.WriteText("  ");
}

void DrawMarker(TextConsole& console, int field, int row) {
  console.SetTextColor(kMarkerColour);
  console.SetTextBackground(kMarkerBackground);
  SetMarkerCells(console, field, row, '>', '<');
}

// The marker's place is not remembered here, so the caller passes the field and row it was drawn
// with, before changing the selection. Field colours make the cells blend into the field again.
void EraseMarker(TextConsole& console, int field, int row) {
  console.SetTextColor(kFieldColour);
  console.SetTextBackground(kFieldBackground);
  SetMarkerCells(console, field, row, ' ', ' ');
}

}  // namespace kvt
