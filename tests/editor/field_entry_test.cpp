// Entering names and values: the accepted ranges, silent re-entry, the screen
// formats, and what makes a new material complete.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "editor/editor_layout.h"
#include "editor_harness.h"
#include "model/charset.h"

namespace kvt::test {
namespace {

constexpr std::uint8_t kMarkerAttribute = 0x20;

struct ValueEntryCase {
  int field;
  std::string entry;
  std::optional<double> kept;  // nothing: refused
  std::string shown;           // the field's 9 cells afterwards (blank when refused)
};
void PrintTo(const ValueEntryCase& c, std::ostream* os) {
  *os << "field " << c.field << " entry \"" << c.entry << "\"";
}

// A field other than f and eps' is read as eps''.
double ValueOf(const MeasurementPoint& point, int field) {
  return field == kFrequencyField ? point.f : field == kEpsRealField ? point.epsReal : point.epsImag;
}

class ValueEntryTest : public testing::TestWithParam<ValueEntryCase> {};

// Row 2 of the field is entered; after a refusal the field is blank and the
// next entry, 7, is taken. After an acceptance 7 and Enter reach the key loop,
// which ignores them.
TEST_P(ValueEntryTest, TakesOnlyANumberInTheFieldsRange) {
  const ValueEntryCase& c = GetParam();
  std::string script;
  // The editor starts on the name, which counts as field 1, so field n is n - 1 Rights away.
  for (int i = 1; i < c.field; ++i) script += "Right ";
  script += "Down Space \"" + c.entry + "\" Enter snap after " + Typed("7") + "Esc";
  EditorRun run(HandWrittenFile(SampleMaterials(1)), script);
  run.RunEditor();

  const Screen& after = run.Snap("after");
  const ValueColumn& column = ValueColumnOf(c.field);
  // Row 2 of the table is screen row 4; the range covers the nine value cells without the markers.
  EXPECT_EQ(CellText(after, 4, column.textColumn, column.windowRight), c.shown);
  // !c.kept asks whether there is a value, not whether it is zero: for the accepted entry "0" it
  // is false, and the cursor must be hidden.
  EXPECT_EQ(after.cursorVisible(), !c.kept) << "a refused entry waits for the next";
  // After a refusal the following 7 is taken in the same field, so 7 is what the table must hold.
  EXPECT_EQ(ValueOf(run.state.store.CurrentPoints[2], c.field), c.kept.value_or(7.0));
  EXPECT_EQ(run.state.store.CurrentPoints[1], SampleMaterials(1)[0].points[1]) << "other rows stay";
}

// A leading blank is taken, but a trailing blank, a decimal comma and an empty entry are refused.
// Both eps fields end at exactly 9999: 9999.00001 is refused although four decimals would show it
// as 9999.0000. For f, 123456789 fills all nine cells, and 123.6 is shown as 124 while the table
// keeps 123.6.
INSTANTIATE_TEST_SUITE_P(Entries, ValueEntryTest,
                         testing::Values(ValueEntryCase{kFrequencyField, "", std::nullopt, "         "},
                                         ValueEntryCase{kFrequencyField, "-1", std::nullopt, "         "},
                                         ValueEntryCase{kFrequencyField, "0", 0.0, "        0"},
                                         ValueEntryCase{kFrequencyField, "1e3", 1000.0, "     1000"},
                                         ValueEntryCase{kFrequencyField, " 250", 250.0, "      250"},
                                         ValueEntryCase{kFrequencyField, "250 ", std::nullopt, "         "},
                                         ValueEntryCase{kFrequencyField, "1,5", std::nullopt, "         "},
                                         ValueEntryCase{kFrequencyField, "123.6", 123.6, "      124"},
                                         ValueEntryCase{kFrequencyField, "123456789", 123456789.0, "123456789"},
                                         // beyond the real type
                                         ValueEntryCase{kFrequencyField, "2e38", std::nullopt, "         "},
                                         ValueEntryCase{kEpsRealField, "9999", 9999.0, "9999.0000"},
                                         ValueEntryCase{kEpsRealField, "10000", std::nullopt, "         "},
                                         ValueEntryCase{kEpsRealField, "9999.00001", std::nullopt, "         "},
                                         ValueEntryCase{kEpsRealField, "2.5", 2.5, "   2.5000"},
                                         ValueEntryCase{kEpsRealField, "-0.5", std::nullopt, "         "},
                                         ValueEntryCase{kEpsImagField, "9999", 9999.0, "9999.0000"},
                                         ValueEntryCase{kEpsImagField, "10000", std::nullopt, "         "},
                                         ValueEntryCase{kEpsImagField, "9999.00001", std::nullopt, "         "},
                                         ValueEntryCase{kEpsImagField, "0", 0.0, "   0.0000"},
                                         ValueEntryCase{kEpsImagField, "abc", std::nullopt, "         "}));

TEST(ValueEntryTest, FrequencyIsKeptUnroundedAndWrittenWhole) {
  EditorRun run(HandWrittenFile(SampleMaterials(1)), "Right Space " + Typed("123.6") + "Esc");
  run.RunEditor();
  EXPECT_EQ(run.state.store.CurrentPoints[1].f, 123.6);
  // The header "[M1]" with its line end takes 6 bytes and the first row 24, which makes 30. The
  // row has f rounded to 124 in ten columns, then 1 + 0.01 and 0.1 + 0.01 with three decimals.
  EXPECT_EQ(run.FileBytes()->substr(0, 30), "[M1]\r\n       124 1.010 0.110\r\n");
}

TEST(ValueEntryTest, AVeryLargeFrequencyIsAccepted) {
  EditorRun run(HandWrittenFile(SampleMaterials(1)), "Right Space " + Typed("1.5e30") + "Esc");
  run.RunEditor();
  // Only the value in the table is checked here, not how it is shown or written. Together with the
  // refused 2e38 it brackets the upper limit of f.
  EXPECT_EQ(run.state.store.CurrentPoints[1].f, 1.5e30);
}

// The name also becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct NameEntryCase {
  std::string name;
  std::string keys;  // after Space on the name
  std::string kept;  // code page 852
};
void PrintTo(const NameEntryCase& c, std::ostream* os) { *os << c.name; }

class NameEntryTest : public testing::TestWithParam<NameEntryCase> {};

TEST_P(NameEntryTest, KeepsWhatTheFileCanHold) {
  const NameEntryCase& c = GetParam();
  EditorRun run(HandWrittenFile(SampleMaterials(2)), "Space " + c.keys + " snap s Esc");
  run.RunEditor();
  EXPECT_EQ(run.state.store.MaterialNames[1], c.kept);
  // There are 21 cells between the markers and a name has at most 20 characters, so at least one
  // blank always follows it.
  EXPECT_EQ(CellText(run.Snap("s"), 7, 6, 26), c.kept + std::string(21 - c.kept.size(), ' '));
  const std::string file = *run.FileBytes();
  // The first line must be the kept name in brackets and nothing else; an empty name gives "[]".
  EXPECT_EQ(file.substr(0, file.find("\r\n")), "[" + c.kept + "]");
  // Rewriting the first material must not lose the second.
  EXPECT_NE(file.find("[M2]"), std::string::npos);
}

// The name is cut to 20 characters before it is checked for a closing bracket. A bracket in 21st
// place is therefore dropped and the name accepted, while "a]b" is refused and "ab" has to be
// typed next. An opening bracket is allowed.
INSTANTIATE_TEST_SUITE_P(Names, NameEntryTest,
                         testing::Values(NameEntryCase{"TwentyFiveCharactersKeepTwenty",
                                                       Typed("ABCDEFGHIJKLMNOPQRSTUVWXY"), "ABCDEFGHIJKLMNOPQRST"},
                                         NameEntryCase{"Czech", Typed("Průmyslové [sklo"),
                                                       std::string("Průmyslové [sklo"_cp)},
                                         NameEntryCase{"Empty", "Enter", ""},
                                         // A control byte would break the header line.
                                         NameEntryCase{"ControlKeysAreNotTaken", "\"a\" Tab \"b\" Enter", "ab"},
                                         // A closing bracket would cut the name when it is read again.
                                         NameEntryCase{"BracketIsAskedAgain", Typed("a]b") + Typed("ab"), "ab"},
                                         NameEntryCase{"BracketPastTheTwentiethIsCutAnyway",
                                                       Typed("ABCDEFGHIJKLMNOPQRST]"), "ABCDEFGHIJKLMNOPQRST"}),
                         [](const testing::TestParamInfo<NameEntryCase>& info) { return info.param.name; });

TEST(NameEntryTest, ARefusedNameLeavesTheFieldBlankForTheNextTry) {
  EditorRun run(HandWrittenFile(SampleMaterials(1)), "Space " + Typed("a]b") + "snap s " + Typed("ab") + "Esc");
  run.RunEditor();
  const Screen& s = run.Snap("s");
  EXPECT_EQ(CellText(s, 7, 6, 26), std::string(21, ' '));
  EXPECT_TRUE(s.cursorVisible());
  // The cursor position counts from 0: (5, 6) is screen column 6 on row 7, the first cell of the
  // name.
  EXPECT_EQ(s.cursorColumn, 5);
  EXPECT_EQ(s.cursorRow, 6);
}

// NewMaterialDialog on an empty file: the material is complete only with the
// name and all three columns, and only a complete one is written.
struct CompletenessCase {
  std::string name;
  std::string keys;
  bool complete;
};
void PrintTo(const CompletenessCase& c, std::ostream* os) { *os << c.name; }

class CompletenessTest : public testing::TestWithParam<CompletenessCase> {};

TEST_P(CompletenessTest, OnlyACompleteMaterialIsWritten) {
  const CompletenessCase& c = GetParam();
  // The empty string makes a data file of no bytes, which is what brings up NewMaterialDialog;
  // nullopt would leave the file missing.
  EditorRun run(std::string{}, c.keys + " Esc");
  run.RunEditor();
  // Leaving with something still to enter must write nothing, not even a header or part of the
  // rows.
  if (!c.complete) {
    EXPECT_EQ(run.FileBytes(), std::string{});
    return;
  }
  Material expected{"", {}};
  // Every row is the same because each column below is filled with one repeated value.
  for (MeasurementPoint& p : expected.points) p = {100, 4, 0.5};
  EXPECT_EQ(run.FileBytes(), WrittenText(expected));
}

// Enter straight after Space gives an empty name, which still counts as entered.
const std::string kName = "Space Enter ";
const std::string kF = ColumnEntry(Repeated("100"));
const std::string kEpsReal = ColumnEntry(Repeated("4"));
const std::string kEpsImag = ColumnEntry(Repeated("0.5"));

// In the second case Left from the name wraps round to eps'', then goes on to eps', f and back to
// the name. WithoutName fills all three columns but never opens the name, so the material stays
// incomplete even though an empty name would do.
INSTANTIATE_TEST_SUITE_P(
    Fields, CompletenessTest,
    testing::Values(CompletenessCase{"AllFourWithAnEmptyName",
                                     kName + "Right " + kF + "Right " + kEpsReal + "Right " + kEpsImag, true},
                    CompletenessCase{"InAnyOrder",
                                     "Left " + kEpsImag + "Left " + kEpsReal + "Left " + kF + "Left " + kName, true},
                    CompletenessCase{"WithoutEpsImag", kName + "Right " + kF + "Right " + kEpsReal, false},
                    CompletenessCase{"WithoutName", "Right " + kF + "Right " + kEpsReal + "Right " + kEpsImag, false},
                    CompletenessCase{"Nothing", "", false}),
    [](const testing::TestParamInfo<CompletenessCase>& info) { return info.param.name; });

TEST(NewMaterialDialogTest, AColumnIsEnteredRowByRowWithTheMarkerMovingDown) {
  // Two Rights lead from the name to eps'. The first value goes in before "row2", the loop enters
  // 2 to 19, and 20 follows "row20", so each snapshot shows the field waiting for that row's
  // value.
  std::string script = "Right Right Space " + Typed("1") + "snap row2 ";
  for (int r = 2; r < RowsPerMaterial; ++r) script += Typed(std::to_string(r));
  script += "snap row20 " + Typed("20") + "snap done Esc";
  EditorRun run(std::string{}, script);
  run.RunEditor();

  // character() and attribute() count from 0: table row r is at index r + 1, and the markers at 51
  // and 61 are screen columns 52 and 62, on either side of the nine value cells.
  const auto markerAt = [](const Screen& s, int row) {
    return s.character(51, row + 1) == '>' && s.character(61, row + 1) == '<' &&
           s.attribute(51, row + 1) == kMarkerAttribute;
  };
  const Screen& row2 = run.Snap("row2");
  EXPECT_TRUE(markerAt(row2, 2));
  EXPECT_FALSE(markerAt(row2, 1));
  EXPECT_EQ(CellText(row2, 3, 53, 61), "   1.0000");
  // Counted from 0, (52, 3) is screen column 53 on row 4, the first value cell of table row 2.
  EXPECT_EQ(std::pair(row2.cursorColumn, row2.cursorRow), std::pair(52, 3)) << "entry in row 2's field";
  EXPECT_TRUE(markerAt(run.Snap("row20"), 20));
  EXPECT_FALSE(markerAt(run.Snap("row20"), 19));

  const Screen& done = run.Snap("done");
  // The last Enter ends the entry: the marker goes back to row 1 and the cursor is hidden.
  EXPECT_TRUE(markerAt(done, 1));
  EXPECT_FALSE(markerAt(done, 20));
  // Eleven cells are read, so the blank at each end shows that both markers have left row 20.
  EXPECT_EQ(CellText(done, 22, 52, 62), "   20.0000 ");
  EXPECT_FALSE(done.cursorVisible());
  // Each row was given its own number, so a skipped or doubled row would show up here.
  for (int r = 1; r <= RowsPerMaterial; ++r) EXPECT_EQ(run.state.store.CurrentPoints[r].epsReal, r);
}

TEST(NewMaterialDialogTest, OnlyLeftRightSpaceAndEscDoAnything) {
  EditorRun run(std::string{}, "Up Down PgUp PgDn Ins Del \"x\" snap still Right snap moved Esc");
  run.RunEditor();
  const Screen& still = run.Snap("still");
  // After all the ignored keys the marker is still on the name, at columns 5 and 27, and the typed
  // x has not entered it.
  EXPECT_EQ(CellText(still, 7, 5, 27), ">" + std::string(21, ' ') + "<");
  EXPECT_EQ(CellText(still, 3, 37, 47), std::string(11, ' '));
  EXPECT_EQ(CellText(still, 10, 16, 20), "1/1  ");
  const Screen& moved = run.Snap("moved");
  // Right does act: the marker leaves the name and appears on row 1 of the f column, which proves
  // that the dialog was reading keys all along.
  EXPECT_EQ(CellText(moved, 3, 37, 37), ">");
  EXPECT_EQ(CellText(moved, 7, 5, 5), " ");
  EXPECT_EQ(run.FileBytes(), std::string{});
}

}  // namespace
}  // namespace kvt::test
