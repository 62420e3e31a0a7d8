// Entering data in the material editor: one field in place, a whole column,
// and the dialogue that enters a new material field by field. Only the
// tables in memory change; the callers write to the file.
#pragma once

#include "editor/editor_context.h"

namespace kvt {

// Sets Modified, then reads the field in its one-line window until the entry
// is acceptable (silently blanking the field for another try):
//   name: any text without "]", cut to MaxNameLength -> MaterialNames[k];
//   f >= 0; eps' and eps'' from 0 to 9999 -> row `row` of CurrentPoints.
// Shows the kept value and sets the field's entry flag.
void EditField(EditorContext& editor, int field, int row, int k);

// The name of k, or the whole column of a value field, rows 1 to 20, with the
// marker moving down; the marker ends on row 1.
void EnterField(EditorContext& editor, int field, int k);

// The entry of new material k (the caller has cleared the fields): Left and
// Right choose a field on row 1, space enters it, Esc ends. True, also left in
// Modified, when the name and all three columns were entered.
bool NewMaterialDialog(EditorContext& editor, int k);

}  // namespace kvt
