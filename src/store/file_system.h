// The file steps the store takes, behind one narrow interface so that tests
// can make any step fail. Every step reports failure as an error code.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace kvt {

class FileSystem {
 public:
  using Handle = int;
  virtual ~FileSystem() = default;

  virtual std::error_code openForReading(const std::filesystem::path& file, Handle& handle) = 0;
  // Reads up to `size` bytes; `got` is 0 at the end of the file.
  virtual std::error_code read(Handle handle, char* buffer, std::size_t size,
                               std::size_t& got) = 0;
  virtual std::error_code close(Handle handle) = 0;

  // Removes the entry itself (a link, never what it points to; an empty
  // folder too). An entry that is not there is no error.
  virtual std::error_code removeEntry(const std::filesystem::path& entry) = 0;
  // Creates a new regular file for writing; fails when the entry exists,
  // whatever it is, so a link planted there is never followed.
  virtual std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) = 0;
  // Writes up to `size` bytes; `written` may be less.
  virtual std::error_code write(Handle handle, const char* data, std::size_t size,
                                std::size_t& written) = 0;
  // Forces the file's content to the disk.
  virtual std::error_code syncFile(Handle handle) = 0;
  // Renames `from` to `to` in one step, replacing `to`.
  virtual std::error_code rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to) = 0;
  // Forces the folder's entries (a rename in it) to the disk.
  virtual std::error_code syncFolder(const std::filesystem::path& folder) = 0;
};

// The operating system's files (POSIX calls).
FileSystem& PosixFiles();

// The files the program's operations use: PosixFiles() on the desktop; in the
// browser the same calls, with the folder written back to the page's storage
// after every replacement (see platform/web/browser_file_system.h).
FileSystem& SystemFileSystem();

}  // namespace kvt
