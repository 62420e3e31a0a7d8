/*
 * Implements the FileSystem interface with POSIX calls, behind the one shared object that
 * PosixFiles returns. Methods that give a std::error_code take it from errno or choose a portable
 * code, empty on success, and hand results back through reference parameters. The methods ending
 * in In, and entryInfo, work relative to a handle from openFolder, so they stay in the folder that
 * was checked even if its path later leads elsewhere. Locks live as long as the handle that
 * lockFolder or lockFile gave, and the object itself has no fields: what lasts between calls is in
 * the caller's descriptors.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "files/file_system.h"

namespace kvt {

namespace {

// Call it before anything else that may change errno, a close included.
std::error_code LastError() { return {errno, std::generic_category()}; }

// A link another user may have planted: it lies in a folder that everyone
// may write and that keeps others' entries (sticky, as /tmp), and neither this
// user nor the folder's owner made it. Such a link is never followed.
#ifdef F_OFD_SETLK
// A file lock is the first byte; beside it the holder marks who it is and
// since when, as shared locks far past any content that a waiter can ask for.
constexpr off_t kProcessMarks = off_t{1} << 32;
// Process marks lie from 2^32 up to here, time marks from here on, so neither kind can be taken
// for the other. Process 1234 marks byte 4294967296 + 1234 = 4294968530.
constexpr off_t kTimeMarks = off_t{1} << 40;

// The braces zero l_pid, which the F_OFD_ commands demand.
struct flock Range(short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return range;
}

// Call it once the first byte is locked. The marks are read locks, so the handle must be open for
// reading, and they vanish with it. A mark that fails is passed over: it only makes the text of
// DescribeHolder shorter.
void MarkHolder(int handle) {
  struct flock process = Range(F_RDLCK, kProcessMarks + ::getpid(), 1);
  struct flock time = Range(F_RDLCK, kTimeMarks + static_cast<off_t>(std::time(nullptr)), 1);
  ::fcntl(handle, F_OFD_SETLK, &process);
  ::fcntl(handle, F_OFD_SETLK, &time);
}

// "process 1234 since 18:03:12", from the holder's marks; "" without them.
std::string DescribeHolder(int handle) {
  // Asks about a write lock because that conflicts with the shared marks. F_OFD_GETLK takes no
  // lock; it overwrites the struct with a conflicting one, whose l_start gives the number back, or
  // sets F_UNLCK if there is none.
  struct flock process = Range(F_WRLCK, kProcessMarks, kTimeMarks - kProcessMarks);
  struct flock time = Range(F_WRLCK, kTimeMarks, kTimeMarks);
  // The holder may have let go since the failed attempt, so finding no mark is normal.
  if (::fcntl(handle, F_OFD_GETLK, &process) != 0 || process.l_type == F_UNLCK) return "";
  std::string text = "process " + std::to_string(process.l_start - kProcessMarks);
  if (::fcntl(handle, F_OFD_GETLK, &time) == 0 && time.l_type != F_UNLCK) {
    const std::time_t since = static_cast<std::time_t>(time.l_start - kTimeMarks);
    std::tm local{};
    char clock[32];
    if (::localtime_r(&since, &local) != nullptr && std::strftime(clock, sizeof clock, "%H:%M:%S", &local) > 0) {
      text += std::string(" since ") + clock;
    }
  }
  return text;
}
#endif

// Whether an entry owned by `owner` in a folder described by `folderInfo`
// may have been put there by someone else to catch this process: the folder
// is shared and sticky, and neither this user nor its owner made the entry.
bool ForeignInShared(uid_t owner, const struct stat& folderInfo) {
  // Both bits are needed, as in mode 1777. There, with the folder owned by 0 and this user 1000,
  // an entry of 1001 is foreign, while entries of 0 and 1000 are not.
  const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
  return shared && owner != ::geteuid() && owner != folderInfo.st_uid;
}

// `linkInfo` must come from lstat, so that its owner is the link's and not the target's.
bool PlantedLink(const std::filesystem::path& link, const struct stat& linkInfo) {
  std::filesystem::path folder = link.parent_path();
  if (folder.empty()) folder = ".";
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return false;
  return ForeignInShared(linkInfo.st_uid, folderInfo);
}

FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  info.kind = S_ISREG(st.st_mode)                          ? FileInfo::Kind::Regular
              : S_ISDIR(st.st_mode)                        ? FileInfo::Kind::Folder
              : S_ISLNK(st.st_mode)                        ? FileInfo::Kind::Link
              : S_ISFIFO(st.st_mode)                       ? FileInfo::Kind::Fifo
              : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? FileInfo::Kind::Device
              : S_ISSOCK(st.st_mode)                       ? FileInfo::Kind::Socket
                                                           : FileInfo::Kind::Other;
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  info.links = static_cast<std::uint64_t>(st.st_nlink);
  // Keeps the permission, setuid, setgid and sticky bits and drops the type, which `kind` already
  // tells: 0100644 becomes 0644.
  info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  info.owner = static_cast<std::uint32_t>(st.st_uid);
  info.group = static_cast<std::uint32_t>(st.st_gid);
  info.hasOwner = true;
  return info;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::error_code openForReading(const std::filesystem::path& file, Handle& handle) override {
    do {
      // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
      // terminal from becoming the controlling one. The kind is not checked here; fileInfo on the
      // handle tells it.
      handle = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? LastError() : std::error_code{};
  }

  std::error_code fileInfo(Handle handle, FileInfo& info) override {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return LastError();
    info = InfoOf(st);
    return {};
  }

  std::error_code openFolder(const std::filesystem::path& folder, Handle& handle) override {
    // Set before the early returns, so that a refused folder leaves no handle to close.
    handle = -1;
    struct stat entry {};
    if (::lstat(folder.c_str(), &entry) != 0) return LastError();
    if (S_ISLNK(entry.st_mode) && PlantedLink(folder, entry)) {
      // Callers tell a refusal from other failures by this code: OpenChecked in whole_file.cpp
      // words its message by it.
      return std::make_error_code(std::errc::operation_not_permitted);
    }
    do {
      handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return LastError();
    // The folder that holds what was opened, wherever a link led.
    struct stat opened {
    }, holder{};
    // ".." is looked up from the open handle, so it is the real parent of what was opened and not
    // the parent in the path's text.
    if (::fstat(handle, &opened) != 0 || ::fstatat(handle, "..", &holder, 0) != 0) {
      // Taken before the close, which may change errno.
      const std::error_code error = LastError();
      ::close(handle);
      handle = -1;
      return error;
    }
    if (opened.st_ino != holder.st_ino && ForeignInShared(opened.st_uid, holder)) {
      ::close(handle);
      handle = -1;
      return std::make_error_code(std::errc::operation_not_permitted);
    }
    return {};
  }

  // An absent entry is no error: the code is empty and `present` false, so callers must look at
  // both. A link is described itself, not its target.
  std::error_code entryInfo(Handle folder, const std::string& name, FileInfo& info, bool& present) override {
    struct stat st {};
    present = false;
    info = FileInfo{};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? std::error_code{} : LastError();
    }
    present = true;
    info = InfoOf(st);
    return {};
  }

  std::error_code readLinkIn(Handle folder, const std::string& name, std::string& target) override {
    char text[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, name.c_str(), text, sizeof text);
    if (n < 0) return LastError();
    // readlinkat cuts a long target without telling, so a full buffer may hold only part of one.
    // With a PATH_MAX of 4096, 4095 bytes is the longest target accepted. No terminating zero is
    // written either, hence the explicit length below.
    if (static_cast<std::size_t>(n) == sizeof text) return std::make_error_code(std::errc::filename_too_long);
    target.assign(text, static_cast<std::size_t>(n));
    return {};
  }

  std::error_code createIn(Handle folder, const std::string& name, Handle& handle) override {
    do {
      // O_EXCL makes the call fail if the name is taken, even by a link that leads nowhere, so the
      // handle is always to a new file. The umask takes its bits off 0666.
      handle = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? LastError() : std::error_code{};
  }

  std::error_code makeFolderIn(Handle folder, const std::string& name) override {
    return ::mkdirat(folder, name.c_str(), 0777) != 0 ? LastError() : std::error_code{};
  }

  // An entry that is absent, or vanishes between the look and the removal, counts as removed. A
  // link is removed itself, and a folder only when it is empty.
  std::error_code removeIn(Handle folder, const std::string& name) override {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? std::error_code{} : LastError();
    }
    if (::unlinkat(folder, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
      return LastError();
    }
    return {};
  }

  // An existing `to` is replaced in one step, which Land in whole_file.cpp relies on: a reader
  // finds the old file or the new one.
  std::error_code renameIn(Handle folder, const std::string& from, const std::string& to) override {
    return ::renameat(folder, from.c_str(), folder, to.c_str()) != 0 ? LastError() : std::error_code{};
  }

  std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b) override {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
    // EINVAL comes from a file system that cannot swap and ENOSYS from a kernel without the call.
    // Both become the code that other platforms return below, so callers need one test only.
    if (errno == EINVAL || errno == ENOSYS) return std::make_error_code(std::errc::function_not_supported);
    return LastError();
#else
    (void)a;
    (void)b;
    return std::make_error_code(std::errc::function_not_supported);
#endif
  }

  bool ownedByThisUser(const FileInfo& info) override { return !info.hasOwner || info.owner == ::geteuid(); }

  // An entry that is no link, or that lstat cannot examine, is handed back as it stands with
  // success, so success does not show that the entry exists. A link that leads nowhere is an
  // error, from realpath.
  std::error_code resolveLinks(const std::filesystem::path& entry, std::filesystem::path& target) override {
    struct stat st {};
    if (::lstat(entry.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = entry;
      return {};
    }
    if (PlantedLink(entry, st)) return std::make_error_code(std::errc::operation_not_permitted);
    // Given nullptr, realpath allocates the result with malloc, so it must go back through free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(entry.c_str(), nullptr), &std::free);
    if (!resolved) return LastError();
    target = resolved.get();
    return {};
  }

  bool mayWrite(const std::filesystem::path& file) override {
    // AT_EACCESS asks for the effective user, whom an open would be judged by; the default is the
    // real one.
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
  }

  std::error_code copyOwnerAndMode(Handle handle, const FileInfo& original) override {
    if (!original.hasOwner) return {};
    struct stat st {};
    if (::fstat(handle, &st) != 0) return LastError();
    // Only the owner or root may change these; a file of another user that
    // this user may write keeps this user as its owner then.
    if (st.st_uid != original.owner || st.st_gid != original.group) {
      // Tries owner and group together, then the group alone, where -1 leaves the owner as it is.
      // Only EPERM from the second try is passed over.
      if (::fchown(handle, original.owner, original.group) != 0 &&
          ::fchown(handle, static_cast<uid_t>(-1), original.group) != 0 && errno != EPERM) {
        return LastError();
      }
    }
    // Comes after fchown, since a change of owner can clear the setuid and setgid bits.
    return ::fchmod(handle, static_cast<mode_t>(original.mode)) != 0 ? LastError() : std::error_code{};
  }

  std::error_code lockFolder(const std::filesystem::path& folder, int waitMs, Handle& handle) override {
    do {
      handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return LastError();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      // The lock belongs to this open of the folder, so a second lockFolder in the same process
      // waits like any other. LOCK_NB returns at once, which lets the loop keep its own deadline.
      if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return {};
      const int error = errno;
      // The deadline is looked at after a failed try, so a waitMs of 0 still tries once. With 25,
      // the tries come at about 0, 10, 20 and 30 ms, and the last one gives up.
      if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        ::close(handle);
        handle = -1;
        return error == EWOULDBLOCK ? std::make_error_code(std::errc::resource_unavailable_try_again)
                                    : std::error_code(error, std::generic_category());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::error_code listFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override {
    // Cleared first, so a failure leaves no old names. The names come in no set order and may
    // include "." and "..".
    names.clear();
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return LastError();
    while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    return {};
  }

  bool processExists(long process) override {
    // kill takes 0 and negative numbers for process groups, and a number beyond pid_t would be
    // changed by the cast into some other process's.
    if (process <= 0 || process > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 is not delivered; it only checks. EPERM means that the process is there but belongs
    // to another user.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
  }

  // On success the caller owns `handle`, and the lock lasts until it is closed. `holder` is set
  // only when the wait runs out.
  std::error_code lockFile(const std::filesystem::path& file, int waitMs, Handle& handle,
                           std::string& holder) override {
#ifdef F_OFD_SETLK
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      do {
        // Opened for both ways: the lock on the first byte needs writing, the marks need reading.
        // O_NOFOLLOW turns a link into ELOOP, handled below.
        handle = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      } while (handle < 0 && errno == EINTR);
      if (handle < 0) {
        if (errno == ENOENT) return std::make_error_code(std::errc::no_such_file_or_directory);
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ELOOP || errno == EISDIR ||
            errno == ETXTBSY || errno == ENXIO) {
          // Tells the caller that this file cannot be locked at all, as opposed to being locked by
          // someone else.
          return std::make_error_code(std::errc::function_not_supported);
        }
        return LastError();
      }
      struct stat opened {};
      if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(handle);
        handle = -1;
        return std::make_error_code(std::errc::function_not_supported);
      }
      struct flock lock = Range(F_WRLCK, 0, 1);
      if (::fcntl(handle, F_OFD_SETLK, &lock) == 0) {
        // The lock is on what was opened; another program may have renamed a
        // new file to the name meanwhile, whose lock this is not.
        struct stat named {};
        // Device and inode together identify a file. If they differ, the loop opens the name
        // afresh, and a name that is gone then ends as no_such_file_or_directory.
        if (::stat(file.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
          MarkHolder(handle);
          return {};
        }
        ::close(handle);
        continue;
      }
      const int error = errno;
      // Either EAGAIN or EACCES may report a lock that someone else holds.
      if (error != EAGAIN && error != EACCES && error != EINTR) {
        ::close(handle);
        handle = -1;
        return {error, std::generic_category()};
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        // Must come before the close, since the question goes through this handle.
        holder = DescribeHolder(handle);
        ::close(handle);
        handle = -1;
        return std::make_error_code(std::errc::resource_unavailable_try_again);
      }
      ::close(handle);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#else
    return FileSystem::lockFile(file, waitMs, handle, holder);
#endif
  }

  std::error_code unlockFolder(Handle handle) override {
    // Closing the only descriptor of the lock releases it.
    return close(handle);
  }

  // May give fewer bytes than asked for. With no error and a `size` above 0, a `got` of 0 is the
  // end of the file.
  std::error_code read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override {
    ssize_t n;
    do {
      n = ::read(handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    got = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? LastError() : std::error_code{};
  }

  // Not repeated after EINTR, unlike read and write: the number may already belong to a file that
  // another thread opened.
  std::error_code close(Handle handle) override {
    // A close interrupted by a signal has still released the descriptor.
    if (::close(handle) != 0 && errno != EINTR) return LastError();
    return {};
  }

  // Does by path what removeIn does in an open folder, with the same rules for absent entries,
  // links and folders.
  std::error_code removeEntry(const std::filesystem::path& entry) override {
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0) return errno == ENOENT ? std::error_code{} : LastError();
    const int result = S_ISDIR(info.st_mode) ? ::rmdir(entry.c_str()) : ::unlink(entry.c_str());
    if (result != 0 && errno != ENOENT) return LastError();
    return {};
  }

  std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) override {
    do {
      handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? LastError() : std::error_code{};
  }

  // May take only part of the data; the caller goes on from `written`, as Fill in whole_file.cpp
  // does.
  std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    ssize_t n;
    do {
      n = ::write(handle, data, size);
    } while (n < 0 && errno == EINTR);
    written = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? LastError() : std::error_code{};
  }

  std::error_code syncFile(Handle handle) override {
    int result;
    do {
      result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    return result != 0 ? LastError() : std::error_code{};
  }

  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return std::rename(from.c_str(), to.c_str()) != 0 ? LastError() : std::error_code{};
  }

  // Makes new and renamed entries last through a crash, since flushing a file does not flush its
  // name in the folder.
  std::error_code syncFolder(const std::filesystem::path& folder) override {
    int handle;
    do {
      handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return LastError();
    std::error_code error = syncFile(handle);
    const std::error_code closeError = close(handle);
    // The handle is closed either way, and an error of the flush goes before one of the close.
    return error ? error : closeError;
  }
};

}  // namespace

// Built at the first call, which is thread-safe for a local static. Callers share the object and
// must not delete it.
FileSystem& PosixFiles() {
  static PosixFileSystem system;
  return system;
}

}  // namespace kvt
