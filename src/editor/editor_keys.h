// Reading one whole keystroke in the editor's key loops.
#pragma once

#include "platform/backend.h"
#include "platform/text_console.h"

namespace kvt {

// A character, or 0 and the scan code of an extended key (read with a second
// GetKey), so a scan code is never taken for a character.
KeyStroke ReadKeyStroke(TextConsole& console);

// Reads and drops every keystroke already waiting.
void DiscardWaitingKeys(TextConsole& console);

}  // namespace kvt
