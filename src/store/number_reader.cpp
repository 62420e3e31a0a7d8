#include "store/number_reader.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

#include "model/decimal_conversion.h"
#include "model/quoted_text.h"
#include "model/real_range.h"
#include "store/material_file_error.h"

namespace kvt {

namespace {

// Where char is signed, letters above code 127 would be negative and pass for blanks without the
// cast.
bool IsBlankCode(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

// Past a line's first MaxLineLength characters the rest of the line is
// passed over, as every reader of a line does: a number there is not read,
// and one that runs over the limit ends at it.
double ReadNumber(TextCursor& cursor, const std::filesystem::path& source) {
  while (!AtEnd(cursor)) {
    if (PassLineEnd(cursor)) continue;
    const char c = cursor.content[cursor.pos];
    if (!IsBlankCode(c) && !PastLineLimit(cursor)) break;
    ++cursor.pos;
  }
  if (AtEnd(cursor)) return 0.0;

  const std::size_t start = cursor.pos;
  const int line = cursor.line;
  while (!AtEnd(cursor) && !IsBlankCode(cursor.content[cursor.pos]) && !PastLineLimit(cursor)) ++cursor.pos;
  const std::string_view run = cursor.content.substr(start, cursor.pos - start);

  const ParsedNumber number = ParseDecimalNumber(run);
  if (number.status == NumberStatus::Valid) return number.value;
  const std::string quoted(run.substr(0, MaxLineLength));
  const char* what = number.status == NumberStatus::OutOfRange ? "\" is out of range" : "\" is not a number";
  throw MaterialFileError(source, line, "\"" + EscapeControlBytes(quoted) + what, quoted);
}

}  // namespace kvt
