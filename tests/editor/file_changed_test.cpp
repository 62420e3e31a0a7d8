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

// Each case repeats the same session up to the snap "change" with an edit pending, then presses a
// different key that would normally save it.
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
    // The name of M2 is edited before the file is replaced, so an unsaved edit exists when c.keys
    // arrives. Enter then answers the box and the last Esc ends the editor.
    EditorRun run(HandWrittenFile(three),
                  "PgDn Space " + Typed("Upraveny") + "snap change " + c.keys + " snap box Enter snap after Esc");
    // Has to be arranged before RunEditor, which plays the whole script in one call.
    run.ChangeFileAtSnap("change", others);
    run.RunEditor();

    EXPECT_EQ(run.FileBytes(), others) << "nothing was written";
    const Screen& box = run.Snap("box");
    // CellText takes the row first and counts from 1, while attribute takes the column first and
    // counts from 0. The title starting at row 6, column 16 is therefore attribute(15, 5) below.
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

namespace kvt::test {
namespace {

// The system's files, except that the first `failures` writes find the disk full.
class FullDiskFiles final : public FileSystem {
 public:
  // The number counts calls of write, not attempts to save.
  explicit FullDiskFiles(int failures) : failures_(failures) {}
  std::error_code openForReading(const std::filesystem::path& f, Handle& h) override {
    return system_.openForReading(f, h);
  }
  std::error_code read(Handle h, char* b, std::size_t n, std::size_t& got) override {
    return system_.read(h, b, n, got);
  }
  std::error_code close(Handle h) override { return system_.close(h); }
  std::error_code removeEntry(const std::filesystem::path& e) override { return system_.removeEntry(e); }
  std::error_code createExclusive(const std::filesystem::path& f, Handle& h) override {
    return system_.createExclusive(f, h);
  }
  std::error_code write(Handle h, const char* d, std::size_t n, std::size_t& written) override {
    // Counts down to zero and then lets writes through, so with a count of 1 the first write fails
    // and a later attempt can succeed.
    if (failures_ > 0) {
      --failures_;
      // Nothing is passed on to the system, so the caller must be told that no byte was taken.
      written = 0;
      return std::make_error_code(std::errc::no_space_on_device);
    }
    return system_.write(h, d, n, written);
  }
  std::error_code syncFile(Handle h) override { return system_.syncFile(h); }
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return system_.rename(from, to);
  }
  std::error_code syncFolder(const std::filesystem::path& f) override { return system_.syncFolder(f); }
  std::error_code fileInfo(Handle h, FileInfo& info) override { return system_.fileInfo(h, info); }
  std::error_code resolveLinks(const std::filesystem::path& e, std::filesystem::path& t) override {
    return system_.resolveLinks(e, t);
  }
  bool mayWrite(const std::filesystem::path& f) override { return system_.mayWrite(f); }
  std::error_code copyOwnerAndMode(Handle h, const FileInfo& original) override {
    return system_.copyOwnerAndMode(h, original);
  }
  std::error_code lockFolder(const std::filesystem::path& f, int waitMs, Handle& h) override {
    return system_.lockFolder(f, waitMs, h);
  }
  std::error_code unlockFolder(Handle h) override { return system_.unlockFolder(h); }
  std::error_code listFolder(const std::filesystem::path& f, std::vector<std::string>& names) override {
    return system_.listFolder(f, names);
  }
  bool processExists(long process) override { return system_.processExists(process); }

 private:
  // Handles come from this object and go back to it, which is why opening, reading and closing are
  // forwarded to the same place. It is a reference; the class does not own it.
  FileSystem& system_ = SystemFileSystem();
  int failures_;
};

// Three keys that would save are tried against a disk that is full once. The refused save must
// also hold back what the key asked for: PgDn does not page, Esc does not leave and Ins opens no
// entry.
TEST(EditorFileChanged, AFullDiskKeepsTheEditForAnotherTry) {
  const std::vector<Material> three = SampleMaterials(3);
  for (const char* keys : {"PgDn", "Esc", "Ins"}) {
    SCOPED_TRACE(keys);
    // Declared before run so that it is destroyed after it, since the store keeps its address. It
    // is made anew for each key because the count of failures is used up.
    FullDiskFiles files(1);
    EditorRun run(HandWrittenFile(three),
                  "PgDn Space " + Typed("Upraveny") + keys + " snap box Enter snap kept PgUp snap after Esc");
    // Set before RunEditor so that the session's first write through the store meets the full
    // disk.
    run.state.store.Files = &files;
    run.RunEditor();

    const Screen& box = run.Snap("box");
    EXPECT_EQ(CellText(box, 6, 16, 24), " Chyba ! ");
    EXPECT_EQ(CellText(box, 8, 17, 50), "KVT.DAT nelze uložit: disk je plný"_cp);
    EXPECT_EQ(CellText(box, 9, 17, 57), "Změny zůstaly; uvolni místo a ulož znovu."_cp);
    // The edit is still there, on the same material, and the next page
    // writes it.
    const Screen& kept = run.Snap("kept");
    EXPECT_EQ(CellText(kept, 7, 5, 27), ">Upraveny             <");
    // Still material 2 of 3, although PgDn or Ins would have moved on.
    EXPECT_EQ(CellText(kept, 10, 16, 20), "2/3  ");
    EXPECT_EQ(CellText(run.Snap("after"), 10, 16, 20), "1/3  ");
    const std::vector<std::string> names = {"M1", "Upraveny", "M3"};
    // PgUp saved the edit at the second attempt, with the neighbours' names untouched.
    EXPECT_EQ(ReadMaterialNames(*run.FileBytes(), MaxMaterials), names);
    EXPECT_FALSE(run.SwapFileExists());
    // The flag stays set although the later save succeeded.
    EXPECT_TRUE(run.state.SaveRefused) << "a script run that saw the box ends with a failure";
    EXPECT_TRUE(run.ScriptUsedUp());
  }
}

// The counterpart of the first test: there a material had vanished and the edit was dropped, here
// the two programs changed different materials and both changes survive.
TEST(EditorFileChanged, AnEditLandsBesideAnotherProgramsChangeOfOtherMaterials) {
  std::vector<Material> three = SampleMaterials(3);
  std::vector<Material> others = three;
  // Only the third entry differs from what the editor read; the number and order of materials are
  // the same, and M2, the one being edited, is untouched.
  others[2].name = "Jinde";  // another program renames M3 meanwhile
  EditorRun run(HandWrittenFile(three),
                "PgDn Space " + Typed("Upraveny") + "snap change PgDn snap box Enter snap after Esc");
  run.ChangeFileAtSnap("change", HandWrittenFile(others));
  run.RunEditor();

  const Screen& box = run.Snap("box");
  // The box is a notice of success this time, so PgDn is carried out once it has been answered.
  EXPECT_EQ(CellText(box, 6, 16, 24), " Uloženo "_cp);
  EXPECT_EQ(CellText(box, 9, 17, 54), "Tvé změny jsou uloženy a jeho zůstaly."_cp);
  // PgDn leads to M3, shown under the other program's name, so the editor no longer uses the copy
  // it read at the start.
  EXPECT_EQ(CellText(run.Snap("after"), 7, 5, 27), ">Jinde                <");
  const std::vector<std::string> names = {"M1", "Upraveny", "Jinde"};
  EXPECT_EQ(ReadMaterialNames(*run.FileBytes(), MaxMaterials), names);
  // A save that went through beside a foreign change does not count as refused, even though a box
  // was shown.
  EXPECT_FALSE(run.state.SaveRefused);
}

}  // namespace
}  // namespace kvt::test
