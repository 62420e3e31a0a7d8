// What the fuzzers of tables (measurement tables, a class's CSV files) check:
// a refusal is one line, clean for a terminal, starting with the file's name,
// and a line it names lies in the text; the same text with CR LF or lone CR
// line ends or a byte-order mark reads the same.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/real_range.h"

namespace kvt::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline int LineCount(std::string_view text) {
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines + (text.empty() || text.back() == '\n' || text.back() == '\r' ? 0 : 1);
}

inline void CheckMessage(std::string_view message, std::string_view source, std::string_view text) {
  Check(EscapeForMessage(message) == message);
  Check(message.starts_with(source));
  message.remove_prefix(source.size());
  if (!message.starts_with(", line ")) {
    Check(message.starts_with(": ") && message.size() > 2);
    return;
  }
  message.remove_prefix(7);
  long long line = 0;
  std::size_t digits = 0;
  while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9' && digits < 12) {
    line = line * 10 + (message[digits++] - '0');
  }
  Check(digits > 0 && message.substr(digits).starts_with(": "));
  Check(line >= 1 && line <= LineCount(text));
}

inline bool InRange(double v) { return IsWithinRealRange(v); }

// A field as a spreadsheet could write it: always quoted, quotes doubled.
inline std::string CsvQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

inline std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// The text's variants that must read as the text does: LF turned into CR LF
// and into CR, and a byte-order mark before it. None for a text that holds
// a CR or a mark already.
inline std::vector<std::string> LineEndVariants(std::string_view text) {
  if (text.find('\r') != std::string_view::npos || text.starts_with("\xEF\xBB\xBF")) return {};
  std::string crlf, cr;
  for (char c : text) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  return {crlf, cr, "\xEF\xBB\xBF" + std::string(text)};
}

// A reader's outcome: its rows, or the message of its refusal.
template <typename Rows>
struct ReadOutcome {
  std::optional<Rows> rows;
  std::string message;
};

template <typename Rows, typename Read>
ReadOutcome<Rows> ReadText(Read read, std::string_view text) {
  try {
    return {read(text), {}};
  } catch (const kvt::CommandError& error) {
    return {std::nullopt, error.what()};
  }
}

// What a table reader must do with any text: give rows that pass `checkRows`
// and read the same when written back (`same(a, b, false)`: line numbers
// aside), or refuse with a message CheckMessage accepts; and read the text's
// line-end variants alike (`same(a, b, true)`), with the same message unless
// the text holds a NUL (moving the bytes changes what looks like UTF-16).
template <typename Rows, typename Read, typename CheckRows, typename Write, typename Same>
void CheckReader(std::string_view text, std::string_view source, Read read, CheckRows checkRows, Write written,
                 Same same) {
  const ReadOutcome<Rows> outcome = ReadText<Rows>(read, text);
  if (outcome.rows) {
    checkRows(*outcome.rows);
    const ReadOutcome<Rows> again = ReadText<Rows>(read, written(*outcome.rows));
    Check(again.rows && same(*again.rows, *outcome.rows, false));
  } else {
    CheckMessage(outcome.message, source, text);
  }
  const bool nul = kvt::HoldsNul(text);
  for (const std::string& variant : LineEndVariants(text)) {
    const ReadOutcome<Rows> alike = ReadText<Rows>(read, variant);
    Check(alike.rows.has_value() == outcome.rows.has_value());
    if (outcome.rows) Check(same(*alike.rows, *outcome.rows, true));
    if (!nul) Check(alike.message == outcome.message);
  }
}

}  // namespace kvt::fuzz
