// Text from a file quoted in a message for a terminal: a control byte must
// not act on the terminal, so it is shown escaped as \x1b.
#pragma once

#include <string>
#include <string_view>

namespace kvt {

// The bytes with each control byte (0x00 to 0x1F, and 0x7F) written as \xHH in
// lower-case hex ("\x1b" for ESC, "\x00" for NUL), so nothing is cut at a NUL
// either; every other byte is kept.
std::string EscapeControlBytes(std::string_view bytes);

// For UTF-8 text (a table, a command line): printable UTF-8 unchanged; bytes
// below 0x20, 0x7F, the C1 controls (U+0080 to U+009F) and every byte of a
// malformed sequence as \xNN. A backslash stays a backslash.
std::string EscapeForMessage(std::string_view text);

// Whether the bytes hold a NUL byte.
inline bool HoldsNul(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

}  // namespace kvt
