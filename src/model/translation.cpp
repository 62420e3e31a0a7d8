#include "model/translation.h"

#include <cstdlib>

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
          const std::size_t which = inside.empty() ? next++ : index - 1;
          if (which < values.size()) {
            text += values[which];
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

}  // namespace kvt
