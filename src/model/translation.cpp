/*
 * Looks messages up through gettext where it is built in, and fills their placeholders with
 * values. For a finished English text, TrMatching has MatchPattern recover the values, translates
 * the pattern with Tr and lets FillMessage put them back, in the order the translation asks for.
 */
#include "model/translation.h"

#include <cstdlib>
#include <optional>
#include <vector>

#if __has_include(<libintl.h>) && !defined(__EMSCRIPTEN__)
#include <libintl.h>
#define KVT_HAS_GETTEXT 1
#endif

namespace kvt {

const char* Tr(const char* message) {
#ifdef KVT_HAS_GETTEXT
  return dgettext("kvt", message);
#else
  return message;
#endif
}

const char* TrCount(const char* singular, const char* plural, unsigned long n) {
#ifdef KVT_HAS_GETTEXT
  return dngettext("kvt", singular, plural, n);
#else
  // Only the English forms exist here, so 0 takes the plural.
  return n == 1 ? singular : plural;
#endif
}

std::string FillMessage(std::string_view pattern, std::span<const std::string> values) {
  std::string text;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const std::size_t close = pattern.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view inside = pattern.substr(i + 1, close - i - 1);
        std::size_t index = 0;
        bool numbered = !inside.empty() && inside.size() <= 2;
        for (const char c : inside) {
          numbered = numbered && c >= '0' && c <= '9';
          index = index * 10 + static_cast<std::size_t>(c - '0');
        }
        if (inside.empty() || numbered) {
          // For {0} the subtraction wraps to the largest size_t, fails the next test and leaves
          // the text as written, like a number past the values.
          const std::size_t which = inside.empty() ? next++ : index - 1;
          if (which < values.size()) {
            text += values[which];
            // The value went straight to the output and is not scanned, so a {} inside it stays.
            i = close;
            continue;
          }
        }
      }
    }
    text += pattern[i];
  }
  return text;
}

namespace {

// The texts that the "{}" of `pattern` stand for in `text`, when the pattern
// matches it whole; the literal pieces are found from the left.
std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern, std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t hole = pattern.find("{}", start);
    pieces.push_back(pattern.substr(start, hole == std::string_view::npos ? std::string_view::npos : hole - start));
    if (hole == std::string_view::npos) break;
    start = hole + 2;
  }
  if (!text.starts_with(pieces.front())) return std::nullopt;
  std::size_t at = pieces.front().size();
  std::vector<std::string> values;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    std::size_t found;
    if (last) {
      // The last piece is tied to the end, so the last hole takes all that remains: "a {}: {}" on
      // "a b: c: d" gives "b" and "c: d". The size test stops this piece from overlapping text
      // already matched.
      if (text.size() < at + pieces[i].size() || !text.ends_with(pieces[i])) return std::nullopt;
      found = text.size() - pieces[i].size();
    } else {
      found = pieces[i].empty() ? at : text.find(pieces[i], at);
      if (found == std::string_view::npos) return std::nullopt;
    }
    values.emplace_back(text.substr(at, found - at));
    at = found + pieces[i].size();
  }
  // Without a hole the loop never ran, and a mere prefix would pass.
  if (pieces.size() == 1 && text.size() != pieces.front().size()) return std::nullopt;
  return values;
}

}  // namespace

std::string TrMatching(std::string_view text, std::span<const char* const> patterns) {
  for (const char* pattern : patterns) {
    // The first match wins, so a broad pattern hides narrower ones after it.
    if (const auto values = MatchPattern(pattern, text)) return FillMessage(Tr(pattern), *values);
  }
  return std::string(text);
}

}  // namespace kvt
