// The bytes of a measurement table as lines of text: the checks that refuse
// what is no text table at all, and the split into numbered lines.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kvt {

struct TableLine {
  int number = 0;         // 1-based line of the file
  std::string_view text;  // without its line end
};

// The readable text: a UTF-8 byte-order mark passed over, the content ended
// at a Ctrl-Z byte. Throws CommandError (starting with `source`) for an empty
// file, UTF-16 or UTF-32 text, and bytes that no text table holds (NUL and
// the other control bytes except tab, line ends and form feed), naming the
// line and the byte.
std::string_view CheckTableText(std::string_view bytes, std::string_view source);

// How many first bytes LooksLikeWideText looks at.
inline constexpr std::size_t kWideTextSample = 256;

// UTF-16 or UTF-32: a byte-order mark, or NUL bytes in nearly every odd or
// nearly every even place of the first kWideTextSample bytes (ASCII text in UTF-16).
bool LooksLikeWideText(std::string_view bytes);

// The lines of the text; a line ends at LF, CR LF or a lone CR. A last line
// without a line end counts; an empty text has no lines.
std::vector<TableLine> SplitTableLines(std::string_view text);

}  // namespace kvt
