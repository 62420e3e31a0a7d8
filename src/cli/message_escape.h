// Outside text quoted in a message: control bytes and bytes that are not
// UTF-8 are shown as \x1b, so a file's content cannot move the cursor or
// change the colours of the terminal that prints the message.
#pragma once

#include <string>
#include <string_view>

namespace kvt {

// Printable UTF-8 unchanged; bytes below 0x20, 0x7F, the C1 controls
// (U+0080 to U+009F) and every byte of a malformed sequence as \xNN. A
// backslash stays a backslash.
std::string EscapeForMessage(std::string_view text);

}  // namespace kvt
