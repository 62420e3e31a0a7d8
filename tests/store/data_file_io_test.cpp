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

namespace kvt {
namespace {

using namespace test;  // the store tests' files and folders

// Passes every step to the system, except that step number `failAt` (from 1)
// fails with an I/O error, or with `crash` throws past all clean-up as if the
// program had died there. Writes pass at most 5 bytes at a time.
class FaultyFileSystem final : public FileSystem {
 public:
  struct Crash {};

  FaultyFileSystem(int failAt, bool crash) : failAt_(failAt), crash_(crash) {}

  int steps() const { return steps_; }
  const std::string& failedStep() const { return failedStep_; }

  std::error_code openForReading(const std::filesystem::path& f, Handle& h) override {
    return Step("openForReading", [&] { return system_.openForReading(f, h); });
  }
  std::error_code read(Handle h, char* b, std::size_t n, std::size_t& got) override {
    return Step("read", [&] { return system_.read(h, b, n, got); });
  }
  std::error_code close(Handle h) override {
    // The descriptor is released even when closing reports an error.
    return Step(
        "close", [&] { return system_.close(h); }, [&] { system_.close(h); });
  }
  std::error_code removeEntry(const std::filesystem::path& e) override {
    return Step("removeEntry", [&] { return system_.removeEntry(e); });
  }
  std::error_code createExclusive(const std::filesystem::path& f, Handle& h) override {
    return Step("createExclusive", [&] { return system_.createExclusive(f, h); });
  }
  std::error_code write(Handle h, const char* d, std::size_t n, std::size_t& written) override {
    return Step("write", [&] { return system_.write(h, d, std::min<std::size_t>(n, 5), written); });
  }
  std::error_code syncFile(Handle h) override {
    return Step("syncFile", [&] { return system_.syncFile(h); });
  }
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return Step("rename", [&] { return system_.rename(from, to); });
  }
  std::error_code syncFolder(const std::filesystem::path& folder) override {
    return Step("syncFolder", [&] { return system_.syncFolder(folder); });
  }
  std::error_code fileInfo(Handle h, FileInfo& info) override {
    return Step("fileInfo", [&] { return system_.fileInfo(h, info); });
  }
  std::error_code resolveLinks(const std::filesystem::path& e, std::filesystem::path& t) override {
    return Step("resolveLinks", [&] { return system_.resolveLinks(e, t); });
  }
  bool mayWrite(const std::filesystem::path& f) override { return system_.mayWrite(f); }
  std::error_code copyOwnerAndMode(Handle h, const FileInfo& original) override {
    return Step("copyOwnerAndMode", [&] { return system_.copyOwnerAndMode(h, original); });
  }
  std::error_code lockFolder(const std::filesystem::path& f, int waitMs, Handle& h) override {
    return Step("lockFolder", [&] { return system_.lockFolder(f, waitMs, h); });
  }
  // Releasing happens on the way out, also past a crash; it is not a step.
  std::error_code unlockFolder(Handle h) override { return system_.unlockFolder(h); }

 private:
  std::error_code Step(
      const char* name, const std::function<std::error_code()>& pass, const std::function<void()>& onFailure = [] {}) {
    if (++steps_ != failAt_) return pass();
    failedStep_ = name;
    onFailure();
    if (crash_) throw Crash{};
    return std::make_error_code(std::errc::io_error);
  }

  FileSystem& system_ = SystemFileSystem();
  int failAt_;
  bool crash_;
  int steps_ = 0;
  std::string failedStep_;
};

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
      for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(std::string(c.label) + (crash ? ", crash at step " : ", failure at step ") +
                     std::to_string(failAt));
        ScratchFolder folder;
        MaterialStore store;
        store.DataFile = folder / "KVT.DAT";
        WriteBytes(store.DataFile, before);
        PutNewMaterial(store, 2);
        PutNewMaterial(store, 4);

        FaultyFileSystem files(failAt, crash);
        bool failed = true;
        try {
          c.run(store, files);
          failed = false;
        } catch (const MaterialFileError& error) {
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
        const bool renamed = files.failedStep() == "syncFolder";
        EXPECT_EQ(now, renamed ? after : before) << "failed step: " << files.failedStep();
        if (!crash) {
          EXPECT_FALSE(test::HasSwapFile(folder.path()));
        }
      }
      std::set<std::string> allSteps = {
          "resolveLinks", "lockFolder",      "openForReading",   "fileInfo", "read",   "close",
          "removeEntry",  "createExclusive", "copyOwnerAndMode", "syncFile", "rename", "syncFolder"};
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
