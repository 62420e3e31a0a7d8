// Reading the data file as lines, the way every reader of the store sees it.
//
// The readable content begins after a UTF-8 byte-order mark, if the bytes
// begin with one, and ends at the first Ctrl-Z (0x1A) or at the end of the
// bytes. A line ends at CR LF, at LF CR, at a CR alone or at a LF alone; the
// content's last line needs no line end. A line is taken to its first 255 characters;
// the rest of a longer line is passed over.
#pragma once

#include <cstddef>
#include <string_view>

namespace kvt {

inline constexpr std::size_t MaxLineLength = 255;
inline constexpr char EndOfTextMark = '\x1A';

// The bytes before the first Ctrl-Z, or all of them when there is none,
// without a leading UTF-8 byte-order mark.
std::string_view ReadableContent(std::string_view bytes);

// A reading position in readable content. `line` is the 1-based number of
// the line that holds `pos`; the readers count line ends as they pass them.
struct TextCursor {
  explicit TextCursor(std::string_view readable) : content(readable) {}
  std::string_view content;
  std::size_t pos = 0;
  int line = 1;
  std::size_t lineStart = 0;  // where the line that holds `pos` begins
};

// Whether the cursor stands past the first MaxLineLength characters of its line.
inline bool PastLineLimit(const TextCursor& cursor) { return cursor.pos - cursor.lineStart >= MaxLineLength; }

inline bool AtEnd(const TextCursor& cursor) { return cursor.pos >= cursor.content.size(); }

// The line from the cursor to the next line end, cut to MaxLineLength; the
// cursor moves past that line end. At the end of the content: empty.
std::string_view ReadLine(TextCursor& cursor);

// Moves the cursor past the next line end (or to the end of the content).
void SkipRestOfLine(TextCursor& cursor);

// Moves the cursor past a line end at its position, if one is there:
// CR LF, LF CR, CR or LF. Returns whether it did.
bool PassLineEnd(TextCursor& cursor);

}  // namespace kvt
