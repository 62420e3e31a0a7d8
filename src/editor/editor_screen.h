// The material editor's screen: backdrop, fields, labels, key help, the
// position display and the selection marker. All leave the whole screen as
// the text window.
#pragma once

#include <string_view>

#include "platform/text_console.h"
#include "state/program_state.h"

namespace kvt {

// Title screen on black, ClearEditorFields, the labels, ShowBrowseKeys.
void DrawEditorScreen(TextConsole& console);

// The name field (row 7, columns 5-26) and the 60 value fields to blanks on brown.
void ClearEditorFields(TextConsole& console);

// The key help box; in the entry variant the four keys that do nothing
// during an entry are dark grey and Esc reads " zpět".
void ShowBrowseKeys(TextConsole& console);
void ShowEntryKeys(TextConsole& console);

// LoadMaterialPoints for k, then WriteMaterialFields for k.
void ShowMaterial(ProgramState& state, TextConsole& console, int k);

// MaterialNames[k] and the 20 rows of CurrentPoints into the fields as they
// stand in memory; does not clear the fields first.
void WriteMaterialFields(const ProgramState& state, TextConsole& console, int k);

// One value in its field's screen format: right-aligned in 9 cells, f without
// decimals, eps' and eps'' with 4; a longer number is written whole.
void WriteFieldValue(TextConsole& console, int field, int row, double value);

// The name from column 6 of row 7.
void WriteFieldName(TextConsole& console, std::string_view name);

// "n/MaterialCount" and two blanks, white on blue from column 16, row 10.
void ShowPosition(const ProgramState& state, TextConsole& console, int n);
void WritePosition(TextConsole& console, int n, int count);

// ">" left and "<" right of the field (black on green); erasing writes blanks
// on brown. The name's marker ignores the row.
void DrawMarker(TextConsole& console, int field, int row);
void EraseMarker(TextConsole& console, int field, int row);

}  // namespace kvt
