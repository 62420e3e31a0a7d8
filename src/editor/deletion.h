// Del in the material editor: the material on the screen is deleted after a
// confirmation; deleting the last one empties the file and ends the editor.
#pragma once

#include "editor/editor_context.h"

namespace kvt {

// Del while browsing. After yes: with one material left the file is emptied,
// the all-deleted box waits for a key (left unread for the main menu), edits
// are dropped and EscapePressed ends the editor; otherwise material n is
// deleted and material 1 is shown as 1/(count - 1), field and row kept.
void DeleteWhileBrowsing(EditorContext& editor);

// The confirmation box over the screen; keys typed before it appeared do not
// answer it. A or a: true, the box stays. N, n or Esc: the screen under the
// box is put back exactly and false is returned. Other keys are ignored.
bool ConfirmDeletion(EditorContext& editor, int n, int field, int row);

// The cells of rows 6-10, columns 20-60 (character and attribute) to and
// from editor.dialogArea, straight through the cell memory.
void SaveDialogArea(EditorContext& editor);
void RestoreDialogArea(EditorContext& editor);

}  // namespace kvt
