#include "editor/material_editor.h"

#include <algorithm>

#include "editor/deletion.h"
#include "editor/editor_context.h"
#include "editor/editor_keys.h"
#include "editor/editor_saving.h"
#include "editor/editor_screen.h"
#include "editor/field_entry.h"
#include "editor/insertion.h"
#include "model/charset.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "toolkit/file_changed_box.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

// With no material in the file only a first one can be entered.
void EnterFirstMaterial(EditorContext& editor) {
  ShowEntryKeys(editor.console);
  if (NewMaterialDialog(editor, 1)) WriteOrSay(editor, [&] { ReplaceMaterial(editor.state.store, 1); });
}

void MoveMarker(EditorContext& editor, int field, int row) {
  EraseMarker(editor.console, editor.field, editor.row);
  editor.field = field;
  editor.row = row;
  DrawMarker(editor.console, editor.field, editor.row);
}

// PgUp and PgDn: pending edits are written before the other material shows;
// when they cannot be, the material stays on the screen with them.
void PageTo(EditorContext& editor, int n) {
  ProgramState& state = editor.state;
  if (editor.Modified && !SaveShownMaterial(editor)) return;
  n = std::min(n, state.store.MaterialCount);
  editor.n = n;
  ClearEditorFields(editor.console);
  ShowMaterial(state, editor.console, editor.n);
  ShowPosition(state, editor.console, editor.n);
  editor.field = kNameField;
  editor.row = 1;
  DrawMarker(editor.console, editor.field, editor.row);
}

void ActOnExtendedKey(EditorContext& editor, std::uint8_t scanCode) {
  const int field = editor.field, row = editor.row;
  switch (scanCode) {
    case scan::PgUp:
      if (editor.n > 1) PageTo(editor, editor.n - 1);
      break;
    case scan::PgDn:
      if (editor.n < editor.state.store.MaterialCount) PageTo(editor, editor.n + 1);
      break;
    case scan::Right: MoveMarker(editor, field == kFieldCount ? 1 : field + 1, row); break;
    case scan::Left: MoveMarker(editor, field == 1 ? kFieldCount : field - 1, row); break;
    case scan::Down: MoveMarker(editor, field, row == RowsPerMaterial ? 1 : row + 1); break;
    case scan::Up: MoveMarker(editor, field, row == 1 ? RowsPerMaterial : row - 1); break;
    case scan::Ins: InsertWhileBrowsing(editor); break;
    case scan::Del: DeleteWhileBrowsing(editor); break;
    default: break;
  }
}

// Browsing starts at material `first` (1, or where the user was when the
// file had to be read again).
void Browse(EditorContext& editor, int first) {
  ProgramState& state = editor.state;
  TextConsole& console = editor.console;
  state.EscapePressed = false;
  editor.Modified = false;
  editor.field = kNameField;
  editor.row = 1;
  editor.n = first;
  DrawMarker(console, editor.field, editor.row);
  LoadMaterialNames(state.store);
  ShowPosition(state, console, editor.n);
  ShowMaterial(state, console, editor.n);

  // Esc leaves once the edits are written; when they cannot be, the editor
  // stays with them for another try, and the next Esc that cannot write them
  // either leaves without them.
  bool failedBefore = false;
  for (;;) {
    while (!state.EscapePressed) {
      const KeyStroke key = ReadKeyStroke(console);
      if (key.character == kKeyEscape) {
        state.EscapePressed = true;
      } else if (key.character == kKeySpace) {
        EditField(editor, editor.field, editor.row, editor.n);
      } else if (key.character == 0) {
        ActOnExtendedKey(editor, key.scanCode);
      }
    }
    if (!editor.Modified) break;
    if (SaveShownMaterial(editor, failedBefore ? "Editor končí; změny se neuložily."_cp
                                               : "Změny zůstaly; uvolni místo a ulož znovu."_cp)) {
      break;
    }
    if (failedBefore) break;
    failedBefore = true;
    state.EscapePressed = false;
  }
}

}  // namespace

namespace {

void RunEditor(EditorContext& editor, int first) {
  ProgramState& state = editor.state;
  TextConsole& console = editor.console;
  HideCursor(console);
  editor.n = 1;
  DrawEditorScreen(console);

  if (MaterialFileMissing(state.store)) {
    CreateEmptyMaterialFile(state.store, false);
    EnterFirstMaterial(editor);
  } else if (CountMaterials(state.store) == 0) {
    EnterFirstMaterial(editor);
  } else {
    Browse(editor, std::min(first, state.store.MaterialCount));
  }
}

}  // namespace

void MaterialEditor(ProgramState& state, Platform& platform) {
  TextConsole& console = platform.console;
  int first = 1;
  // Another program changed the file since the editor read it: nothing was
  // written; the user is told, and the editor starts again on the file as it
  // is now, at the material the user was on.
  for (;;) {
    EditorContext editor{state, console};
    try {
      RunEditor(editor, first);
      break;
    } catch (const MaterialFileChanged&) {
      first = std::max(editor.n, 1);
      ShowFileChangedBox(console, "Načtu ho znovu; neuložené údaje zadej znovu."_cp);
      ReadKeyStroke(console);
      DiscardWaitingKeys(console);
      state.EscapePressed = false;
      console.SetTextBackground(kBlack);
      console.ClearTextWindow();
    }
  }

  console.SetTextBackground(kBlack);
  console.ClearTextWindow();
}

}  // namespace kvt
