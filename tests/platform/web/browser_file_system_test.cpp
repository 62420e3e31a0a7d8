#include "platform/web/browser_file_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/data_file_io.h"
#include "store/material_file_error.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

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
  std::error_code answer;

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
  EXPECT_EQ(storage.writtenBack.size(), 1u);
}

}  // namespace
}  // namespace kvt
