/*
 * Checks the conversion between UTF-8 and code page 852, by static_assert for literals and at run
 * time for the functions.
 */
#include "model/charset.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

TEST(Charset, LiteralsBecomeCodePage852AtCompileTime) {
  // The expected text is split after \x9F because the e that follows is a hex digit and would be
  // read as part of the escape.
  static_assert("Ukončení"_cp == std::string_view("Ukon\x9F"
                                                  "en\xA1"));
  static_assert("ε∞ωταβ"_cp == std::string_view("\xEE\xEF\xF0\xFE\xEA\xE1"));
  static_assert("╔═╗║▓"_cp == std::string_view("\xC9\xCD\xBB\xBA\xB2"));
  SUCCEED();
}

TEST(Charset, EdgesConvertBothWays) {
  EXPECT_EQ(Cp852ToUtf8("\xFD\xA7\x85\xEE"), "řžůε");
  EXPECT_EQ(Cp852ToUtf8("\x1b\x1a"), "←→") << "control bytes are glyphs, never raw";
  EXPECT_EQ(Utf8ToCp852("Příliš žluťoučký kůň"), std::string("P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9F"
                                                             "k\xEC k\x85\xE5"));
  EXPECT_EQ(Utf8ToCp852("ε"), std::string("\xEE"));
  EXPECT_FALSE(Utf8ToCp852("€").has_value());
  EXPECT_FALSE(Utf8ToCp852("\xC3").has_value()) << "broken UTF-8";
  for (int code = 0x20; code < 256; ++code) {
    if (code == 0x7F) continue;
    const auto back = CodeForTypedCharacter(DisplayCodePoint(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    // 0xFF must have a code to be typed with, but it may come back as a different one.
    if (code != 0xFF) {
      EXPECT_EQ(*back, code);
    }
  }
}

}  // namespace
}  // namespace kvt
