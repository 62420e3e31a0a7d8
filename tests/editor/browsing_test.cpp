// The editor screen, paging, the marker and the write-back of edits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/field_text.h"
#include "editor_harness.h"
#include "model/charset.h"

namespace kvt::test {
namespace {

// In these attribute bytes the high digit is the background colour and the low digit the text
// colour.
constexpr std::uint8_t kFieldAttribute = 0x6F;   // white on brown
constexpr std::uint8_t kLabelAttribute = 0x1F;   // white on blue
constexpr std::uint8_t kMarkerAttribute = 0x20;  // black on green

// The position field is five cells wide, columns 16 to 20 of row 10, so short texts come back with
// trailing blanks, as in "1/3  ".
std::string PositionText(const Screen& screen) { return CellText(screen, 10, 16, 20); }

TEST(EditorScreenTest, ShowsTheFirstMaterialWithLabelsAndMarkerOnTheName) {
  const std::vector<Material> materials = SampleMaterials(3);
  // In a key script "snap s" keeps a copy of the screen under the name s, and the Esc after it
  // leaves the editor. The checks therefore read the kept copy, not the screen as it is after the
  // run.
  EditorRun run(HandWrittenFile(materials), "snap s Esc");
  run.RunEditor();
  const Screen& s = run.Snap("s");

  EXPECT_EQ(CellText(s, 5, 5, 21), "Název materiálu :"_cp);
  EXPECT_EQ(CellText(s, 3, 30, 35), "f [Hz]");
  EXPECT_EQ(CellText(s, 3, 49, 50), "ε'"_cp);
  EXPECT_EQ(CellText(s, 3, 64, 65), "ε\""_cp);
  EXPECT_EQ(CellText(s, 10, 5, 14), "Materiál :"_cp);
  EXPECT_EQ(CellAttributes(s, 10, 5, 14), std::vector<std::uint8_t>(10, kLabelAttribute));
  EXPECT_EQ(PositionText(s), "1/3  ");
  EXPECT_EQ(CellAttributes(s, 10, 16, 20), std::vector<std::uint8_t>(5, kLabelAttribute));

  // The name field takes 23 cells: one for each marker and 21 between them for the name.
  EXPECT_EQ(CellText(s, 7, 5, 27), ">M1                   <");
  EXPECT_EQ(CellAttributes(s, 7, 6, 26), std::vector<std::uint8_t>(21, kFieldAttribute));
  // Row r on screen row r + 2: f without decimals, eps' and eps'' with four, 9 cells each.
  EXPECT_EQ(CellText(s, 3, 37, 47), "        10 ");
  EXPECT_EQ(CellText(s, 3, 52, 62), "    1.0100 ");
  EXPECT_EQ(CellText(s, 3, 67, 77), "    0.1100 ");
  // Row 20 stands on screen row 22. One read across all three fields also takes in the cells
  // between them, which must keep the shading of the title screen.
  EXPECT_EQ(CellText(s, 22, 37, 77), "       200 \xB2\xB2\xB2\xB2    1.2000 \xB2\xB2\xB2\xB2    0.3000 ");
  EXPECT_EQ(CellAttributes(s, 22, 37, 47), std::vector<std::uint8_t>(11, kFieldAttribute));
  // character() counts columns and rows from 0, while CellText counts from 1, so this is column 48
  // of row 3.
  EXPECT_EQ(s.character(47, 2), 0xB2) << "the title screen shows between the fields";
  EXPECT_FALSE(s.cursorVisible());
}

struct KeyHelpRow {
  int row;
  std::string_view text;
  std::uint8_t keyAttribute;          // on the key text
  std::uint8_t descriptionAttribute;  // on the description
  // Splits text into two colours: the first keyLength cells are the key, the rest, with the blank
  // between them, the description.
  int keyLength;
};

constexpr std::uint8_t kLightCyan = 0x0B, kLightGrey = 0x07, kDarkGrey = 0x08;

void ExpectKeyHelp(const Screen& s, const std::vector<KeyHelpRow>& rows) {
  EXPECT_EQ(CellText(s, 14, 4, 33), "╔══ Klávesy ═════════════════╗"_cp);
  // Column 4 of row 14 counted from 1, the upper left corner of the box.
  EXPECT_EQ(s.attribute(3, 13), 0x04) << "red frame on black";
  EXPECT_EQ(s.attribute(7, 13), 0x0A) << "light green title";
  EXPECT_EQ(CellText(s, 22, 4, 33), "╚════════════════════════════╝"_cp);
  for (const KeyHelpRow& row : rows) {
    // The text holds one byte per cell in the screen's code page, so its size is also its width on
    // the screen.
    const int end = 6 + static_cast<int>(row.text.size()) - 1;
    EXPECT_EQ(CellText(s, row.row, 6, end), row.text) << "row " << row.row;
    EXPECT_EQ(CellAttributes(s, row.row, 6, 5 + row.keyLength),
              std::vector<std::uint8_t>(static_cast<std::size_t>(row.keyLength), row.keyAttribute))
        << "row " << row.row;
    EXPECT_EQ(
        CellAttributes(s, row.row, 6 + row.keyLength, end),
        std::vector<std::uint8_t>(row.text.size() - static_cast<std::size_t>(row.keyLength), row.descriptionAttribute))
        << "row " << row.row;
  }
}

TEST(EditorScreenTest, KeyHelpInItsBrowsingVariant) {
  EditorRun run(HandWrittenFile(SampleMaterials(1)), "snap s Esc");
  run.RunEditor();
  ExpectKeyHelp(run.Snap("s"), {
                                   {15, "PGDWN následující materiál"_cp, kLightCyan, kLightGrey, 5},
                                   {16, "PGUP předchozí materiál"_cp, kLightCyan, kLightGrey, 4},
                                   {17, "INS vložit materiál"_cp, kLightCyan, kLightGrey, 3},
                                   {18, "DEL smazat materiál"_cp, kLightCyan, kLightGrey, 3},
                                   {19, "šipky výběr položky"_cp, kLightCyan, kLightGrey, 5},
                                   {20, "mezerník editace"_cp, kLightCyan, kLightGrey, 8},
                                   {21, "ESC hlavní menu"_cp, kLightCyan, kLightGrey, 3},
                               });
}

// With an empty file there is nothing to page through, insert before or delete, so those four
// lines are dark in full. Moving, editing and Esc stay lit, and Esc now reads as a step back
// instead of the main menu.
TEST(EditorScreenTest, KeyHelpInItsEntryVariantForAFirstMaterial) {
  EditorRun run(std::string{}, "snap s Esc");
  run.RunEditor();
  const Screen& s = run.Snap("s");
  ExpectKeyHelp(s, {
                       {15, "PGDWN následující materiál"_cp, kDarkGrey, kDarkGrey, 5},
                       {16, "PGUP předchozí materiál"_cp, kDarkGrey, kDarkGrey, 4},
                       {17, "INS vložit materiál"_cp, kDarkGrey, kDarkGrey, 3},
                       {18, "DEL smazat materiál"_cp, kDarkGrey, kDarkGrey, 3},
                       {19, "šipky výběr položky"_cp, kLightCyan, kLightGrey, 5},
                       {20, "mezerník editace"_cp, kLightCyan, kLightGrey, 8},
                       {21, "ESC zpět"_cp, kLightCyan, kLightGrey, 3},
                   });
  // "ESC zpět" fills columns 6 to 13. The browsing text is longer, so columns 14 to 32, up to the
  // frame, must be blank.
  EXPECT_EQ(CellText(s, 21, 14, 32), std::string(19, ' ')) << "nothing of the longer Esc text remains";
  EXPECT_EQ(PositionText(s), "1/1  ");
}

// Paging and Esc: what the file holds while the next screen shows, and after.
struct WriteBackCase {
  std::string name;
  std::string script;     // ends with `snap s`, then the run ends with Esc
  std::string shownName;  // on the screen at s
  std::string shownPosition;
  std::vector<Material> edited;  // the materials with the run's edits
  // One flag per material: true where the file holds the edited material in the store's layout at
  // that moment, false where its original hand-written text still stands.
  std::vector<bool> rewrittenAtS;
  std::vector<bool> rewrittenAtEnd;
};
void PrintTo(const WriteBackCase& c, std::ostream* os) { *os << c.name; }

// The fixture with the rewritten materials in the store's layout and their edits.
std::string FileOf(const std::vector<Material>& edited, const std::vector<bool>& rewritten) {
  // Materials not marked as rewritten keep their hand-written text byte for byte. A needless
  // rewrite therefore shows up as a difference even if no value changed, and a pending edit is
  // expected to be absent from the file.
  const std::vector<Material> fixture = SampleMaterials(static_cast<int>(edited.size()));
  std::string text;
  for (std::size_t i = 0; i < edited.size(); ++i) {
    text += rewritten[i] ? WrittenText(edited[i]) : HandWrittenText(fixture[i]);
  }
  return text;
}

class WriteBackTest : public testing::TestWithParam<WriteBackCase> {};

TEST_P(WriteBackTest, WritesTheShownMaterialOnlyWhenEdited) {
  const WriteBackCase& c = GetParam();
  const std::vector<Material> fixture = SampleMaterials(3);
  EditorRun run(HandWrittenFile(fixture), c.script + " Esc");
  run.RunEditor();
  const Screen& s = run.Snap("s");

  // Only as many cells as the expected name has are compared. That is why one case expects "Z "
  // with a blank: the 3 of the replaced name M3 must be gone.
  EXPECT_EQ(CellText(s, 7, 6, 6 + static_cast<int>(c.shownName.size()) - 1), c.shownName);
  EXPECT_EQ(PositionText(s).substr(0, c.shownPosition.size()), c.shownPosition);
  // The file is checked twice: as it was while the screen s showed, which tells what paging had
  // written, and after Esc, which writes what was still pending.
  EXPECT_EQ(run.FileAtSnap("s"), FileOf(c.edited, c.rewrittenAtS));
  EXPECT_EQ(run.FileBytes(), FileOf(c.edited, c.rewrittenAtEnd));
  EXPECT_FALSE(run.SwapFileExists());
}

// Builds the expected materials from the sample. k counts from 1; an empty name leaves the name as
// it is, and row 0 leaves the points alone.
std::vector<Material> Edited(int k, const std::string& name, int row = 0, double f = 0) {
  std::vector<Material> materials = SampleMaterials(3);
  Material& m = materials[static_cast<std::size_t>(k - 1)];
  if (!name.empty()) m.name = name;
  if (row > 0) m.points[row].f = f;
  return materials;
}

// Paging writes only when it really moves: PgDn on the last material leaves the edit of M3 pending
// until Esc. In PgUpAfterAnEditedValue the keys go to M2, then Right to the f column and Down to
// row 2, so the 5 becomes f of row 2 there, which is what Edited(2, "", 2, 5) expects.
INSTANTIATE_TEST_SUITE_P(Cases, WriteBackTest,
                         testing::Values(WriteBackCase{"PgDnWithoutEdits",
                                                       "PgDn snap s",
                                                       "M2",
                                                       "2/3  ",
                                                       SampleMaterials(3),
                                                       {false, false, false},
                                                       {false, false, false}},
                                         WriteBackCase{"PgDnAfterANewName",
                                                       "Space \"Sklo\" Enter PgDn snap s",
                                                       "M2",
                                                       "2/3  ",
                                                       Edited(1, "Sklo"),
                                                       {true, false, false},
                                                       {true, false, false}},
                                         WriteBackCase{"PgUpAfterAnEditedValue",
                                                       "PgDn Right Down Space \"5\" Enter PgUp snap s",
                                                       "M1",
                                                       "1/3  ",
                                                       Edited(2, "", 2, 5),
                                                       {false, true, false},
                                                       {false, true, false}},
                                         WriteBackCase{"PgUpOnTheFirstDoesNothing",
                                                       "PgUp snap s",
                                                       "M1",
                                                       "1/3  ",
                                                       SampleMaterials(3),
                                                       {false, false, false},
                                                       {false, false, false}},
                                         WriteBackCase{"PgDnOnTheLastDoesNothing",
                                                       "PgDn PgDn PgDn snap s",
                                                       "M3",
                                                       "3/3  ",
                                                       SampleMaterials(3),
                                                       {false, false, false},
                                                       {false, false, false}},
                                         WriteBackCase{"PgDnOnTheLastKeepsEditsPending",
                                                       "PgDn PgDn Space \"Z\" Enter PgDn snap s",
                                                       "Z ",
                                                       "3/3  ",
                                                       Edited(3, "Z"),
                                                       {false, false, false},
                                                       {false, false, true}},
                                         WriteBackCase{"EscWithoutEdits",
                                                       "snap s",
                                                       "M1",
                                                       "1/3  ",
                                                       SampleMaterials(3),
                                                       {false, false, false},
                                                       {false, false, false}},
                                         // The same name typed again is an edit all the same.
                                         WriteBackCase{"EscAfterTheSameName",
                                                       "Space \"M1\" Enter snap s",
                                                       "M1",
                                                       "1/3  ",
                                                       SampleMaterials(3),
                                                       {false, false, false},
                                                       {true, false, false}},
                                         WriteBackCase{"EscAfterAnEditWrittenByPaging",
                                                       "Right Space \"7\" Enter PgDn PgUp snap s",
                                                       "M1",
                                                       "1/3  ",
                                                       Edited(1, "", 1, 7),
                                                       {true, false, false},
                                                       {true, false, false}}),
                         [](const testing::TestParamInfo<WriteBackCase>& info) { return info.param.name; });

// Two Rights and two Downs select eps' in row 3, which is screen row 5 with its left marker cell
// in column 52. After paging, a single Right lands on f in screen row 3, so the selected row went
// back to 1 together with the field.
TEST(WriteBackTest, PagingPutsTheSelectionBackOnTheNameAndRowOne) {
  EditorRun run(HandWrittenFile(SampleMaterials(2)), "Right Right Down Down PgDn snap s Right snap t Esc");
  run.RunEditor();
  EXPECT_EQ(CellText(run.Snap("s"), 7, 5, 5), ">");
  EXPECT_EQ(CellText(run.Snap("s"), 5, 52, 52), " ") << "the old marker went with the fields";
  EXPECT_EQ(CellText(run.Snap("t"), 3, 37, 37), ">");
}

// The marker after a sequence of arrow keys.
struct MarkerCase {
  std::string keys;
  int field;
  // Has no mark on the screen while the name is selected, so the test does not use it then. "Up
  // Right" is the case that shows the row had moved to 20.
  int row;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << "keys \"" << c.keys << "\""; }

class MarkerTest : public testing::TestWithParam<MarkerCase> {};

struct Cell {
  int column, row;
  bool operator==(const Cell&) const = default;
};

// Lists the left and right marker cells of the name field and of each value field in the 20 rows,
// in cells counted from 1. Row r of the material is on screen row r + 2.
std::vector<std::pair<Cell, Cell>> AllMarkerPlaces() {
  std::vector<std::pair<Cell, Cell>> places = {{{5, 7}, {27, 7}}};
  for (int row = 1; row <= RowsPerMaterial; ++row) {
    for (const ValueColumn& column : kValueColumns) {
      places.push_back({{column.fieldLeft, row + 2}, {column.fieldRight, row + 2}});
    }
  }
  return places;
}

TEST_P(MarkerTest, StandsOnlyAtTheSelectedField) {
  const MarkerCase& c = GetParam();
  EditorRun run(HandWrittenFile(SampleMaterials(1)), c.keys + " snap s Esc");
  run.RunEditor();
  const Screen& s = run.Snap("s");
  const std::pair<Cell, Cell> expected = c.field == kNameField
                                             ? std::pair<Cell, Cell>{{5, 7}, {27, 7}}
                                             : std::pair<Cell, Cell>{{ValueColumnOf(c.field).fieldLeft, c.row + 2},
                                                                     {ValueColumnOf(c.field).fieldRight, c.row + 2}};
  // All places are visited, not just the expected one, so a marker left behind at an earlier field
  // fails the test too.
  for (const auto& [left, right] : AllMarkerPlaces()) {
    // The left cell alone tells the places apart, since no two fields begin in the same cell.
    const bool here = left == expected.first;
    const auto at = [&](Cell cell) {
      // Cells are counted from 1 and the screen from 0, hence the - 1 on both.
      return std::pair{s.character(cell.column - 1, cell.row - 1), s.attribute(cell.column - 1, cell.row - 1)};
    };
    const std::pair<std::uint8_t, std::uint8_t> leftWanted{here ? '>' : ' ', here ? kMarkerAttribute : kFieldAttribute};
    const std::pair<std::uint8_t, std::uint8_t> rightWanted{here ? '<' : ' ',
                                                            here ? kMarkerAttribute : kFieldAttribute};
    EXPECT_EQ(at(left), leftWanted) << "column " << left.column << ", row " << left.row;
    EXPECT_EQ(at(right), rightWanted) << "column " << right.column << ", row " << right.row;
  }
}

// Fields run 1 to 4 and rows 1 to 20, and both wrap round: Left from the name gives field 4, a
// fourth Right gives the name again, and Up from row 1 gives row 20.
INSTANTIATE_TEST_SUITE_P(Keys, MarkerTest,
                         testing::Values(MarkerCase{"", 1, 1}, MarkerCase{"Right", 2, 1},
                                         MarkerCase{"Right Right Right", 4, 1},
                                         MarkerCase{"Right Right Right Right", 1, 1}, MarkerCase{"Left", 4, 1},
                                         MarkerCase{"Left Left", 3, 1}, MarkerCase{"Right Up", 2, 20},
                                         MarkerCase{"Right Up Down", 2, 1}, MarkerCase{"Right Down Down", 2, 3},
                                         // On the name, Up and Down move the row, not the marker.
                                         MarkerCase{"Up", 1, 20}, MarkerCase{"Up Right", 2, 20},
                                         MarkerCase{"Down Down Left", 4, 3},
                                         // Characters with the codes of arrow keys are no arrows.
                                         MarkerCase{"\"MPHK\"", 1, 1}, MarkerCase{"Home End F1", 1, 1}));

TEST(EditorScreenTest, AValueWiderThanNineCellsIsShownInExponentFormWithinItsField) {
  Material material = SampleMaterial("Wide", 10, 1, 1);
  material.points[2].f = 1e10;
  // Nine digits just fill the nine cells and stay in fixed form, while 1e10 needs eleven and
  // changes to the exponent form.
  material.points[3].f = 123456789;
  EditorRun run(HandWrittenText(material), "snap s Esc");
  run.RunEditor();
  const Screen& s = run.Snap("s");
  EXPECT_EQ(CellText(s, 4, 37, 49), " 1.000E+10 \xB2\xB2");
  EXPECT_EQ(CellText(s, 5, 37, 48), " 123456789 \xB2");
}

// With no material in the file only a first one can be entered, and the
// editor ends after it.
struct FirstMaterialCase {
  std::string name;
  // Without a value there is no file at all before the run; an empty string stands for a file that
  // exists but has no bytes.
  std::optional<std::string> file;
  std::string script;
  bool entered;
};
void PrintTo(const FirstMaterialCase& c, std::ostream* os) { *os << c.name; }

class FirstMaterialTest : public testing::TestWithParam<FirstMaterialCase> {};

TEST_P(FirstMaterialTest, CreatesTheFileAndWritesOnlyAComplete) {
  const FirstMaterialCase& c = GetParam();
  // The snapshot comes before any entry, so it shows the state right after the editor opened.
  EditorRun run(c.file, "snap s " + c.script + " Esc");
  run.RunEditor();
  // If the editor had ended earlier, the last Esc would be left over in the script.
  EXPECT_TRUE(run.ScriptUsedUp()) << "the editor ended with the dialogue";
  Material expected{std::string("Nový"_cp), {}};
  // Each column is entered with one repeated value, so all points are alike.
  for (MeasurementPoint& p : expected.points) p = {50, 3, 0.25};
  // An entry that was broken off leaves the file empty, without a partial material. In the case of
  // a file without headers, the old text is gone once the new material is written.
  EXPECT_EQ(run.FileBytes(), c.entered ? WrittenText(expected) : std::string{});
  EXPECT_EQ(run.FileAtSnap("s"), c.file ? *c.file : std::string{}) << "an empty file is made at once";
  EXPECT_EQ(PositionText(run.Snap("s")), "1/1  ");
  // Back to the main menu on a cleared black screen.
  const Screen& now = run.ScreenNow();
  EXPECT_EQ(CellText(now, 12, 1, 80), std::string(80, ' '));
  // The mask keeps the background digit of the attribute, and 0 there is black, whatever the text
  // colour is.
  EXPECT_EQ(now.attribute(40, 12) & 0xF0, 0);
}

// EmptyFileLeftIncomplete fills in the name and the f column but neither eps column, so the
// material does not count as complete and is not written.
INSTANTIATE_TEST_SUITE_P(
    Roads, FirstMaterialTest,
    testing::Values(FirstMaterialCase{"MissingFileLeftAtOnce", std::nullopt, "", false},
                    FirstMaterialCase{"MissingFileGetsTheMaterial", std::nullopt,
                                      CompleteNewMaterial("Nový", "50", "3", "0.25"), true},
                    FirstMaterialCase{"EmptyFileLeftIncomplete", std::string{},
                                      "Space \"Nový\" Enter Right " + ColumnEntry(Repeated("50")), false},
                    FirstMaterialCase{"FileWithoutHeadersGetsTheMaterial", std::string{"text only\r\n"},
                                      CompleteNewMaterial("Nový", "50", "3", "0.25"), true}),
    [](const testing::TestParamInfo<FirstMaterialCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kvt::test

namespace kvt::test {
namespace {

// A value wider than its nine cells shows in a form that fits, so nothing of
// it is left behind when the next material is shown: the screen after paging
// is the screen of that material shown first.
TEST(EditorScreenTest, WideValuesFitTheirFieldsAndLeaveNothingWhenPaging) {
  const Material wide = SampleMaterial("Voda", 795774700.0, 123456.78, -98765.4321);  // row 10: 7957747000 Hz
  const Material narrow = SampleMaterial("Sklo", 10.0, 1.0, 0.1);
  EditorRun paged(HandWrittenFile({wide, narrow}), "snap first PgDn snap paged Esc");
  paged.RunEditor();
  // The same two materials in the other order, so "Sklo" is shown first on a fresh screen. Any
  // cell that differs from the paged screen is a remnant of "Voda".
  EditorRun direct(HandWrittenFile({narrow, wide}), "snap direct Esc");
  direct.RunEditor();

  const Screen& first = paged.Snap("first");
  EXPECT_EQ(CellText(first, 12, 37, 47), " 7.958E+09 ");
  EXPECT_EQ(CellText(first, 12, 52, 62), " 1.235E+05 ");
  // The minus sign takes one of the nine cells, so this value has one decimal fewer in its
  // mantissa than the positive ones.
  EXPECT_EQ(CellText(first, 12, 67, 77), " -9.88E+04 ");
  EXPECT_EQ(CellText(first, 12, 48, 51), "\xB2\xB2\xB2\xB2") << "the title screen between the fields";

  const Screen& after = paged.Snap("paged");
  const Screen& shownFirst = direct.Snap("direct");
  for (int row = 1; row <= 25; ++row) {
    if (row == 10) continue;  // "2/2" against "1/2"
    EXPECT_EQ(CellText(after, row, 1, 80), CellText(shownFirst, row, 1, 80)) << "row " << row;
  }
}

TEST(FieldText, FixedWhenItFitsElseExponentWithinTheField) {
  struct Case {
    double value;
    int decimals;
    std::string text;
  };
  // The exponent form gives up decimals to stay within nine cells: a minus sign or a third
  // exponent digit costs one, as in -1.00E+10 and 1.00E+100. Rounding can carry into the exponent:
  // 9999500000 is 9.9995E+09, which becomes 1.000E+10. With four decimals 12345 would be
  // 12345.0000, ten cells, so it changes form as well. A negative value rounded to zero keeps its
  // sign.
  const Case cases[] = {
      {7957747, 0, "  7957747"},
      {999999999, 0, "999999999"},
      {1e9, 0, "1.000E+09"},
      {7957747000, 0, "7.958E+09"},
      {1e100, 0, "1.00E+100"},
      {-1e10, 0, "-1.00E+10"},
      {1.5, 4, "   1.5000"},
      {12345.6789, 4, "1.235E+04"},
      {-0.00004, 4, "  -0.0000"},
      // Halves go away from zero in both forms, as the fixed form and the
      // data file round them (the C library's %E takes exact halves to even).
      {1000500000, 0, "1.001E+09"},
      {-1000500000, 0, "-1.00E+09"},
      {12345, 4, "1.235E+04"},
      {-1005000000, 0, "-1.01E+09"},
      {9999500000, 0, "1.000E+10"},
      {2.5, 0, "        3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldText(c.value, c.decimals, 9), c.text) << c.value;
}

}  // namespace
}  // namespace kvt::test
