/*
 * Checks how decimal numbers are recognised in a text and how they are read one after another from
 * a data file's content. The first test gives single texts to ParseDecimalNumber and compares
 * status and value. The others move a TextCursor forward with repeated ReadNumber calls, so each
 * expectation depends on the reads before it. They cover separators, line counting, the end of the
 * content, the line length limit and the wording of errors.
 */
#include "store/number_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "store/material_file_error.h"

namespace kvt {
namespace {

TEST(NumberReader, AcceptsOnlyCompleteDecimalNumbersWithinTheRealRange) {
  struct Case {
    std::string text;
    NumberStatus status;
    double value;
  };
  const Case cases[] = {
      {"0", NumberStatus::Valid, 0},
      {"1000", NumberStatus::Valid, 1000},
      {"+12.5", NumberStatus::Valid, 12.5},
      {"-0.001", NumberStatus::Valid, -0.001},
      {"1e3", NumberStatus::Valid, 1000},
      {"2.5E-2", NumberStatus::Valid, 0.025},
      {"1e+10", NumberStatus::Valid, 1e10},
      {"10000000000", NumberStatus::Valid, 1e10},
      {"007.50", NumberStatus::Valid, 7.5},
      {"1.7e38", NumberStatus::Valid, 1.7e38},
      {"1e-39", NumberStatus::Valid, 0},  // below the real type's smallest: 0
      {"-2e-40", NumberStatus::Valid, 0},
      {"3e-39", NumberStatus::Valid, 3e-39},
      {"1e-400", NumberStatus::Valid, 0},
      {"0.000001e-99999999999999999999", NumberStatus::Valid, 0},
      {"1.70141183460e38", NumberStatus::Valid, 1.70141183460e38},  // just below the largest real
      {"1.70141183461e38", NumberStatus::OutOfRange, 0},
      {"1.71e38", NumberStatus::OutOfRange, 0},
      {"-1e39", NumberStatus::OutOfRange, 0},
      {"1e400", NumberStatus::OutOfRange, 0},
      {"12345e99999999999999999999", NumberStatus::OutOfRange, 0},
      {"", NumberStatus::NotANumber, 0},
      {"[Sklo]", NumberStatus::NotANumber, 0},
      {"1,5", NumberStatus::NotANumber, 0},
      {".5", NumberStatus::NotANumber, 0},
      {"5.", NumberStatus::NotANumber, 0},
      {"1e", NumberStatus::NotANumber, 0},
      {"1e+", NumberStatus::NotANumber, 0},
      {"+", NumberStatus::NotANumber, 0},
      {"--1", NumberStatus::NotANumber, 0},
      {"1.2.3", NumberStatus::NotANumber, 0},
      {"12abc", NumberStatus::NotANumber, 0},
      {"inf", NumberStatus::NotANumber, 0},
      {"nan", NumberStatus::NotANumber, 0},
      {"0x1p3", NumberStatus::NotANumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedNumber parsed = ParseDecimalNumber(c.text);
    EXPECT_EQ(parsed.status, c.status);
    // The comparison is exact, without a tolerance. Rejected texts must give 0 as well, and a
    // negative zero would also pass for -2e-40, since it compares equal to 0.
    EXPECT_EQ(parsed.value, c.value);
  }
}

TEST(NumberReader, ReadsAcrossBlanksTabsAndLineEnds) {
  // The byte 1 before the last number is passed over like a blank. The literal is split after \x01
  // because a hex escape takes every hex digit that follows and would swallow 3e1.
  TextCursor cursor(
      ReadableContent(" \t1000\r\n\r\n  -2.5\n\x01"
                      "3e1   "));
  EXPECT_EQ(ReadNumber(cursor, "KVT.DAT"), 1000);
  EXPECT_EQ(ReadNumber(cursor, "KVT.DAT"), -2.5);
  EXPECT_EQ(ReadNumber(cursor, "KVT.DAT"), 30);
  EXPECT_EQ(cursor.line, 4);
  EXPECT_EQ(ReadNumber(cursor, "KVT.DAT"), 0);  // the content has ended
  EXPECT_TRUE(AtEnd(cursor));
}

// A line counts to its first 255 characters, for numbers as for every
// reader: a number across the limit ends there, one past it is not read,
// and the next comes from the next line. A rewrite, which cuts such a line,
// then reads the same.
TEST(NumberReader, PassesOverALongLineBeyondItsFirst255Characters) {
  // 250 blanks leave just five columns before the limit, 251 to 255.
  const std::string blanks(250, ' ');
  const std::string acrossText = blanks + "16000 5.5 1.25\r\n7 8\r\n";
  TextCursor across(ReadableContent(acrossText));
  EXPECT_EQ(ReadNumber(across, "KVT.DAT"), 16000);  // columns 251 to 255
  EXPECT_EQ(ReadNumber(across, "KVT.DAT"), 7);
  const std::string cutText = blanks + "  1600000 5\r\n7 8\r\n";
  TextCursor cut(ReadableContent(cutText));
  EXPECT_EQ(ReadNumber(cut, "KVT.DAT"), 160);
  EXPECT_EQ(ReadNumber(cut, "KVT.DAT"), 7);
  EXPECT_EQ(cut.line, 2);
  // The zero bytes fill columns 1 to 255 and are passed over like blanks. The 5 stands in column
  // 256, so the first number found is the 7.
  const std::string pastText = std::string(255, '\0') + "5\r\n7";
  TextCursor past(ReadableContent(pastText));
  EXPECT_EQ(ReadNumber(past, "KVT.DAT"), 7);
}

TEST(NumberReader, NamesTheFileTheLineAndTheRunThatIsNoNumber) {
  TextCursor cursor(ReadableContent("1 2 3\r\n4 5\r\n[Sklo]\r\n"));
  for (int i = 0; i < 5; ++i) ReadNumber(cursor, "KVT.DAT");
  try {
    ReadNumber(cursor, "KVT.DAT");
    FAIL() << "no error";
  } catch (const MaterialFileError& error) {
    EXPECT_EQ(error.file(), "KVT.DAT");
    EXPECT_EQ(error.line(), 3);
    EXPECT_EQ(error.fileText(), "[Sklo]");
    EXPECT_STREQ(error.what(), "KVT.DAT, line 3: \"[Sklo]\" is not a number");
  }

  // A control byte of the run is quoted escaped, never as itself.
  TextCursor del(
      ReadableContent("1\x7F"
                      "5"));
  try {
    // The control byte does not separate numbers: 1, 0x7F and 5 form a single run, which is
    // refused whole.
    ReadNumber(del, "KVT.DAT");
    FAIL() << "no error";
  } catch (const MaterialFileError& error) {
    EXPECT_STREQ(error.what(), "KVT.DAT, line 1: \"1\\x7f5\" is not a number");
  }

  TextCursor huge(ReadableContent("\r\n\r\n 2e38"));
  try {
    ReadNumber(huge, "data/KVT.DAT");
    FAIL() << "no error";
  } catch (const MaterialFileError& error) {
    EXPECT_STREQ(error.what(), "data/KVT.DAT, line 3: \"2e38\" is out of range");
  }
}

}  // namespace
}  // namespace kvt
