// Messages for people: written in English in the source, shown in the user's
// language from the "kvt" gettext catalogue (po/cs.po).
//
// Mark every message a person reads with Tr, so that the catalogue's check
// finds it:
//   Tr("no column \"eps_imag\" in the header")
//   Tr("{} students ({} to {}), key {}", count, first, last, key)
// "{}" takes the values in order, "{1}", "{2}" ... by position, so that a
// translation may reorder them. A table of messages marks each entry with
// TrMark and passes it through Tr where it is shown. Words for machines
// (JSON keys, CSV headers, verdict codes) stay unmarked.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace kvt {

// The message in the user's language; the message itself when the catalogue
// has no translation or the language is English.
const char* Tr(const char* message);

// The form of a message for a count n, in the user's language (Czech has
// three: 1 student, 2 studenti, 5 studentů); "{}" as for Tr, n given again
// among the values where the message shows it.
const char* TrCount(const char* singular, const char* plural, unsigned long n);

// A message marked for the catalogue, translated later where it is shown.
constexpr const char* TrMark(const char* message) { return message; }

// The pattern with "{}" (in order) and "{N}" (by position, from 1) filled.
std::string FillMessage(std::string_view pattern, std::span<const std::string> values);

// A message made elsewhere in English (a file's error, whose cause a lower
// layer wrote) in the user's language: translated through the first of the
// patterns ("{}" matches any text) that matches it whole; as it is when none does.
std::string TrMatching(std::string_view text, std::span<const char* const> patterns);

namespace translation_detail {
inline std::string AsText(std::string_view text) { return std::string(text); }
inline std::string AsText(const std::string& text) { return text; }
inline std::string AsText(const char* text) { return text; }
inline std::string AsText(char c) { return std::string(1, c); }
template <std::integral T>
std::string AsText(T value) {
  return std::to_string(value);
}
}  // namespace translation_detail

template <typename First, typename... Rest>
std::string Tr(const char* pattern, const First& first, const Rest&... rest) {
  const std::string values[] = {translation_detail::AsText(first), translation_detail::AsText(rest)...};
  return FillMessage(Tr(pattern), values);
}

template <typename First, typename... Rest>
std::string TrCount(const char* singular, const char* plural, unsigned long n, const First& first,
                    const Rest&... rest) {
  const std::string values[] = {translation_detail::AsText(first), translation_detail::AsText(rest)...};
  return FillMessage(TrCount(singular, plural, n), values);
}

}  // namespace kvt
