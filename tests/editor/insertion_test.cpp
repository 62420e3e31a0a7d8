// Ins: appending a new material, the incomplete entry, the limit of 20.
#include <gtest/gtest.h>

#include <string>

#include "editor_harness.h"
#include "model/charset.h"

namespace kvt::test {
namespace {

// The colour of one cell of the key help tells the modes apart: dark grey while a new material is
// entered, light cyan while browsing.
constexpr std::uint8_t kLightCyan = 0x0B, kDarkGrey = 0x08;

// Five cells hold the widest text, "20/20"; shorter positions are compared with their trailing
// blanks, such as "4/4  ".
std::string Position(const Screen& s) { return CellText(s, 10, 16, 20); }
// Starts one cell after the marker, which stands in column 5.
std::string ShownName(const Screen& s) { return CellText(s, 7, 6, 25); }
// The name may have at most 20 bytes, because the subtraction is unsigned. Length is counted in
// bytes, so accented names are passed after conversion with _cp, where a letter takes one byte.
std::string Padded(std::string name) { return name + std::string(20 - name.size(), ' '); }

// Gives every row the same three values. They must match the ones typed by kCompleteEntry, since
// the expected file text is made from this material.
Material NewMaterial(std::string name) {
  Material material{std::move(name), {}};
  for (MeasurementPoint& p : material.points) p = {1000, 6, 0.75};
  return material;
}
const std::string kCompleteEntry = CompleteNewMaterial("Nový", "1000", "6", "0.75");

// The entry gets a name and a single column of values, then Esc gives it up. The file must keep
// its bytes and the view must fall back to the last stored material.
TEST(InsertionTest, AnIncompleteEntryAddsNothingAndShowsTheLastMaterial) {
  const std::string fixture = HandWrittenFile(SampleMaterials(3));
  EditorRun run(fixture, "Right Down snap before Ins snap during Space " + Typed("X") + "Right " +
                             ColumnEntry(Repeated("1")) + "Esc snap after Esc");
  run.RunEditor();

  const Screen& during = run.Snap("during");
  // The unfinished material is already counted in the position, though not in the file.
  EXPECT_EQ(Position(during), "4/4  ");
  EXPECT_EQ(during.attribute(5, 14), kDarkGrey) << "entry keys";
  EXPECT_EQ(CellText(during, 7, 5, 27), ">" + std::string(21, ' ') + "<");
  // Right Down at the start of the script had put the marker on this row, so there is something to
  // erase.
  EXPECT_EQ(CellText(during, 4, 37, 47), std::string(11, ' ')) << "fields cleared, old marker gone";

  const Screen& after = run.Snap("after");
  EXPECT_EQ(Position(after), "3/3  ");
  EXPECT_EQ(ShownName(after), Padded("M3"));
  EXPECT_EQ(CellText(after, 3, 37, 47), "        30 ") << "the rows come from the file again";
  EXPECT_EQ(CellText(after, 7, 5, 5), ">");
  EXPECT_EQ(after.attribute(5, 14), kLightCyan) << "browsing keys";
  EXPECT_TRUE(run.ScriptUsedUp()) << "the Esc that ended the entry did not end the editor";
  EXPECT_EQ(run.FileBytes(), fixture);
  EXPECT_EQ(run.state.store.MaterialCount, 3);
}

// The same entry as above but filled in completely, so the Esc that ends it stores the material.
TEST(InsertionTest, ACompleteEntryIsAppendedAndShownAsTheLast) {
  const std::string fixture = HandWrittenFile(SampleMaterials(5));
  EditorRun run(fixture, "Ins snap during " + kCompleteEntry + "Esc snap after Esc");
  run.RunEditor();
  EXPECT_EQ(Position(run.Snap("during")), "6/6  ");
  EXPECT_EQ(Position(run.Snap("after")), "6/6  ");
  EXPECT_EQ(ShownName(run.Snap("after")), Padded(std::string("Nový"_cp)));
  // The fixture uses the hand-written layout and the new material the editor's own. Equality
  // therefore also proves that the five older materials were not reformatted.
  EXPECT_EQ(run.FileBytes(), fixture + WrittenText(NewMaterial(std::string("Nový"_cp))));
}

// Ins has to save the edit of M2 first; the file is looked at while the new entry is still open.
TEST(InsertionTest, PendingEditsAreWrittenBeforeTheDialogOpens) {
  const std::vector<Material> materials = SampleMaterials(3);
  EditorRun run(HandWrittenFile(materials),
                "PgDn Space " + Typed("Upraveno") + "Ins snap dialog " + kCompleteEntry + "Esc Esc");
  run.RunEditor();
  Material edited = materials[1];
  edited.name = "Upraveno";
  // Only the edited material changes to the editor's layout, while its neighbours keep their
  // hand-written text.
  const std::string withEdit = HandWrittenText(materials[0]) + WrittenText(edited) + HandWrittenText(materials[2]);
  EXPECT_EQ(run.FileAtSnap("dialog"), withEdit);
  EXPECT_EQ(run.FileBytes(), withEdit + WrittenText(NewMaterial(std::string("Nový"_cp))));
}

TEST(InsertionTest, TheTwentiethFitsAndTheLimitBoxKeepsPendingEdits) {
  const std::string fixture = HandWrittenFile(SampleMaterials(19));
  // The first Ins raises 19 materials to 20. A value of 77 is then left pending, and the second
  // Ins meets the limit. The q in the braces answers the box and the Right is typed behind it.
  const std::string script = "Ins " + kCompleteEntry + "Esc snap twenty " + "Right Down Space " + Typed("77") +
                             "snap before " + "Ins snap limit { \"q\" Right } snap redrawn Esc";
  EditorRun run(fixture, script);
  run.RunEditor();

  EXPECT_EQ(Position(run.Snap("twenty")), "20/20");
  const std::string twenty = fixture + WrittenText(NewMaterial(std::string("Nový"_cp)));
  // Below the limit Ins saves pending edits first; here it must not, so the 77 is still missing
  // from the file.
  EXPECT_EQ(run.FileAtSnap("limit"), twenty) << "the limit writes nothing";

  const Screen& limit = run.Snap("limit");
  EXPECT_EQ(CellText(limit, 6, 12, 24), "╔══ Pozor ! ═"_cp);
  EXPECT_EQ(limit.attribute(14, 5), 0x0C);
  EXPECT_EQ(CellText(limit, 8, 15, 65), "Nelze přidat další materiál, protože maximum je 20."_cp);
  EXPECT_EQ(CellText(limit, 10, 47, 63), " Stiskni klávesu "_cp);
  EXPECT_EQ(limit.attribute(46, 9), 0x0A);
  EXPECT_EQ(CellText(limit, 7, 13, 66), std::string(54, ' ')) << "interior erased";

  // Drawn again as before: same material, pending value, field and row; the
  // key typed after the answering one was discarded, so the marker stayed.
  const Screen& before = run.Snap("before");
  const Screen& redrawn = run.Snap("redrawn");
  // Text and colours are compared separately, because a redraw could restore the characters and
  // lose the highlighting.
  for (int row = 3; row <= 22; ++row) {
    EXPECT_EQ(CellText(redrawn, row, 28, 79), CellText(before, row, 28, 79)) << "row " << row;
    EXPECT_EQ(CellAttributes(redrawn, row, 28, 79), CellAttributes(before, row, 28, 79)) << "row " << row;
  }
  EXPECT_EQ(CellText(redrawn, 4, 37, 47), ">       77<");
  EXPECT_EQ(CellText(redrawn, 7, 5, 26), CellText(before, 7, 5, 26));
  EXPECT_EQ(Position(redrawn), "20/20");
  EXPECT_EQ(CellText(redrawn, 6, 12, 67), CellText(before, 6, 12, 67)) << "the box is gone";

  Material edited = NewMaterial(std::string("Nový"_cp));
  // Right Down leads to screen row 4, the second row of values, which is points[2].
  edited.points[2].f = 77;
  EXPECT_EQ(run.FileBytes(), fixture + WrittenText(edited)) << "the edit stayed pending until Esc";
  EXPECT_EQ(run.state.store.MaterialCount, 20);
}

}  // namespace
}  // namespace kvt::test
