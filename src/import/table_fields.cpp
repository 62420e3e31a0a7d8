/*
 * Cuts table lines into trimmed fields and finds the separator by trial. SplitFields handles
 * quotes and copies each field; SplitFieldViews is the quick path for lines without a quote and
 * must give the same fields. SniffSeparator splits the lines with each candidate and lets
 * IsNumberLine judge the result, so a change to the splitting also changes which separator is
 * found.
 */
#include "import/table_fields.h"

#include <algorithm>
#include <array>

#include "import/table_number.h"
#include "model/translation.h"

namespace kvt {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char SeparatorChar(Separator separator) {
  switch (separator) {
    case Separator::Tab: return '\t';
    case Separator::Semicolon: return ';';
    case Separator::Comma: return ',';
    case Separator::Blanks: break;
  }
  return ' ';
}

// A field's text: when it starts with a double quote, the text up to the
// closing quote ("" standing for one quote) and whatever follows it.
std::string Unquoted(std::string_view raw) {
  raw = Trim(raw);
  if (raw.empty() || raw.front() != '"') return std::string(raw);
  std::string out;
  std::size_t i = 1;
  // A doubled quote yields one quote and a single one ends the text: "a ""b""" in quotes gives a
  // "b". Without a closing quote the text runs to the end of the field.
  for (; i < raw.size(); ++i) {
    if (raw[i] != '"') {
      out += raw[i];
    } else if (i + 1 < raw.size() && raw[i + 1] == '"') {
      out += '"';
      ++i;
    } else {
      break;
    }
  }
  if (i < raw.size()) out += raw.substr(i + 1);
  return std::string(Trim(out));
}

}  // namespace

std::string_view SeparatorName(Separator separator) {
  switch (separator) {
    case Separator::Tab: return TrMark("tab");
    case Separator::Semicolon: return TrMark("semicolon");
    case Separator::Comma: return TrMark("comma");
    case Separator::Blanks: break;
  }
  return TrMark("blanks");
}

std::vector<std::string> SplitFields(std::string_view line, Separator separator) {
  std::vector<std::string> fields;
  const bool blanks = separator == Separator::Blanks;
  const char mark = SeparatorChar(separator);
  if (blanks) line = Trim(line);
  if (line.empty()) return fields;
  std::size_t start = 0;
  std::size_t i = 0;
  // Each round adds one field. After a trailing separator start equals the line's length, and one
  // more round adds the empty last field: "1;2;" gives "1", "2" and "".
  for (;;) {
    // A quote opens only at the start of a field; a lone " elsewhere (e'' written e") is text.
    std::size_t j = start;
    while (j < line.size() && IsBlank(line[j]) && line[j] != mark) ++j;
    i = j;
    if (i < line.size() && line[i] == '"') {
      // Moves past the closing quote so that separators inside are not seen below. It must treat
      // doubled quotes as Unquoted does, or the two would disagree on where the field ends.
      for (++i; i < line.size(); ++i) {
        if (line[i] != '"') continue;
        if (i + 1 < line.size() && line[i + 1] == '"') {
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    while (i < line.size() && !(blanks ? IsBlank(line[i]) : line[i] == mark)) ++i;
    fields.push_back(Unquoted(line.substr(start, i - start)));
    if (i >= line.size()) break;
    // Stops on the last blank of the run, so start lands on the next field.
    if (blanks) {
      while (i + 1 < line.size() && IsBlank(line[i + 1])) ++i;
    }
    start = i + 1;
  }
  return fields;
}

// The views point into the caller's line and are valid only as long as its text is.
bool SplitFieldViews(std::string_view line, Separator separator, std::vector<std::string_view>& fields) {
  fields.clear();
  if (line.find('"') != std::string_view::npos) return false;
  if (separator == Separator::Blanks) {
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i >= line.size()) return true;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      fields.push_back(line.substr(start, i - start));
    }
  }
  if (line.empty()) return true;
  const char mark = SeparatorChar(separator);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(mark, start);
    fields.push_back(Trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

bool IsNumberLine(const std::vector<std::string>& fields, Separator separator) {
  int numbers = 0;
  for (const std::string& field : fields) {
    // Empty cells neither count nor disqualify: "1;;2;3" is a line of numbers, "1;2;" is not.
    if (field.empty()) continue;
    if (ParseTableNumber(field, CommaIsDecimal(separator)).kind == TableNumberKind::NotANumber) return false;
    ++numbers;
  }
  return numbers >= 3;
}

bool IsCommentOrBlank(std::string_view line) {
  line = Trim(line);
  return line.empty() || line.front() == '#' || line.front() == '!';
}

SniffedSeparator SniffSeparator(const std::vector<TableLine>& lines) {
  constexpr std::array kOrder = {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::Blanks};
  SniffedSeparator best;
  for (Separator separator : kOrder) {
    int count = 0;
    for (const TableLine& line : lines) {
      if (!IsCommentOrBlank(line.text) && IsNumberLine(SplitFields(line.text, separator), separator)) ++count;
    }
    // Strictly greater, so the earlier candidate keeps a tie. Tab-separated numbers can count
    // under blanks as well; tab wins, which keeps empty cells in place. With no line of numbers
    // the count stays 0 and the separator means nothing.
    if (count > best.numberLines) best = {separator, count};
  }
  return best;
}

}  // namespace kvt
