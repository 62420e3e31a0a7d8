/*
 * Carries typed names and numbers from the keyboard into the store's tables in memory. EditField
 * is the one path for a single entry: it reads in a one-line window, shows the kept value, stores
 * it and raises that field's entry flag. EnterField repeats it down a column, and
 * NewMaterialDialog combines the flags to decide whether a material is complete. The tables
 * already hold partial data when a dialogue ends incomplete, so a caller that goes on browsing has
 * to load them again.
 */
#include "editor/field_entry.h"

#include <optional>
#include <string>

#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "editor/field_number.h"
#include "toolkit/number_entry.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

// What ReadLine takes of a typed line.
constexpr int kEntryLength = 20;

// A "]" would end the name early when the header line is read again.
constexpr char kNameEnd = ']';

void WholeScreenWindow(TextConsole& console) { console.SetTextWindow(1, 1, Screen::Columns, Screen::Rows); }

// An empty line has no "]" and is accepted as an empty name. A refused line is dropped as a whole
// and read anew.
std::string ReadName(TextConsole& console) {
  console.SetTextWindow(kNameColumn, kNameRow, kNameWindowRight, kNameRow);
  ShowCursor(console);
  std::string name;
  do {
    console.EndLine();  // a one-line window scrolls: the field turns blank
    name = console.ReadLine(MaxNameLength);
  } while (name.find(kNameEnd) != std::string::npos);
  HideCursor(console);
  WholeScreenWindow(console);
  return name;
}

// For eps' an entry of 12000 parses but lies above 9999, so the field blanks and is read again;
// 9999 ends the loop.
double ReadValue(TextConsole& console, int field, int row) {
  const ValueColumn& column = ValueColumnOf(field);
  console.SetTextWindow(column.textColumn, ScreenRowOf(row), column.windowRight, ScreenRowOf(row));
  ShowCursor(console);
  std::optional<double> value;
  do {
    console.EndLine();
    // A line that is no number leaves the optional empty, and the condition tests that before it
    // looks at the value.
    value = ParseNumberEntry(console.ReadLine(kEntryLength, LineEntry::Number));
  } while (!value || !IsInFieldRange(field, *value));
  HideCursor(console);
  WholeScreenWindow(console);
  return *value;
}

}  // namespace

void EditField(EditorContext& editor, int field, int row, int k) {
  TextConsole& console = editor.console;
  console.SetTextBackground(kFieldBackground);
  console.SetTextColor(kFieldColour);
  // Reading has no cancel, so each edit ends in a stored value; retyping the same one also counts
  // as a change.
  editor.Modified = true;

  if (field == kNameField) {
    const std::string name = ReadName(console);
    WriteFieldName(console, name);
    editor.state.store.MaterialNames[k] = name;
    editor.NameEntered = true;
    return;
  }

  const double value = ReadValue(console, field, row);
  WriteFieldValue(console, field, row, value);
  // CurrentPoints holds one material at a time and k is not used here: the caller must have the
  // right rows loaded.
  MeasurementPoint& point = editor.state.store.CurrentPoints[row];
  switch (field) {
    case kFrequencyField:
      point.f = value;
      editor.FrequencyEntered = true;
      break;
    case kEpsRealField:
      point.epsReal = value;
      editor.EpsRealEntered = true;
      break;
    default:
      point.epsImag = value;
      editor.EpsImagEntered = true;
      break;
  }
}

void EnterField(EditorContext& editor, int field, int k) {
  if (field == kNameField) {
    EditField(editor, kNameField, 1, k);
    return;
  }
  for (int row = 1; row <= RowsPerMaterial; ++row) {
    // Row 1 needs no erasing, as no marker of this pass stands above it.
    if (row > 1) EraseMarker(editor.console, field, row - 1);
    DrawMarker(editor.console, field, row);
    EditField(editor, field, row, k);
  }
  EraseMarker(editor.console, field, RowsPerMaterial);
  DrawMarker(editor.console, field, 1);
}

bool NewMaterialDialog(EditorContext& editor, int k) {
  TextConsole& console = editor.console;
  editor.NameEntered = editor.FrequencyEntered = editor.EpsRealEntered = editor.EpsImagEntered = false;
  editor.Modified = false;
  editor.state.EscapePressed = false;

  int field = kNameField;
  constexpr int kRow = 1;
  DrawMarker(console, field, kRow);
  // k also serves as the total, so a first material reads 1/1.
  WritePosition(console, k, k);

  while (!editor.state.EscapePressed) {
    const KeyStroke key = ReadKeyStroke(console);
    if (key.character == kKeyEscape) {
      editor.state.EscapePressed = true;
    } else if (key.character == kKeySpace) {
      EnterField(editor, field, k);
    } else if (key == ExtendedKey(scan::Right) || key == ExtendedKey(scan::Left)) {
      EraseMarker(console, field, kRow);
      if (key.scanCode == scan::Right) {
        field = field == kFieldCount ? 1 : field + 1;
      } else {
        field = field == 1 ? kFieldCount : field - 1;
      }
      DrawMarker(console, field, kRow);
    }
  }

  // EditField has set Modified after any single entry; this replaces it, so name and f alone give
  // false.
  editor.Modified = editor.NameEntered && editor.FrequencyEntered && editor.EpsRealEntered && editor.EpsImagEntered;
  return editor.Modified;
}

}  // namespace kvt
