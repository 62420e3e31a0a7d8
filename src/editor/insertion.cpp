/*
 * Adds a material at the end of the file and brings the browsing view back into step with it. The
 * entry dialogue works in the same tables that browsing shows, so pending edits must be saved
 * before it and the shown material loaded again after it. MaterialCount is raised for the duration
 * of the entry and taken back if nothing was appended.
 */
#include "editor/insertion.h"

#include "editor/editor_keys.h"
#include "editor/editor_saving.h"
#include "editor/editor_screen.h"
#include "editor/field_entry.h"
#include "editor/message_boxes.h"
#include "store/material_file.h"
#include "toolkit/toolkit.h"

namespace kvt {

void InsertWhileBrowsing(EditorContext& editor) {
  ProgramState& state = editor.state;
  TextConsole& console = editor.console;
  if (state.store.MaterialCount >= MaxMaterials) {
    LimitWarning(editor, editor.n, editor.field, editor.row);
    return;
  }
  // The dialogue resets Modified and overwrites CurrentPoints; if saving fails, the edits stay
  // pending and nothing is inserted.
  if (editor.Modified && !SaveShownMaterial(editor)) return;
  ShowEntryKeys(console);
  InsertMaterial(editor);

  editor.Modified = false;
  // From 5 materials this is 6 after a completed entry and 5 after an abandoned one.
  editor.n = state.store.MaterialCount;
  ShowPosition(state, console, editor.n);
  // The Esc that ended the dialogue ends only the dialogue.
  state.EscapePressed = false;
  ShowBrowseKeys(console);
  ClearEditorFields(console);
  ShowMaterial(state, console, editor.n);
  editor.field = kNameField;
  editor.row = 1;
  DrawMarker(console, editor.field, editor.row);
}

void InsertMaterial(EditorContext& editor) {
  ProgramState& state = editor.state;
  ClearEditorFields(editor.console);
  ++state.store.MaterialCount;
  const bool entered = NewMaterialDialog(editor, state.store.MaterialCount);
  // An incomplete entry skips the write; a failed write lowers the count just the same.
  if (!entered || !WriteOrSay(editor, [&] { AppendMaterial(state.store, state.store.MaterialCount); })) {
    --state.store.MaterialCount;
  }
}

void LimitWarning(EditorContext& editor, int n, int field, int row) {
  TextConsole& console = editor.console;
  DrawMessageBox(console, kLimitBox);
  WaitForKey(console);
  // WaitForKey leaves the key unread, so it is taken here before it could act as an editor
  // command.
  ReadKeyStroke(console);
  DiscardWaitingKeys(console);

  console.SetTextBackground(kBlack);
  console.ClearTextWindow();
  DrawEditorScreen(console);
  // ShowMaterial would load the rows from the file and lose the pending edits.
  WriteMaterialFields(editor.state, console, n);
  ShowPosition(editor.state, console, n);
  DrawMarker(console, field, row);
}

}  // namespace kvt
