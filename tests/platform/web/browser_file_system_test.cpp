/*
 * Tests a file system that works on real files and calls back to the page's storage after a
 * replacement, with optional callbacks to lock and unlock around a save. Storage plays the page:
 * its Persist records what the data file holds at the moment of the call and returns a chosen
 * answer. The tests can therefore check the order of the steps, the number of write-backs and what
 * a refusal does to the caller.
 */
#include "platform/web/browser_file_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/data_file_io.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

// Binary mode, so that the \r\n line ends are compared as they stand in the file.
std::string Content(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The storage as the page keeps it: what the data file held at each write-back.
struct Storage {
  std::filesystem::path dataFile;
  std::vector<std::string> writtenBack;
  // What Persist returns; a default error_code means success.
  std::error_code answer;

  // Records the content even when the answer is an error, so a refused write-back still counts as
  // an attempt.
  std::error_code Persist() {
    writtenBack.push_back(Content(dataFile));
    return answer;
  }
};

TEST(BrowserFileSystem, EveryReplacementIsWrittenBackWhole) {
  test::ScratchFolder folder;
  Storage storage{folder / "KVT.DAT", {}, {}};
  BrowserFileSystem files(PosixFiles(), [&] { return storage.Persist(); });

  ReplaceFileContent(files, storage.dataFile, "[A]\r\n");
  ReplaceFileContent(files, storage.dataFile, "[A]\r\n[B]\r\n");
  EXPECT_EQ(ReadWholeFile(files, storage.dataFile).bytes, "[A]\r\n[B]\r\n");

  // A write-back made before the new content was in place would record the older text here.
  EXPECT_EQ(storage.writtenBack, (std::vector<std::string>{"[A]\r\n", "[A]\r\n[B]\r\n"}))
      << "once per replacement, after the rename, and reading writes nothing back";
  EXPECT_FALSE(std::filesystem::exists(SwapFileOf(storage.dataFile)));
}

TEST(BrowserFileSystem, StorageThatRefusesIsAFailedWrite) {
  test::ScratchFolder folder;
  Storage storage{folder / "KVT.DAT", {}, std::make_error_code(std::errc::io_error)};
  BrowserFileSystem files(PosixFiles(), [&] { return storage.Persist(); });

  EXPECT_THROW(ReplaceFileContent(files, storage.dataFile, "[A]\r\n"), MaterialFileError)
      << "the program must not take a write the storage lost for a saved one";
  // One entry: the storage was asked once and the refused write was not tried again.
  EXPECT_EQ(storage.writtenBack.size(), 1u);
}

TEST(BrowserFileSystem, ASaveTakesThePagesLockAndSeesAnotherTabsSaveFirst) {
  test::ScratchFolder folder;
  Storage storage{folder / "KVT.DAT", {}, {}};
  // One material as the data file spells it: a header and twenty rows, from 10 to 200 in the first
  // column, with `row` as the second.
  auto material = [&](const std::string& name, const std::string& row) {
    std::string text = "[" + name + "]\r\n";
    for (int r = 1; r <= 20; ++r) text += "  " + std::to_string(r * 10) + " " + row + " 0.500\r\n";
    return text;
  };
  std::ofstream(storage.dataFile, std::ios::binary) << material("A", "5.000") + material("B", "5.000");
  MaterialStore tab;
  tab.DataFile = storage.dataFile;
  CountMaterials(tab);
  LoadMaterialNames(tab);
  LoadMaterialPoints(tab, 2);

  // Another tab saved material 1 meanwhile; taking the lock reads it in.
  std::vector<std::string> steps;
  // The lock callback changes material 1 from 5.000 to 7.000 after `tab` has loaded its names and
  // points. A save that relied on what was read before the lock would put 5.000 back.
  BrowserFileSystem files(
      PosixFiles(), [&] { return storage.Persist(); },
      [&] {
        steps.push_back("lock");
        std::ofstream(storage.dataFile, std::ios::binary) << material("A", "7.000") + material("B", "5.000");
        return std::error_code{};
      },
      [&] { steps.push_back("unlock"); });
  tab.CurrentPoints[1].epsReal = 9;
  ReplaceMaterial(tab, 2, files);
  EXPECT_EQ(steps, (std::vector<std::string>{"lock", "unlock"}));
  EXPECT_TRUE(tab.KeptOthersChanges);
  MaterialStore reader;
  reader.DataFile = storage.dataFile;
  LoadMaterialPoints(reader, 1);
  EXPECT_EQ(reader.CurrentPoints[1].epsReal, 7) << "the other tab's save is kept";
  LoadMaterialPoints(reader, 2);
  EXPECT_EQ(reader.CurrentPoints[1].epsReal, 9) << "and this tab's lands";
  // The streams above write past `files`, so the single write-back belongs to ReplaceMaterial.
  ASSERT_EQ(storage.writtenBack.size(), 1u);
}

}  // namespace
}  // namespace kvt
