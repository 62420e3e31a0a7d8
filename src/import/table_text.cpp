/*
 * Checks and splits a table's text that is wholly in memory. CheckTableText removes the byte-order
 * mark and what follows a Ctrl-Z, and refuses the rest if it is wide, blank or binary;
 * SplitTableLines then numbers the lines of such text. Both return views into the caller's bytes,
 * which must outlive them.
 */
#include "import/table_text.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

bool LooksLikeWideText(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  // The length is given because the literal starts with NUL bytes and would otherwise be read as
  // empty.
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return true;
  const std::size_t n = std::min(bytes.size(), kWideTextSample);
  if (n < 4) return false;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? evenZeros : oddZeros);
  }
  const std::size_t half = n / 2;
  // With a full sample of 256 bytes, half is 128: one side needs at least 116 NULs and the other
  // at most 12.
  return (oddZeros * 10 >= half * 9 && evenZeros * 10 < half) || (evenZeros * 10 >= half * 9 && oddZeros * 10 < half);
}

std::string_view CheckTableText(std::string_view bytes, std::string_view source) {
  const std::string file(source);
  std::string_view text = bytes;
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  if (LooksLikeWideText(text)) {
    throw CommandError(Tr("{}: the file is UTF-16 (or UTF-32) text; save it as UTF-8 or plain text", file));
  }
  if (const std::size_t end = text.find('\x1A'); end != std::string_view::npos) text = text.substr(0, end);
  // Also true for no bytes at all, such as a file that starts with Ctrl-Z.
  if (std::all_of(text.begin(), text.end(), IsBlank)) throw CommandError(Tr("{}: the file is empty", file));
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A CR before an LF is not counted, so CR LF adds one line, as in SplitTableLines.
    if (byte == '\n' || (byte == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
    if (byte >= 0x20 || IsBlank(static_cast<char>(byte))) continue;
    throw CommandError(Tr("{}, line {}: the byte {} is binary data, not text; this is no table", file, line,
                          EscapeForMessage(text.substr(i, 1))));
  }
  return text;
}

std::vector<TableLine> SplitTableLines(std::string_view text) {
  std::vector<TableLine> lines;
  std::size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back({++number, text.substr(start, end - start)});
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace kvt
