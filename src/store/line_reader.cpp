/*
 * Splits readable content into lines by moving one cursor. ReadLine and SkipRestOfLine both find
 * the line end with LineEndFrom and leave crossing it to PassLineEnd, the one place here that
 * advances line and lineStart, which keeps the count in step with the position.
 */
#include "store/line_reader.h"

#include <algorithm>

namespace kvt {

std::string_view ReadableContent(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // Without a mark, find gives npos and substr keeps everything.
  return bytes.substr(0, bytes.find(EndOfTextMark));
}

bool PassLineEnd(TextCursor& cursor) {
  if (AtEnd(cursor)) return false;
  const char c = cursor.content[cursor.pos];
  if (c == '\r') {
    ++cursor.pos;
    // Only two different characters make a pair, so CR CR counts as two line ends.
    if (!AtEnd(cursor) && cursor.content[cursor.pos] == '\n') ++cursor.pos;
  } else if (c == '\n') {
    ++cursor.pos;
    if (!AtEnd(cursor) && cursor.content[cursor.pos] == '\r') ++cursor.pos;
  } else {
    return false;
  }
  ++cursor.line;
  cursor.lineStart = cursor.pos;
  return true;
}

namespace {

std::size_t LineEndFrom(const TextCursor& cursor) {
  std::size_t end = cursor.pos;
  while (end < cursor.content.size() && cursor.content[end] != '\r' && cursor.content[end] != '\n') {
    ++end;
  }
  return end;
}

}  // namespace

std::string_view ReadLine(TextCursor& cursor) {
  if (AtEnd(cursor)) return {};
  const std::size_t start = cursor.pos;
  const std::size_t end = LineEndFrom(cursor);
  cursor.pos = end;
  PassLineEnd(cursor);
  // The cut comes after the cursor has moved: of a 300-character line, 255 are returned and 45
  // passed over.
  return cursor.content.substr(start, std::min(end - start, MaxLineLength));
}

void SkipRestOfLine(TextCursor& cursor) {
  cursor.pos = LineEndFrom(cursor);
  PassLineEnd(cursor);
}

}  // namespace kvt
