// The warning that another program changed the data file since this program
// read it, drawn over whatever dialogue is on the screen.
#pragma once

#include <string_view>

#include "platform/text_console.h"

namespace kvt {

// " Pozor ! " box: "Soubor KVT.DAT mezitím změnil jiný program." and, on its
// second line, `whatNext` (code page 852, at most 46 characters); then
// " Stiskni klávesu " after 500 ms, and a wait for a key, which is left
// unread. Leaves the whole screen as the text window.
void ShowFileChangedBox(TextConsole& console, std::string_view whatNext);

}  // namespace kvt
