// Text set in the columns of a plain-text table: UTF-8 (ε∞, τ, ±) padded by
// the characters a terminal shows, not by bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvt {

// The code points of UTF-8 text (its bytes but the continuation bytes).
std::size_t CharacterCount(std::string_view utf8);

// The text after spaces to `width` characters; as it is when it is as wide or wider.
std::string PadLeft(std::string_view text, std::size_t width);
// The text before spaces to `width` characters; as it is when it is as wide or wider.
std::string PadRight(std::string_view text, std::size_t width);

}  // namespace kvt
