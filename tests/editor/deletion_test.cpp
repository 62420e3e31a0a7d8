// Del: the confirmation, deleting one of several materials, deleting the last.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "model/charset.h"
#include "platform/snapshot.h"

namespace kvt::test {
namespace {

// Screen row 10 shows the place and the count in five cells, padded with blanks: "1/1  " for a
// lone material, "1/11 " for the first of eleven.
std::string Position(const Screen& s) { return CellText(s, 10, 16, 20); }

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The keys must end with the answer that closes the box, because the script goes straight on to
// the "after" snapshot.
struct RefusalCase {
  std::string name;
  std::string keys;  // from Del on, answering no
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedDeletionTest : public testing::TestWithParam<RefusalCase> {};

// The marker on f of row 5 (screen row 7) and the name field lie under the box.
TEST_P(RefusedDeletionTest, PutsBackTheScreenExactlyAndKeepsPendingEdits) {
  const std::vector<Material> materials = SampleMaterials(3);
  // PgDn goes to M2, Right to its f column, and four Downs from row 1 to row 5. The 55 typed there
  // replaces 20 * 5 = 100 and is still unsaved when Del comes.
  EditorRun run(HandWrittenFile(materials), "PgDn Right Down Down Down Down Space " + Typed("55") + "snap before " +
                                                GetParam().keys + " snap after Esc");
  run.RunEditor();
  const Screen& before = run.Snap("before");
  const Screen& after = run.Snap("after");
  // The text is compared first because a difference in it is easy to read; the cells are compared
  // next, with the attributes printed on failure.
  EXPECT_EQ(TextDump(after), TextDump(before));
  EXPECT_TRUE(after.cells == before.cells) << AttributeDump(after);

  // The edit made before Del must reach the file on Esc. Only M2 comes out in the program's own
  // format; M1 and M3 must keep their hand-written bytes.
  Material edited = materials[1];
  edited.points[5].f = 55;
  EXPECT_EQ(run.FileBytes(), HandWrittenText(materials[0]) + WrittenText(edited) + HandWrittenText(materials[2]));
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedDeletionTest,
                         testing::Values(RefusalCase{"CapitalN", "Del snap box \"N\""},
                                         RefusalCase{"SmallN", "Del \"n\""}, RefusalCase{"Esc", "Del Esc"},
                                         // F7 comes as 0 and scan code 65, the code of "A".
                                         RefusalCase{"OtherKeysIgnored", "Del \"xY\" F7 Enter Space Up \"n\""},
                                         RefusalCase{"KeysTypedBeforeTheBoxDoNotAnswer", "{ Del \"a\" } \"n\""}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(RefusedDeletionTest, TheBoxAsked) {
  EditorRun run(HandWrittenFile(SampleMaterials(2)), "Del snap box \"n\" Esc");
  run.RunEditor();
  const Screen& box = run.Snap("box");
  EXPECT_EQ(CellText(box, 6, 20, 60), "╔═══════════════════════════════════════╗"_cp);
  EXPECT_EQ(CellText(box, 8, 25, 56), "Opravdu chceš tato data smazat ?"_cp);
  // CellText counts columns and rows from 1, attribute() from 0: (24, 7) is the first cell of the
  // question read above, (50, 9) the A of " A/N ", and (19, 5) the corner of the frame.
  EXPECT_EQ(box.attribute(24, 7), 0x0F);
  EXPECT_EQ(CellText(box, 10, 50, 54), " A/N ");
  EXPECT_EQ(box.attribute(50, 9), 0x0A);
  EXPECT_EQ(box.attribute(19, 5), 0x03);
}

// k counts from 1. The count before the deletion must be at least 2, since the test reads the
// first material that is left.
struct DeletionCase {
  int k;
  int count;
};
void PrintTo(const DeletionCase& c, std::ostream* os) { *os << "material " << c.k << " of " << c.count; }

class DeletionTest : public testing::TestWithParam<DeletionCase> {};

// A pending edit of the deleted material is dropped with it.
TEST_P(DeletionTest, RemovesTheMaterialAndShowsTheFirst) {
  const DeletionCase& c = GetParam();
  const std::vector<Material> materials = SampleMaterials(c.count);
  std::string script;
  // The editor starts on material 1, so k = 3 takes two PgDn.
  for (int i = 1; i < c.k; ++i) script += "PgDn ";
  script += "Space " + Typed("Zmena") + "Right Down Del \"a\" snap after Esc";
  EditorRun run(HandWrittenFile(materials), script);
  run.RunEditor();

  std::vector<Material> kept = materials;
  kept.erase(kept.begin() + (c.k - 1));
  // The kept materials stay byte for byte as written by hand, so neither the rename to "Zmena" nor
  // a rewrite of a neighbour may show in the file.
  EXPECT_EQ(run.FileBytes(), HandWrittenFile(kept));
  const Screen& after = run.Snap("after");
  EXPECT_EQ(Position(after), "1/" + std::to_string(c.count - 1) + (c.count - 1 < 10 ? "  " : " "));
  EXPECT_EQ(CellText(after, 7, 6, 25), kept[0].name + std::string(20 - kept[0].name.size(), ' '));
  char firstF[16];
  // The f field is nine cells wide without decimals. For material 1 of 2, M2 moves up and row 1
  // shows its 20 after seven blanks.
  std::snprintf(firstF, sizeof firstF, "%9.0f", kept[0].points[1].f);
  EXPECT_EQ(CellText(after, 3, 38, 46), firstF);
  // Table row r stands on screen row r + 2. Down had moved the marker to row 2, hence screen row
  // 4.
  EXPECT_EQ(CellText(after, 4, 37, 47).front(), '>') << "field and row stay";
  EXPECT_EQ(CellText(after, 8, 25, 56).find("Opravdu"), std::string::npos) << "the box is gone";
  EXPECT_EQ(run.state.store.MaterialCount, c.count - 1);
  // The store's names count from 1, the vector from 0.
  for (int i = 1; i < c.count; ++i)
    EXPECT_EQ(run.state.store.MaterialNames[i], kept[static_cast<std::size_t>(i - 1)].name);
}

// A middle, a first and a last material; twelve also leaves a two-digit count of 11.
INSTANTIATE_TEST_SUITE_P(Materials, DeletionTest,
                         testing::Values(DeletionCase{3, 5}, DeletionCase{1, 2}, DeletionCase{12, 12}));

// Deleting the only material empties the file and ends the editor; the key
// that dismisses the notice is the main menu's first key: Down Down Enter
// opens the editor again, on the entry of a first material.
TEST(DeletionTest, OfTheOnlyMaterialEmptiesTheFileAndEndsTheEditor) {
  EditorRun run(HandWrittenFile(SampleMaterials(1)), "Down Down Enter Right Space " + Typed("9") +
                                                         "Del \"a\" snap deleted "
                                                         "Down Down Enter snap again Esc Esc");
  run.RunProgram();

  const Screen& deleted = run.Snap("deleted");
  EXPECT_EQ(CellText(deleted, 6, 14, 26), "╔══ Pozor ! ═"_cp);
  EXPECT_EQ(CellText(deleted, 8, 23, 56), "Všechny materiály jsou smazány !!!"_cp);
  EXPECT_EQ(CellText(deleted, 10, 45, 61), " Stiskni klávesu "_cp);
  EXPECT_EQ(CellText(deleted, 3, 37, 47), std::string(11, ' ')) << "fields cleared";
  // The file is already empty while the notice still waits for its key. An empty string means the
  // file exists; a missing file would give nullopt.
  EXPECT_EQ(run.FileAtSnap("deleted"), std::string{});

  const Screen& again = run.Snap("again");
  EXPECT_EQ(CellText(again, 21, 6, 13), "ESC zpět"_cp);
  EXPECT_EQ(Position(again), "1/1  ");
  EXPECT_TRUE(run.ScriptUsedUp());
  EXPECT_EQ(run.FileBytes(), std::string{}) << "the edit was dropped with the material";
}

}  // namespace
}  // namespace kvt::test
