/*
 * Asks for confirmation, deletes the material from the data file and brings the screen back in
 * step. ConfirmDeletion keeps the cells under its box in editor.dialogArea; a refusal puts them
 * back at once, and after a yes DeleteWhileBrowsing restores them when another material is left to
 * show. The write comes before Modified is dropped, so a failed one returns with the edits still
 * marked as unsaved.
 */
#include "editor/deletion.h"

#include <algorithm>

#include "editor/editor_keys.h"
#include "editor/editor_saving.h"
#include "editor/editor_screen.h"
#include "editor/message_boxes.h"
#include "store/material_file.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

// Two bytes a cell: 41 columns make 82 bytes, and the five rows fill the 410 bytes of dialogArea
// exactly.
constexpr std::size_t kAreaRowBytes = (kDialogAreaRight - kDialogAreaLeft + 1) * 2;

// Offset in the cell memory of the area's first cell on screen row `row`.
std::size_t AreaRowOffset(int row) { return Screen::Offset(kDialogAreaLeft - 1, row - 1); }

}  // namespace

void SaveDialogArea(EditorContext& editor) {
  const auto cells = editor.console.CellMemory();
  auto to = editor.dialogArea.begin();
  for (int row = kDialogAreaTop; row <= kDialogAreaBottom; ++row) {
    const auto from = cells.begin() + static_cast<std::ptrdiff_t>(AreaRowOffset(row));
    to = std::copy(from, from + kAreaRowBytes, to);
  }
}

void RestoreDialogArea(EditorContext& editor) {
  const auto cells = editor.console.CellMemory();
  auto from = editor.dialogArea.begin();
  for (int row = kDialogAreaTop; row <= kDialogAreaBottom; ++row) {
    std::copy(from, from + kAreaRowBytes, cells.begin() + static_cast<std::ptrdiff_t>(AreaRowOffset(row)));
    from += kAreaRowBytes;
  }
}

bool ConfirmDeletion(EditorContext& editor, int n, int field, int row) {
  TextConsole& console = editor.console;
  SaveDialogArea(editor);
  DrawMessageBox(console, kConfirmationBox);
  DiscardWaitingKeys(console);
  for (;;) {
    const KeyStroke key = ReadKeyStroke(console);
    if (key.character == 0) continue;
    if (key.character == 'A' || key.character == 'a') return true;
    if (key.character == 'N' || key.character == 'n' || key.character == kKeyEscape) break;
  }
  RestoreDialogArea(editor);
  WritePosition(console, n, editor.state.store.MaterialCount);
  DrawMarker(console, field, row);
  return false;
}

void DeleteWhileBrowsing(EditorContext& editor) {
  ProgramState& state = editor.state;
  TextConsole& console = editor.console;
  if (!ConfirmDeletion(editor, editor.n, editor.field, editor.row)) return;

  if (state.store.MaterialCount == 1) {
    // On failure WriteOrSay has already drawn the whole editor screen again, so the box needs no
    // restore here or below.
    if (!WriteOrSay(editor, [&] { CreateEmptyMaterialFile(state.store, true); })) return;
    ClearEditorFields(console);
    DrawMessageBox(console, kAllDeletedBox);
    WaitForKey(console);
    // The deleted material's edits are dropped, and the editor ends as after Esc.
    editor.Modified = false;
    state.EscapePressed = true;
    return;
  }

  if (!WriteOrSay(editor, [&] { DeleteMaterial(state.store, editor.n); })) return;
  editor.Modified = false;
  // With CountReadAgain set the count was already taken from the file after the deletion;
  // subtracting again would make it one too low.
  if (!editor.CountReadAgain) --state.store.MaterialCount;
  editor.n = 1;
  // The saved cells still show the old name and values, so they go back before the fields are
  // cleared and rewritten.
  RestoreDialogArea(editor);
  ClearEditorFields(console);
  ShowMaterial(state, console, 1);
  ShowPosition(state, console, 1);
  DrawMarker(console, editor.field, editor.row);
}

}  // namespace kvt
