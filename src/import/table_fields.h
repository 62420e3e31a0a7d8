// The fields of a table's lines: splitting at a separator (with quoted
// fields) and finding the separator from the lines of numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/table_text.h"

namespace kvt {

enum class Separator { Tab, Semicolon, Comma, Blanks };

// "tab", "semicolon", "comma", "blanks".
std::string_view SeparatorName(Separator separator);

// A decimal comma is read wherever the separator is not a comma.
inline bool CommaIsDecimal(Separator separator) { return separator != Separator::Comma; }

// The fields of a line, each trimmed of blanks; a field in double quotes is
// taken whole (separators inside it included, "" standing for one quote).
// Runs of blanks and tabs make one separator, and leading or trailing blanks
// none; with the other separators an empty field between two separators, or
// after a trailing one, is an empty string.
std::vector<std::string> SplitFields(std::string_view line, Separator separator);

// The same fields as views into the line, without copying, for a line with
// no double quote in it; false (and `fields` unspecified) for one with.
bool SplitFieldViews(std::string_view line, Separator separator, std::vector<std::string_view>& fields);

// A line of numbers: at least three fields that are numbers (or NaN and
// infinities written out), and no non-empty field that is not.
bool IsNumberLine(const std::vector<std::string>& fields, Separator separator);

// Comment lines start with # or ! after leading blanks; blank lines hold
// nothing else.
bool IsCommentOrBlank(std::string_view line);

// The separator that makes the most lines of numbers; ties go to tab, then
// semicolon, comma, blanks. Nullopt when no separator makes any.
struct SniffedSeparator {
  Separator separator = Separator::Comma;
  int numberLines = 0;
};
SniffedSeparator SniffSeparator(const std::vector<TableLine>& lines);

}  // namespace kvt
