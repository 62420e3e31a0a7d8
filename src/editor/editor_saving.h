// The editor's writes to the data file, and what the user is told about
// them: a write that fails (a full disk, a read-only folder) shows a box and
// keeps the edit for another try; a write that landed beside another
// program's changes of other materials says so and reads the names again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "editor/editor_context.h"
#include "model/charset.h"

namespace kvt {

// The failure box's usual second line.
inline constexpr std::string_view kTryAgainText = "Změny zůstaly; uvolni místo a ulož znovu."_cp;

// Runs `write` (store operations). On a file failure, other than a change
// by another program (MaterialFileChanged, passed on), shows the failure box,
// draws the editor screen again with the edits in memory and returns false;
// nothing in memory is dropped. Sets state.SaveRefused then.
// `whatNext` is the box's second line (code page 852, at most 46 characters).
bool WriteOrSay(EditorContext& editor, const std::function<void()>& write, std::string_view whatNext = kTryAgainText);

// ReplaceMaterial for the material on the screen, through WriteOrSay;
// clears Modified when it landed.
bool SaveShownMaterial(EditorContext& editor, std::string_view whatNext = kTryAgainText);

// The reason a write failed, for the failure box (code page 852).
std::string SaveFailureReason(const std::error_code& code);

}  // namespace kvt
