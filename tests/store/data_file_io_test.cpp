// Every file step of every writing operation made to fail in turn, and the
// program stopped dead at every step: the data file always holds its old or
// its new content, whole.
#include "store/data_file_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "store/material_file.h"
#include "store/material_file_error.h"
#include "store_test_files.h"
#include "support/faulty_file_system.h"

namespace kvt {
namespace {

using namespace test;  // the store tests' files and folders

// One writing operation with the content it must leave behind. The label appears only in the
// failure messages, so that a red run names the operation.
struct WriteCase {
  const char* label;
  std::function<void(MaterialStore&, FileSystem&)> run;
  const char* result;  // fixture with the new content; nullptr: empty
  bool writes;         // false: the new content is empty
};

TEST(DataFileFaults, TheDataFileIsAlwaysWholeOldOrWholeNew) {
  const WriteCase cases[] = {
      {"replace", [](MaterialStore& s, FileSystem& f) { ReplaceMaterial(s, 2, f); }, "three_replace_2.dat", true},
      {"delete", [](MaterialStore& s, FileSystem& f) { DeleteMaterial(s, 1, f); }, "three_delete_1.dat", true},
      {"append", [](MaterialStore& s, FileSystem& f) { AppendMaterial(s, 4, f); }, "three_append.dat", true},
      {"create empty", [](MaterialStore& s, FileSystem& f) { CreateEmptyMaterialFile(s, true, f); }, nullptr, false},
  };
  const std::string before = Fixture("three.dat");
  for (const WriteCase& c : cases) {
    const std::string after = c.result ? Fixture(c.result) : std::string();
    for (const bool crash : {false, true}) {
      std::set<std::string> failedSteps;
      // There is no upper bound: failAt grows by one until the operation finishes before reaching
      // that step, and the break below then ends the loop. This covers every step without the test
      // knowing how many there are.
      for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(std::string(c.label) + (crash ? ", crash at step " : ", failure at step ") +
                     std::to_string(failAt));
        // Folder, store and data file are built anew for each step number, because a previous
        // round may have changed the file or, after a crash, left a swap file behind.
        ScratchFolder folder;
        MaterialStore store;
        store.DataFile = folder / "KVT.DAT";
        WriteBytes(store.DataFile, before);
        // Replace takes its new material from place 2 and append from place 4, so both are filled
        // whichever case runs.
        PutNewMaterial(store, 2);
        PutNewMaterial(store, 4);

        FaultyFileSystem files(failAt, crash);
        bool failed = true;
        try {
          c.run(store, files);
          failed = false;
        } catch (const MaterialFileError& error) {
          // An injected crash has to arrive as Crash. A MaterialFileError here would mean the
          // operation had turned it into an ordinary error.
          EXPECT_FALSE(crash);
          EXPECT_NE(error.cause().find("Input/output error"), std::string::npos) << error.what();
        } catch (const FaultyFileSystem::Crash&) {
          EXPECT_TRUE(crash);
        }

        const std::string now = ReadBytes(store.DataFile);
        if (!failed) {
          EXPECT_EQ(now, after);
          EXPECT_FALSE(test::HasSwapFile(folder.path()));
          break;
        }
        failedSteps.insert(files.failedStep());
        // syncFolder is the one step that follows renameIn, so when it fails the data file already
        // has its new content. A failing renameIn is never passed to the system, so the old
        // content still stands.
        const bool renamed = files.failedStep() == "syncFolder";
        EXPECT_EQ(now, renamed ? after : before) << "failed step: " << files.failedStep();
        // A reported failure must clean up after itself, while a crash may leave the swap file, as
        // a dead program would.
        if (!crash) {
          EXPECT_FALSE(test::HasSwapFile(folder.path()));
        }
      }
      // Repeated steps collapse in the set. The comparison is exact, so a step that is dropped,
      // added or renamed in the writing path fails the test until this list is changed too.
      std::set<std::string> allSteps = {
          "resolveLinks", "lockFolder", "openForReading", "fileInfo",         "read",     "close",    "openFolder",
          "entryInfo",    "removeIn",   "createIn",       "copyOwnerAndMode", "syncFile", "renameIn", "syncFolder"};
      // With empty new content there is nothing to write, so that operation must not reach a write
      // step.
      if (c.writes) allSteps.insert("write");
      EXPECT_EQ(failedSteps, allSteps) << c.label;
    }
  }
}

TEST(DataFileFaults, ReadingOperationsReportEveryFailingStep) {
  const std::function<void(MaterialStore&, FileSystem&)> reads[] = {
      [](MaterialStore& s, FileSystem& f) { CountMaterials(s, f); },
      [](MaterialStore& s, FileSystem& f) { LoadMaterialNames(s, f); },
      [](MaterialStore& s, FileSystem& f) { LoadMaterialPoints(s, 1, f); },
  };
  ScratchFolder folder;
  MaterialStore store;
  store.DataFile = folder / "KVT.DAT";
  WriteBytes(store.DataFile, Fixture("three.dat"));
  for (const auto& read : reads) {
    for (int failAt = 1; failAt <= 3; ++failAt) {  // open, read, close
      SCOPED_TRACE(failAt);
      FaultyFileSystem files(failAt, false);
      EXPECT_THROW(read(store, files), MaterialFileError);
    }
  }
  // A failed opening counts as a missing file and is answered with true, whereas failures after
  // the opening must throw.
  FaultyFileSystem failingOpen(1, false);
  EXPECT_TRUE(MaterialFileMissing(store, failingOpen));
  for (int failAt = 2; failAt <= 3; ++failAt) {  // what it is, close
    FaultyFileSystem failing(failAt, false);
    EXPECT_THROW(MaterialFileMissing(store, failing), MaterialFileError) << failAt;
  }
  // A folder of the data file's name opens for reading, but is no data file.
  std::filesystem::remove(store.DataFile);
  std::filesystem::create_directory(store.DataFile);
  EXPECT_TRUE(MaterialFileMissing(store));
}

}  // namespace
}  // namespace kvt
