// The warning that another program changed the data file since this program
// read it, and the other notices about saving it, drawn over whatever
// dialogue is on the screen.
#pragma once

#include <string_view>

#include "platform/text_console.h"

namespace kvt {

// " Pozor ! " box: "Soubor KVT.DAT mezitím změnil jiný program." and, on its
// second line, `whatNext` (code page 852, at most 46 characters); then
// " Stiskni klávesu " after 500 ms, and a wait for a key, which is left
// unread. Leaves the whole screen as the text window.
void ShowFileChangedBox(TextConsole& console, std::string_view whatNext);

// The same box, titled " Uloženo ", when a save landed beside another
// program's changes of other materials: "Soubor KVT.DAT mezitím změnil jiný
// program." and "Tvé změny jsou uloženy a jeho zůstaly."
void ShowChangesKeptBox(TextConsole& console);

// The same box, titled " Chyba ! ", when the data file could not be written:
// "KVT.DAT nelze uložit: " and the reason (code page 852, at most 28
// characters), then `whatNext` (at most 46 characters).
void ShowSaveFailedBox(TextConsole& console, std::string_view reason, std::string_view whatNext);

}  // namespace kvt
