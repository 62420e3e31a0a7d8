/*
 * Checks that control bytes are shown as \x and two hex digits, and that a NUL inside a string is
 * kept and found.
 */
#include "model/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kvt {
namespace {

TEST(QuotedText, ControlBytesAreEscapedAndNothingIsCutAtANul) {
  // The string with a NUL is given its length, 3, because a plain literal would end at the NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"plain 1.5e3", "plain 1.5e3"},
      {"\x1b[2J\x1b"
       "c",
       "\\x1b[2J\\x1bc"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
      {"\x7f\x9f\xff", "\\x7f\x9f\xff"},  // code page 852 letters stay
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(EscapeControlBytes(bytes), shown) << testing::PrintToString(bytes);
  }
  EXPECT_TRUE(HoldsNul(std::string("x\0", 2)));
  EXPECT_FALSE(HoldsNul("x"));
}

}  // namespace
}  // namespace kvt
