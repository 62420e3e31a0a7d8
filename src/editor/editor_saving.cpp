/*
 * Runs the editor's writes to the data file and turns their outcome into a box, a redrawn screen
 * and flags. SaveShownMaterial goes through WriteOrSay, which resets CountReadAgain first, so the
 * flag speaks of the latest write alone. A failure or a passed-on exception skips the clearing of
 * Modified, and the material stays marked as edited.
 */
#include "editor/editor_saving.h"

#include <algorithm>

#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "model/charset.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "toolkit/file_changed_box.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

// The editor screen as it was, with the material in memory.
void Redraw(EditorContext& editor) {
  TextConsole& console = editor.console;
  DiscardWaitingKeys(console);
  console.SetTextBackground(kBlack);
  console.ClearTextWindow();
  DrawEditorScreen(console);
  // Draws from memory; ShowMaterial would load the points again and lose unsaved edits.
  WriteMaterialFields(editor.state, console, editor.n);
  ShowPosition(editor.state, console, editor.n);
  DrawMarker(console, editor.field, editor.row);
}

}  // namespace

std::string SaveFailureReason(const std::error_code& code) {
  if (code == std::errc::no_space_on_device) return std::string("disk je plný"_cp);
#ifdef EDQUOT
  // std::errc has no value for an exceeded quota, so the raw number is compared, together with the
  // category that gives it its meaning.
  if (code.value() == EDQUOT && code.category() == std::generic_category()) {
    return std::string("vyčerpaná kvóta disku"_cp);
  }
#endif
  if (code == std::errc::read_only_file_system) return std::string("disk je jen pro čtení"_cp);
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted) {
    return std::string("chybí právo zápisu"_cp);
  }
  if (code == std::errc::too_many_links) return std::string("soubor má více jmen"_cp);
  if (code == std::errc::resource_unavailable_try_again) return std::string("používá ho jiný program"_cp);
  if (code == std::errc::io_error) return std::string("chyba disku"_cp);
  return std::string("chyba souboru"_cp);
}

bool WriteOrSay(EditorContext& editor, const std::function<void()>& write, std::string_view whatNext) {
  ProgramState& state = editor.state;
  editor.CountReadAgain = false;
  try {
    write();
  } catch (const MaterialFileChanged&) {
    state.SaveRefused = true;
    throw;
  } catch (const MaterialFileError& error) {
    state.SaveRefused = true;
    ShowSaveFailedBox(editor.console, SaveFailureReason(error.code()), whatNext);
    Redraw(editor);
    return false;
  }
  if (state.store.KeptOthersChanges) {
    // Cleared here so that the next write does not report the same changes again.
    state.store.KeptOthersChanges = false;
    ShowChangesKeptBox(editor.console);
    CountMaterials(state.store);
    LoadMaterialNames(state.store);
    editor.CountReadAgain = true;
    // Another program may have shortened the list: n = 7 with 5 materials becomes 5. The inner max
    // keeps the upper bound at 1 for a count of 0, since std::clamp needs low <= high.
    editor.n = std::clamp(editor.n, 1, std::max(state.store.MaterialCount, 1));
    Redraw(editor);
  }
  return true;
}

bool SaveShownMaterial(EditorContext& editor, std::string_view whatNext) {
  if (!WriteOrSay(
          editor, [&] { ReplaceMaterial(editor.state.store, editor.n); }, whatNext))
    return false;
  editor.Modified = false;
  return true;
}

}  // namespace kvt
