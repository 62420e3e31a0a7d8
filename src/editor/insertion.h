// Ins in the material editor: a new material at the end of the data file, up
// to MaxMaterials.
#pragma once

#include "editor/editor_context.h"

namespace kvt {

// Ins while browsing. At the limit only LimitWarning; otherwise pending edits
// of material n are written first, InsertMaterial runs, and the editor shows
// the last material (the new one, or the old last one when the entry was left
// incomplete) with the selection on its name.
void InsertWhileBrowsing(EditorContext& editor);

// Clears the fields and runs NewMaterialDialog for MaterialCount + 1; a
// complete material is appended and counted, an incomplete one leaves the
// file and MaterialCount as they were.
void InsertMaterial(EditorContext& editor);

// The limit box; after a key the editor screen is drawn again with material n
// as it stands in memory (pending edits stay pending) and the marker at
// field and row.
void LimitWarning(EditorContext& editor, int n, int field, int row);

}  // namespace kvt
