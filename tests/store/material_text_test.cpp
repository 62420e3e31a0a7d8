/*
 * Checks the functions that read and rewrite a data file's text in memory, with no file involved:
 * "KVT.DAT" is passed only to be named in errors. RowLines builds the text and Row and Numbered
 * the matching values, so that expected and parsed materials can be compared exactly. ErrorLine
 * turns a thrown MaterialFileError into its line number. Rewrites take the whole content and
 * return the new one, which the tests compare as bytes or parse again.
 */
#include "store/material_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "store/material_file_error.h"
#include "store/row_writer.h"

namespace kvt {
namespace {

// Rows "f eps' eps''" for r = 1..n: f = 100 r + base, eps' = r, eps'' = r / 4.
std::string RowLines(int n, int base = 0) {
  std::string text;
  for (int r = 1; r <= n; ++r) {
    // Rows 1 to 9 take 24 bytes each: 10 for f, 1 + 5 for eps', 1 + 5 for eps'' and 2 for CR LF.
    // From row 10 on eps' is one digit longer, so tests may cut rows off with substr(n * 24) only
    // up to n = 9.
    text += FormatMeasurementRow({100.0 * r + base, 1.0 * r, r / 4.0}) + "\r\n";
  }
  return text;
}

// f is whole and r / 4 has at most two decimals, so writing with three decimals loses nothing and
// results can be compared with ==.
MeasurementPoint Row(int r, int base = 0) { return {100.0 * r + base, 1.0 * r, r / 4.0}; }

Material Numbered(std::string name, int base) {
  Material material{std::move(name), {}};
  for (int r = 1; r <= RowsPerMaterial; ++r) material.points[r] = Row(r, base);
  return material;
}

// The error's line, or -1 when the call throws none.
template <typename Call>
int ErrorLine(Call call) {
  // Errors that concern no single line give 0, so 0 cannot stand for success. Exceptions of other
  // types pass through and fail the test.
  try {
    call();
  } catch (const MaterialFileError& error) {
    return error.line();
  }
  return -1;
}

TEST(MaterialText, CountsEveryLineThatHoldsABracketOnce) {
  EXPECT_EQ(CountHeaderLines(""), 0);
  EXPECT_EQ(CountHeaderLines("no header\r\n1 2 3\r\n"), 0);
  // One header per line: the three brackets of the first line count once, the remark "[note]"
  // makes its row a header, and "[x" needs no closing bracket. That gives 3.
  EXPECT_EQ(CountHeaderLines("[a][b][c]\r\n1 2 3 [note]\r\n[x\r\n"), 3);
  // The Ctrl-Z ends the content, so "[b]" is not seen.
  EXPECT_EQ(CountHeaderLines("[a]\r\n\x1A[b]\r\n"), 1);
  EXPECT_EQ(CountHeaderLines("[a]\n[b]\r[c]"), 3);
  // "pre [x" is material 1 with an empty name, and the limit of 2 stops the reading before
  // "]x[b]".
  EXPECT_EQ(ReadMaterialNames("pre [x\r\n[a]\r\n1 2 3\r\n]x[b]\r\n[c]", 2), (std::vector<std::string>{"", "a"}));
}

TEST(MaterialText, ReadsRowsInAnyLayout) {
  struct Case {
    const char* label;
    std::string content;
    int k;
    MaterialPoints expected;
  };
  MaterialPoints canonical;
  for (int r = 1; r <= RowsPerMaterial; ++r) canonical[r] = Row(r);

  // With the content at its end, the missing rows are read as zeros and no error is raised.
  MaterialPoints fifteen = canonical;
  for (int r = 16; r <= RowsPerMaterial; ++r) fifteen[r] = {};

  // A row line with two numbers takes its third from the next line and
  // passes over the rest of that line, so row 3's line is lost.
  MaterialPoints shifted = canonical;
  shifted[2] = {200, 2, 300};
  // Row 3 is taken from the line of row 4 and so on, up to row 19 from the line of row 20. Row 20
  // then finds the content ended.
  for (int r = 3; r <= 19; ++r) shifted[r] = Row(r + 1);
  shifted[20] = {};
  // The substr drops the lines of rows 1 and 2, which the text before it replaces.
  std::string twoNumbers = "[a]\r\n" + RowLines(1) + "200 2\r\n" + RowLines(20).substr(2 * 24);

  std::string noLastLineEnd = "[a]\r\n" + RowLines(15);
  // Takes off the last CR LF, so that the last number is ended by the end of the content.
  noLastLineEnd.resize(noLastLineEnd.size() - 2);

  const Case cases[] = {
      {"canonical", "[a]\r\n" + RowLines(20), 1, canonical},
      {"lines before the first header", "popis\r\n1 2 3\r\n[a]\r\n" + RowLines(20), 1, canonical},
      {"blank lines", "[a]\r\n\r\n\r\n" + RowLines(3) + "\r\n  \t\r\n" + RowLines(20).substr(3 * 24), 1, canonical},
      {"fourth number and text after the row", "[a]\r\n100 1 0.25 99 poznamka\r\n" + RowLines(20).substr(24), 1,
       canonical},
      {"LF-only line ends", "[a]\n100 1 0.25\n" + RowLines(20).substr(24), 1, canonical},
      {"15 rows at the end", "[a]\r\n" + RowLines(15), 1, fifteen},
      {"15 rows without a last line end", noLastLineEnd, 1, fifteen},
      {"15 rows then Ctrl-Z",
       "[a]\r\n" + RowLines(15) +
           "\x1A"
           "1 2 3\r\n",
       1, fifteen},
      {"two numbers on a line", twoNumbers, 1, shifted},
      {"second material", "[a]\r\n" + RowLines(20, 7) + "[b]\r\n" + RowLines(20), 2, canonical},
      {"header as the last line", "[a]\r\n" + RowLines(20) + "[b]", 2, MaterialPoints{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ReadMaterialPoints(c.content, c.k, "KVT.DAT"), c.expected);
  }
}

TEST(MaterialText, RefusesShortMaterialsBadNumbersAndMissingMaterials) {
  const std::string shortFirst = "[a]\r\n" + RowLines(15) + "[b]\r\n" + RowLines(20);
  EXPECT_EQ(ErrorLine([&] { ReadMaterialPoints(shortFirst, 1, "KVT.DAT"); }), 17);
  EXPECT_EQ(ErrorLine([&] { ParseMaterialFile(shortFirst, "KVT.DAT"); }), 17);
  // Material 1 is passed over without its rows being checked, so its fault does not keep material
  // 2 from being read.
  EXPECT_EQ(ReadMaterialPoints(shortFirst, 2, "KVT.DAT")[20], Row(20));

  const std::string badRow = "[a]\r\n" + RowLines(4) + "500 5,1 1.25\r\n";
  EXPECT_EQ(ErrorLine([&] { ReadMaterialPoints(badRow, 1, "KVT.DAT"); }), 6);
  const std::string hugeRow = "[a]\r\n" + RowLines(4) + "500 5 1e39\r\n";
  EXPECT_EQ(ErrorLine([&] { ReadMaterialPoints(hugeRow, 1, "KVT.DAT"); }), 6);

  const std::string one = "[a]\r\n" + RowLines(20);
  for (int k : {0, -1, 2, 21}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ErrorLine([&] { ReadMaterialPoints(one, k, "KVT.DAT"); }), 0);
    EXPECT_EQ(ErrorLine([&] { DeleteMaterialFromText(one, k, "KVT.DAT"); }), 0);
    if (k != 1) {
      EXPECT_EQ(ErrorLine([&] { ReplaceMaterialInText(one, k, Numbered("x", 0), "KVT.DAT"); }), 0);
    }
  }
  // Text without a header holds no material 1 to delete.
  EXPECT_EQ(ErrorLine([] { DeleteMaterialFromText("only text\r\n", 1, "KVT.DAT"); }), 0);
}

TEST(MaterialText, ParsesEveryMaterialOfAFile) {
  const std::string content = "[Sklo]\r\n" + RowLines(20) + "[Polyethylen s dlouhym nazvem]\r\n" + RowLines(20, 3);
  const std::vector<Material> materials = ParseMaterialFile(content, "KVT.DAT");
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[0], Numbered("Sklo", 0));
  EXPECT_EQ(materials[1], Numbered("Polyethylen s dlouhy", 3));
}

TEST(MaterialText, WrittenMaterialsReadBackAsWritten) {
  Material material{"Sklo", {}};
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    // The values spread over many sizes: f runs from about 3 to 1e10, eps' is negative, and eps''
    // falls from 1e6 to 5e4.
    material.points[r] = {std::pow(10.0, r / 2.0), -1.0 / r, 1e6 / r};
  }
  // Doubles of this size lie much further apart than the tolerance below, so these two values must
  // come back exactly.
  material.points[20] = {1e10, 1.7e37, -1.7e37};
  const std::string text = AppendMaterialToText("", material, "KVT.DAT");
  const MaterialPoints back = ReadMaterialPoints(text, 1, "KVT.DAT");
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(back[r].f, std::round(material.points[r].f));
    // Three decimals are off by at most 0.0005; the small extra allows for binary rounding.
    EXPECT_NEAR(back[r].epsReal, material.points[r].epsReal, 5.001e-4);
    EXPECT_NEAR(back[r].epsImag, material.points[r].epsImag, 5.001e-4);
  }
  EXPECT_EQ(back[20].f, 1e10);
}

TEST(MaterialText, RefusesMaterialsThatWouldNotReadBack) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // CR and LF would split the header line, and Ctrl-Z would end the content in the middle of the
  // name.
  const std::string names[] = {"a\rb", "a\nb",
                               std::string("a\x1A"
                                           "b")};
  for (const std::string& name : names) {
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_EQ(ErrorLine([&] { AppendMaterialToText("", Numbered(name, 0), "KVT.DAT"); }), 0);
    EXPECT_EQ(ErrorLine([&] { ReplaceMaterialInText("", 1, Numbered(name, 0), "KVT.DAT"); }), 0);
  }
  // 2e38 is finite but just above the largest number the reader accepts, about 1.7014e38, so
  // writing it would make a file that cannot be read.
  for (double bad : {inf, -inf, nan, 2e38, -1e300}) {
    SCOPED_TRACE(bad);
    // One cell of row 7 is spoilt at a time, so that each column's own check is tested.
    for (int column = 0; column < 3; ++column) {
      Material material = Numbered("x", 0);
      double* cell[] = {&material.points[7].f, &material.points[7].epsReal, &material.points[7].epsImag};
      *cell[column] = bad;
      EXPECT_EQ(ErrorLine([&] { AppendMaterialToText("", material, "KVT.DAT"); }), 0);
    }
  }
  // Brackets and a tab do not break the header line, so the name is accepted and no error comes.
  EXPECT_EQ(ErrorLine([] { AppendMaterialToText("", Numbered("[a]\tb", 0), "KVT.DAT"); }), -1);
}

TEST(MaterialText, AppendsWhereTheReadableContentEnds) {
  const std::string added = FormatMaterial("x", Numbered("x", 0).points);
  struct Case {
    std::string before;
    std::string kept;
  };
  // The kept text gets a CR LF only where its last line has no end; LF and CR ends stay as they
  // are. A Ctrl-Z and what follows it are dropped, or the added material would stand behind it and
  // never be read.
  const Case cases[] = {
      {"", ""},
      {"[a]\r\n1 2 3\r\n", "[a]\r\n1 2 3\r\n"},
      {"[a]\r\n1 2 3", "[a]\r\n1 2 3\r\n"},
      {"[a]\n1 2 3\n", "[a]\n1 2 3\n"},
      {"[a]\r1 2 3\r", "[a]\r1 2 3\r"},
      {"[a]\r\n1 2 3\r\n\x1A", "[a]\r\n1 2 3\r\n"},
      {"[a]\r\n1 2 3\x1A"
       "[b]\r\n",
       "[a]\r\n1 2 3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    EXPECT_EQ(AppendMaterialToText(c.before, Numbered("x", 0), "KVT.DAT"), c.kept + added);
  }
}

TEST(MaterialText, RewritesLeaveMaterialsBeyondTheTwentiethAlone) {
  std::vector<std::string> parts;
  std::string content;
  for (int i = 1; i <= 22; ++i) {
    parts.push_back("[m" + std::to_string(i) + "]\r\n" + RowLines(20, i));
    content += parts.back();
  }
  EXPECT_EQ(CountHeaderLines(content), 22);
  EXPECT_EQ(ReadMaterialNames(content, 20).size(), 20u);

  // Place 20 is the last the store handles, so 21 and 22 show that the rest of the content is
  // carried over.
  const std::string replaced = ReplaceMaterialInText(content, 20, Numbered("new", 0), "KVT.DAT");
  const std::vector<Material> after = ParseMaterialFile(replaced, "KVT.DAT");
  ASSERT_EQ(after.size(), 22u);
  EXPECT_EQ(after[19], Numbered("new", 0));
  EXPECT_EQ(after[20], Numbered("m21", 21));
  EXPECT_EQ(after[21], Numbered("m22", 22));

  const std::string deleted = DeleteMaterialFromText(content, 3, "KVT.DAT");
  std::string expected;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The index starts at 0, so 2 is material 3.
    if (i != 2) expected += parts[i];
  }
  EXPECT_EQ(deleted, expected);
}

TEST(MaterialText, LfCrLineEndsGainNoEmptyLinesOnARewrite) {
  // Two materials of 21 lines each, their lines ended LF CR.
  std::string crlf = "[a]\r\n" + RowLines(20) + "[b]\r\n" + RowLines(20, 7);
  std::string lfcr;
  // Drops each CR and puts one after each LF, which turns CR LF into LF CR.
  for (char c : crlf) {
    if (c == '\r') continue;
    lfcr += c;
    if (c == '\n') lfcr += '\r';
  }
  ASSERT_EQ(ParseMaterialFile(lfcr, "KVT.DAT"), ParseMaterialFile(crlf, "KVT.DAT"));
  // The result is CR LF throughout: lines copied from material 2 get new line ends too, unlike the
  // kept text of an append.
  EXPECT_EQ(ReplaceMaterialInText(lfcr, 1, Numbered("a", 0), "KVT.DAT"), crlf) << "42 lines stay 42";
  EXPECT_EQ(DeleteMaterialFromText(lfcr, 1, "KVT.DAT"), "[b]\r\n" + RowLines(20, 7));
}

TEST(MaterialText, AByteOrderMarkIsPassedOverAndUtf16IsNamed) {
  const std::string material = "[a]\r\n" + RowLines(20);
  EXPECT_EQ(ParseMaterialFile("\xEF\xBB\xBF" + material, "KVT.DAT"), ParseMaterialFile(material, "KVT.DAT"));
  // Replacing material 1 drops what stands before it, the mark included.
  EXPECT_EQ(ReplaceMaterialInText("\xEF\xBB\xBF" + material, 1, Numbered("a", 0), "KVT.DAT"), material);

  // Material 1 keeps what stands before it, the mark with it, whichever
  // other material a rewrite changes or adds: a rewrite twice is a rewrite once.
  const std::string two = "\xEF\xBB\xBF\xEF\xBB\xBFnote\r\n" + material + "[b]\r\n" + RowLines(20);
  const std::string replaced = ReplaceMaterialInText(two, 2, Numbered("b", 5), "KVT.DAT");
  EXPECT_TRUE(replaced.starts_with("\xEF\xBB\xBF\xEF\xBB\xBFnote\r\n[a]")) << replaced.substr(0, 20);
  EXPECT_EQ(ReplaceMaterialInText(replaced, 2, Numbered("b", 5), "KVT.DAT"), replaced);
  EXPECT_TRUE(DeleteMaterialFromText(two, 2, "KVT.DAT").starts_with("\xEF\xBB\xBF\xEF\xBB\xBFnote"));
  EXPECT_TRUE(AppendMaterialToText(two, Numbered("c", 0), "KVT.DAT").starts_with(two));

  // The lengths are given because a string built from the bare literal would stop at its first
  // NUL.
  const std::pair<std::string, bool> cases[] = {
      {std::string("\xFF\xFE[\0a\0]\0", 8), true},  // UTF-16 LE with its mark
      {std::string("\xFE\xFF\0[\0a\0]", 8), true},  // UTF-16 BE with its mark
      {std::string("[\0a\0]\0", 6), true},          // LE without a mark
      {std::string("\0[\0a\0]", 6), true},          // BE without a mark
      {material, false},
      {"\xEF\xBB\xBF" + material, false},
      {std::string("\0\0", 2), false},
      {"", false},
  };
  for (const auto& [bytes, utf16] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    if (utf16) {
      try {
        CheckTextEncoding(bytes, "KVT.DAT");
        ADD_FAILURE() << "accepted";
      } catch (const MaterialFileError& error) {
        EXPECT_STREQ(error.what(), "KVT.DAT: the file is UTF-16 text; save it as DOS text (code page 852)");
      }
    } else {
      EXPECT_NO_THROW(CheckTextEncoding(bytes, "KVT.DAT"));
    }
  }
}

}  // namespace
}  // namespace kvt
