// The program's character set: code page 852, with the Greek letters the
// texts use at fixed codes (0xEE e, 0xEF inf, 0xF0 omega, 0xFE tau, 0xEA alpha,
// 0xE1 beta). Texts are written in UTF-8 in the source and converted here at
// compile time, so the program only ever handles code page 852 bytes:
//
//   console.WriteText("Provedení úlohy"_cp);
//
// A character outside the set is a compile error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvt {

namespace charset_detail {
#include "model/charset_table.inc"

// Decodes one UTF-8 sequence at s[i]; advances i. Invalid input is rejected.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    extra = 3;
  } else {
    return 0xFFFFFFFF;
  }
  ++i;
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return cp;
}

constexpr std::optional<unsigned char> SourceCode(char32_t cp) {
  for (const auto& entry : kSourceCharacters) {
    if (entry.codePoint == cp) return entry.code;
  }
  return std::nullopt;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Cp852Literal {
  std::array<char, N> bytes{};
  std::size_t length = 0;
  constexpr std::string_view view() const { return {bytes.data(), length}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
};

void CharacterOutsideTheCharacterSet();  // not constexpr: calling it fails compilation

template <std::size_t N>
consteval Cp852Literal<N> ConvertLiteral(const Utf8Literal<N>& literal) {
  Cp852Literal<N> out;
  const std::string_view s(literal.text, N - 1);
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t cp = DecodeUtf8(s, i);
    const auto code = SourceCode(cp);
    if (!code) CharacterOutsideTheCharacterSet();
    out.bytes[out.length++] = static_cast<char>(*code);
  }
  return out;
}

template <Utf8Literal S>
struct LiteralHolder {
  static constexpr auto value = ConvertLiteral(S);
};
}  // namespace charset_detail

// "text"_cp: the text in the program's character set, as a string_view into
// static storage.
template <charset_detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return charset_detail::LiteralHolder<S>::value.view();
}

// The Unicode character shown for a code on the text screen and in font 0.
constexpr char32_t DisplayCodePoint(std::uint8_t code) { return charset_detail::kDisplayCodePoints[code]; }

// The Unicode character a code shows as in graphics font `font` (the graphics
// device's numbers): the stroked fonts carry Greek letters where code page 852
// has others (TRIP ε β, LITT ε ∞ ω τ α β); every other code as DisplayCodePoint.
constexpr char32_t FontCodePoint(int font, std::uint8_t code) {
  constexpr int kTrip = 1, kLitt = 2;
  if (font == kTrip || font == kLitt) {
    if (code == 0xEE) return U'ε';
    if (code == 0xE1) return U'β';
  }
  if (font == kLitt) {
    if (code == 0xEF) return U'∞';
    if (code == 0xF0) return U'ω';
    if (code == 0xFE) return U'τ';
    if (code == 0xEA) return U'α';
  }
  return DisplayCodePoint(code);
}

// The code a typed or imported Unicode character stands for on the text screen;
// nothing for a character the screen cannot show.
std::optional<std::uint8_t> CodeForTypedCharacter(char32_t cp);

// UTF-8 of code page 852 text, as every edge that shows or prints text needs it.
std::string Cp852ToUtf8(std::string_view cp852);

// Code page 852 of UTF-8 text; nothing when a character has no code or the
// input is not UTF-8.
std::optional<std::string> Utf8ToCp852(std::string_view utf8);

// Appends the UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace kvt
