// The data file in the browser: the program's files live in the page's own
// storage, loaded into memory before the program starts. Every step goes to
// the files in memory (the same calls as on the desktop); flushing a folder,
// the last step of every replacement of the data file, also writes the
// folder back to the storage and reports when the storage refused it, so a
// reload finds what the program wrote and a lost write is never taken for a
// saved one.
//
// Two tabs of one page share the storage: a rewrite holds the page's lock
// (locking the folder takes it, see DataFileLock), so the tabs' saves take
// turns, and taking it reads the storage into memory first, so a tab whose
// copy is stale sees the other tab's save before it writes (the store then
// keeps the other's changes or refuses, as between two programs).
#pragma once

#include <functional>

#include "store/file_system.h"

namespace kvt {

class BrowserFileSystem final : public FileSystem {
 public:
  // `persist` writes the files in memory back to the storage; `lock` waits
  // for the page's lock and reads the storage into memory (an error when
  // it cannot be had), `unlock` releases it.
  BrowserFileSystem(FileSystem& files, std::function<std::error_code()> persist,
                    std::function<std::error_code()> lock = {}, std::function<void()> unlock = {})
      : files_(files), persist_(std::move(persist)), lock_(std::move(lock)), unlock_(std::move(unlock)) {}

  std::error_code openForReading(const std::filesystem::path& file, Handle& handle) override {
    return files_.openForReading(file, handle);
  }
  std::error_code read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override {
    return files_.read(handle, buffer, size, got);
  }
  std::error_code close(Handle handle) override { return files_.close(handle); }
  std::error_code removeEntry(const std::filesystem::path& entry) override { return files_.removeEntry(entry); }
  std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) override {
    return files_.createExclusive(file, handle);
  }
  std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    return files_.write(handle, data, size, written);
  }
  std::error_code syncFile(Handle handle) override { return files_.syncFile(handle); }
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return files_.rename(from, to);
  }
  std::error_code syncFolder(const std::filesystem::path& folder) override {
    if (const std::error_code error = files_.syncFolder(folder)) return error;
    return persist_();
  }
  std::error_code openFolder(const std::filesystem::path& folder, Handle& handle) override {
    return files_.openFolder(folder, handle);
  }
  std::error_code entryInfo(Handle folder, const std::string& name, FileInfo& info, bool& present) override {
    return files_.entryInfo(folder, name, info, present);
  }
  std::error_code readLinkIn(Handle folder, const std::string& name, std::string& target) override {
    return files_.readLinkIn(folder, name, target);
  }
  std::error_code createIn(Handle folder, const std::string& name, Handle& handle) override {
    return files_.createIn(folder, name, handle);
  }
  std::error_code makeFolderIn(Handle folder, const std::string& name) override {
    return files_.makeFolderIn(folder, name);
  }
  std::error_code removeIn(Handle folder, const std::string& name) override { return files_.removeIn(folder, name); }
  std::error_code renameIn(Handle folder, const std::string& from, const std::string& to) override {
    return files_.renameIn(folder, from, to);
  }
  std::error_code lockFolder(const std::filesystem::path& /*folder*/, int /*waitMs*/, Handle& handle) override {
    handle = -1;
    return lock_ ? lock_() : std::error_code{};
  }
  std::error_code unlockFolder(Handle /*handle*/) override {
    if (unlock_) unlock_();
    return {};
  }

 private:
  FileSystem& files_;
  std::function<std::error_code()> persist_;
  std::function<std::error_code()> lock_;
  std::function<void()> unlock_;
};

}  // namespace kvt
