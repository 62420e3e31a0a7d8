// The data file in the browser: the program's files live in the page's own
// storage, loaded into memory before the program starts. Every step goes to
// the files in memory (the same calls as on the desktop); flushing a folder,
// the last step of every replacement of the data file, also writes the
// folder back to the storage and reports when the storage refused it, so a
// reload finds what the program wrote and a lost write is never taken for a
// saved one.
#pragma once

#include <functional>

#include "store/file_system.h"

namespace kvt {

class BrowserFileSystem final : public FileSystem {
 public:
  // `persist` writes the files in memory back to the storage.
  BrowserFileSystem(FileSystem& files, std::function<std::error_code()> persist)
      : files_(files), persist_(std::move(persist)) {}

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

 private:
  FileSystem& files_;
  std::function<std::error_code()> persist_;
};

}  // namespace kvt
