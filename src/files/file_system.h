// The file steps the program takes, behind one narrow interface so that tests
// can make any step fail or record it. Every step reports failure as an error
// code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kvt {

// What an open file is, as far as the store needs to know.
struct FileInfo {
  enum class Kind { Regular, Folder, Fifo, Device, Socket, Link, Other };
  Kind kind = Kind::Regular;
  std::uint64_t size = 0;
  // Identity of the file (0 where the file system has none to tell).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // How many names (hard links) the file has.
  std::uint64_t links = 1;
  // Permission bits, owner and group (meaningful only when `hasOwner`).
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  bool hasOwner = false;
};

class FileSystem {
 public:
  using Handle = int;
  virtual ~FileSystem() = default;

  // Opens without waiting (a FIFO or a device never blocks the open); what was
  // opened may be any kind of file: fileInfo tells.
  virtual std::error_code openForReading(const std::filesystem::path& file, Handle& handle) = 0;
  // Reads up to `size` bytes; `got` is 0 at the end of the file.
  virtual std::error_code read(Handle handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  virtual std::error_code close(Handle handle) = 0;

  // Removes the entry itself (a link, never what it points to; an empty
  // folder too). An entry that is not there is no error.
  virtual std::error_code removeEntry(const std::filesystem::path& entry) = 0;
  // Creates a new regular file for writing; fails when the entry exists,
  // whatever it is, so a link planted there is never followed.
  virtual std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) = 0;
  // Writes up to `size` bytes; `written` may be less.
  virtual std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) = 0;
  // Forces the file's content to the disk.
  virtual std::error_code syncFile(Handle handle) = 0;
  // Renames `from` to `to` in one step, replacing `to`.
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Forces the folder's entries (a rename in it) to the disk.
  virtual std::error_code syncFolder(const std::filesystem::path& folder) = 0;

  // Steps relative to an open folder, so that nothing between the check and
  // the write can swap the folder for another; a name is one entry of it.
  // By default they are the operating system's (PosixFiles()), so a file
  // system that changes only some steps (a test's) need not pass them on.
  // Opens `folder` for the steps below. Fails with errc::operation_not_permitted
  // when it is a link, or a folder of another user, lying in a shared sticky
  // folder (/tmp), which the one who made it may change under this process.
  virtual std::error_code openFolder(const std::filesystem::path& folder, Handle& handle);
  // What the entry itself is (a link is Kind::Link); `present` false when
  // there is none.
  virtual std::error_code entryInfo(Handle folder, const std::string& name, FileInfo& info, bool& present);
  // Where the link `name` leads, as written in it.
  virtual std::error_code readLinkIn(Handle folder, const std::string& name, std::string& target);
  // Creates a new regular file exclusively, never through a link.
  virtual std::error_code createIn(Handle folder, const std::string& name, Handle& handle);
  // Makes a new folder (mode 0777 less the umask).
  virtual std::error_code makeFolderIn(Handle folder, const std::string& name);
  // Removes the entry itself (a file, a link or an empty folder); one that is
  // not there is no error.
  virtual std::error_code removeIn(Handle folder, const std::string& name);
  // Renames within the folder in one step, replacing `to` (an empty folder
  // too when `from` is a folder).
  virtual std::error_code renameIn(Handle folder, const std::string& from, const std::string& to);
  // Swaps the two entries `a` and `b` in one step (both must be there);
  // errc::function_not_supported where the file system cannot.
  virtual std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b);
  // Whether `info` (from entryInfo) belongs to this process's user.
  virtual bool ownedByThisUser(const FileInfo& info);

  // The steps below have defaults for a file system with a single user and no
  // links, owners or other programs (a browser's storage): nothing to lock,
  // nothing to resolve, every file writable.

  // What the open file is.
  virtual std::error_code fileInfo(Handle handle, FileInfo& info);
  // Where `entry` leads: itself when it is no symbolic link or not there,
  // else the file at the end of its links. Fails when a link leads nowhere.
  virtual std::error_code resolveLinks(const std::filesystem::path& entry, std::filesystem::path& target);
  // Whether this process may write the existing file (root may write any).
  virtual bool mayWrite(const std::filesystem::path& file);
  // Gives the new file the permission bits of `original`, and its owner and
  // group where this process may set them.
  virtual std::error_code copyOwnerAndMode(Handle handle, const FileInfo& original);
  // An exclusive advisory lock on `folder` (the folder of the data file),
  // waited for at most `waitMs` milliseconds; errc::resource_unavailable_try_again
  // when another process held it all that time.
  virtual std::error_code lockFolder(const std::filesystem::path& folder, int waitMs, Handle& handle);
  // An exclusive advisory lock on the regular file `file` itself (a path
  // without links), waited for at most `waitMs` milliseconds: only a process
  // that may open the file can hold it or keep it from others (not anyone
  // who may open its folder). It stays on that file while it is renamed. The errors:
  //   errc::resource_unavailable_try_again: another process held it all that
  //     time; `holder` then names it where it can ("process 1234 since 18:03:12");
  //   errc::no_such_file_or_directory: there is no such file;
  //   errc::function_not_supported: no file lock here (the file is not this
  //     process's to write, no regular file, or no such locks): the caller
  //     locks the folder instead.
  virtual std::error_code lockFile(const std::filesystem::path& file, int waitMs, Handle& handle, std::string& holder);
  // Releases a lock of lockFolder or lockFile.
  virtual std::error_code unlockFolder(Handle handle);
  // The names of the entries in `folder` (none where there is no listing).
  virtual std::error_code listFolder(const std::filesystem::path& folder, std::vector<std::string>& names);
  // Whether a process with this number runs now (true where it cannot be told).
  virtual bool processExists(long process);
};

// The operating system's files (POSIX calls).
FileSystem& PosixFiles();

}  // namespace kvt
