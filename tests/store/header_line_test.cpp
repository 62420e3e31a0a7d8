/*
 * Runs a table of lines through IsHeaderLine and MaterialNameOf. A '[' anywhere makes a header,
 * even with no name to take from it. The name is what stands between the line's first '[' and its
 * first ']', cut to 20 bytes.
 */
#include "store/header_line.h"

#include <gtest/gtest.h>

#include <string>

namespace kvt {
namespace {

struct HeaderCase {
  std::string line;
  bool header;
  std::string name;
};

TEST(HeaderLine, RecognisesHeadersAndExtractsNames) {
  // In "]x[abc]" the first ']' stands before the '[', so the name is empty.
  const HeaderCase cases[] = {
      {"[Sklo]", true, "Sklo"},
      {"x[abc]y", true, "abc"},
      {"[abc", true, ""},
      {"[a]b]", true, "a"},
      {"[[ab]", true, "[ab"},
      {"]x[abc", true, ""},
      {"]x[abc]", true, ""},
      {"[]", true, ""},
      {"  1000 1.0 [poznamka]", true, "poznamka"},
      {"[12345678901234567890]", true, "12345678901234567890"},
      {"[123456789012345678901234]", true, "12345678901234567890"},
      {"[\x8A\xA1\xE5ka \x9F]", true, "\x8A\xA1\xE5ka \x9F"},  // code page 852 bytes kept
      {"", false, ""},
      {"      1000 12.346 0.100", false, ""},
      {"abc]", false, ""},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsHeaderLine(c.line), c.header);
    EXPECT_EQ(MaterialNameOf(c.line), c.name);
  }
}

}  // namespace
}  // namespace kvt
