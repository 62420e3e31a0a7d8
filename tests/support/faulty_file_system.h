// The operating system's files, except that one step fails on purpose (or
// throws past all clean-up, as if the program died there), and every step is
// recorded by name, so a test can tell which steps a write took.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "files/file_system.h"

namespace kvt::test {

// Step number `failAt` (from 1; 0: none) fails with `failure`, or with
// `crash` throws Crash. Writes pass at most 5 bytes at a time.
class FaultyFileSystem final : public FileSystem {
 public:
  // It has no base class, so handlers for std::exception or MaterialFileError let it through. Only
  // a catch of Crash itself or a catch-all stops it.
  struct Crash {};

  // With the default failAt of 0 nothing fails and the object only records, because the first step
  // already has number 1.
  explicit FaultyFileSystem(int failAt = 0, bool crash = false,
                            std::error_code failure = std::make_error_code(std::errc::io_error))
      : failAt_(failAt), crash_(crash), failure_(failure) {}

  // The count includes the failed step, which is recorded before it fails.
  int steps() const { return static_cast<int>(taken_.size()); }
  // Empty as long as no step has failed. It stays readable after a Crash was caught, since the
  // name is stored before the throw.
  const std::string& failedStep() const { return failedStep_; }
  // The names of the steps taken, in order.
  const std::vector<std::string>& taken() const { return taken_; }

  // Like the other forwarded steps, this one does not reach the system when it is chosen to fail,
  // so the handle passed in keeps its former value.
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
  // The short writes make the caller loop on `written`: 12 bytes take three calls of 5, 5 and 2,
  // and each counts as a step of its own that can fail.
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
  std::error_code openFolder(const std::filesystem::path& folder, Handle& h) override {
    return Step("openFolder", [&] { return system_.openFolder(folder, h); });
  }
  std::error_code entryInfo(Handle folder, const std::string& name, FileInfo& info, bool& present) override {
    return Step("entryInfo", [&] { return system_.entryInfo(folder, name, info, present); });
  }
  std::error_code readLinkIn(Handle folder, const std::string& name, std::string& target) override {
    return Step("readLinkIn", [&] { return system_.readLinkIn(folder, name, target); });
  }
  std::error_code createIn(Handle folder, const std::string& name, Handle& h) override {
    return Step("createIn", [&] { return system_.createIn(folder, name, h); });
  }
  std::error_code makeFolderIn(Handle folder, const std::string& name) override {
    return Step("makeFolderIn", [&] { return system_.makeFolderIn(folder, name); });
  }
  std::error_code removeIn(Handle folder, const std::string& name) override {
    return Step("removeIn", [&] { return system_.removeIn(folder, name); });
  }
  // When this step is chosen to fail, no renaming takes place and both names keep what they had.
  std::error_code renameIn(Handle folder, const std::string& from, const std::string& to) override {
    return Step("renameIn", [&] { return system_.renameIn(folder, from, to); });
  }
  std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return Step("exchange", [&] { return system_.exchange(a, b); });
  }
  // A plain yes or no has no room for an error code, so the question goes straight to the system
  // and takes no step number. The same holds for mayWrite and processExists.
  bool ownedByThisUser(const FileInfo& info) override { return system_.ownedByThisUser(info); }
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
  // Passed on without Step, so listing a folder never fails on purpose, is missing from taken()
  // and does not shift the numbers of later steps.
  std::error_code listFolder(const std::filesystem::path& f, std::vector<std::string>& names) override {
    return system_.listFolder(f, names);
  }
  bool processExists(long process) override { return system_.processExists(process); }

 private:
  // Each counted call goes through here. `pass` does the real work and is skipped for the failing
  // step. `onFailure` is for what must happen even then, such as releasing a descriptor, and runs
  // before the throw so that a crash does not leak it.
  std::error_code Step(
      const char* name, const std::function<std::error_code()>& pass, const std::function<void()>& onFailure = [] {}) {
    taken_.emplace_back(name);
    // The name is added first, so the size is the 1-based number of this step. Testing for
    // equality makes exactly one step fail: with failAt 3, steps 1 and 2 pass, 3 fails, and 4
    // onwards pass again, which lets the caller's clean-up work.
    if (static_cast<int>(taken_.size()) != failAt_) return pass();
    failedStep_ = name;
    onFailure();
    if (crash_) throw Crash{};
    return failure_;
  }

  // The real file system behind every call, held by reference and not owned. What passes therefore
  // changes real files, and tests need a scratch folder.
  FileSystem& system_ = PosixFiles();
  int failAt_;
  bool crash_;
  std::error_code failure_;
  // Also serves as the step counter, so removing or skipping entries would change which step
  // fails.
  std::vector<std::string> taken_;
  std::string failedStep_;
};

}  // namespace kvt::test
