/*
 * Splits byte strings with a TextCursor and checks the lines, the line count and where reading
 * stops. The bytes pass through ReadableContent first, then ReadLine or SkipRestOfLine moves the
 * cursor on until AtEnd.
 */
#include "store/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvt {
namespace {

// The result owns its lines, so a temporary string may be passed as bytes.
std::vector<std::string> AllLines(std::string_view bytes) {
  TextCursor cursor(ReadableContent(bytes));
  std::vector<std::string> lines;
  while (!AtEnd(cursor)) lines.emplace_back(ReadLine(cursor));
  return lines;
}

TEST(LineReader, SplitsAtEveryKindOfLineEndAndStopsAtCtrlZ) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Pairs are taken from left to right: in "a\n\r\nb" the LF CR ends "a" and the second LF ends an
  // empty line.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"a\n\rb\n\r", {"a", "b"}},  // LF CR: one line end
      {"a\n\r\nb\r\n\rc", {"a", "", "b", "", "c"}},
      {"\xEF\xBB\xBF[Sklo]\r\n", {"[Sklo]"}},  // a UTF-8 byte-order mark is passed over
      {"x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\nb\x1A"
       "c\r\nd",
       {"a", "b"}},
      {"\x1A[Sklo]\r\n", {}},
      {std::string("a\0b", 3), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(AllLines(c.bytes), c.lines);
  }
}

TEST(LineReader, TakesTheFirst255CharactersAndPassesOverTheRest) {
  // The 255 bytes fill the line, so "[bbb]" is lost and does not turn up as a line of its own.
  const std::string first(255, 'a');
  const std::vector<std::string> lines = AllLines(first + "[bbb]\r\nnext");
  EXPECT_EQ(lines, (std::vector<std::string>{first, "next"}));
}

TEST(LineReader, CountsLinesAsItPassesTheirEnds) {
  TextCursor cursor(ReadableContent("a\r\nb\nc\rd"));
  ReadLine(cursor);
  EXPECT_EQ(cursor.line, 2);
  SkipRestOfLine(cursor);
  EXPECT_EQ(cursor.line, 3);
  ReadLine(cursor);
  EXPECT_EQ(cursor.line, 4);
  EXPECT_EQ(ReadLine(cursor), "d");
  EXPECT_TRUE(AtEnd(cursor));
  // Reading past the end gives an empty line, so only AtEnd tells it from a real one.
  EXPECT_EQ(ReadLine(cursor), "");
}

}  // namespace
}  // namespace kvt
