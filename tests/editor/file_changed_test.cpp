// Another program changes the data file while the editor has it open: the
// editor's edit is not written over it, the user is told, and the editor goes
// on with the file as it is now.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_harness.h"
#include "model/charset.h"

namespace kvt::test {
namespace {

TEST(EditorFileChanged, AnEditIsNeverWrittenOverAnotherProgramsChange) {
  const std::vector<Material> three = SampleMaterials(3);
  // Meanwhile another program deletes M1: M2 and M3 are left.
  const std::string others = HandWrittenFile({three[1], three[2]});
  struct Case {
    const char* label;
    std::string keys;  // from M2 shown with its name edited
  };
  const Case cases[] = {
      {"paging away", "PgDn"},
      {"leaving", "Esc"},
      {"inserting", "Ins"},
      {"deleting", "Del \"A\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EditorRun run(HandWrittenFile(three),
                  "PgDn Space " + Typed("Upraveny") + "snap change " + c.keys + " snap box Enter snap after Esc");
    run.ChangeFileAtSnap("change", others);
    run.RunEditor();

    EXPECT_EQ(run.FileBytes(), others) << "nothing was written";
    const Screen& box = run.Snap("box");
    EXPECT_EQ(CellText(box, 6, 16, 24), " Pozor ! ");
    EXPECT_EQ(CellText(box, 8, 17, 59), "Soubor KVT.DAT mezitím změnil jiný program."_cp);
    EXPECT_EQ(CellText(box, 9, 17, 60), "Načtu ho znovu; neuložené údaje zadej znovu."_cp);
    EXPECT_EQ(CellText(box, 11, 48, 64), " Stiskni klávesu "_cp);
    EXPECT_EQ(box.attribute(15, 5), 0x0C) << "light red title on black";
    EXPECT_EQ(box.attribute(12, 5), 0x03) << "cyan frame";

    // Read again, at the material the user was on: now M3 is number 2.
    const Screen& after = run.Snap("after");
    EXPECT_EQ(CellText(after, 7, 5, 27), ">M3                   <");
    EXPECT_EQ(CellText(after, 10, 16, 20), "2/2  ");
    EXPECT_TRUE(run.ScriptUsedUp());
  }
}

}  // namespace
}  // namespace kvt::test
