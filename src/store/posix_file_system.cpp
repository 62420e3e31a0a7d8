/*
 * Carries out the FileSystem operations with POSIX calls and reports failure as a std::error_code
 * made from errno, an empty one meaning success. Handles are plain file descriptors, which the
 * caller passes on to read, write and syncFile and must give back to close. Opening, reading,
 * writing and syncing start again when a signal interrupts them; close does not. The class holds
 * no state, so one shared instance is enough.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "store/file_system.h"

namespace kvt {

namespace {

// Call it straight after the failed call, before another one can overwrite errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

class PosixFileSystem final : public FileSystem {
 public:
  std::error_code openForReading(const std::filesystem::path& file, Handle& handle) override {
    do {
      handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? LastError() : std::error_code{};
  }

  std::error_code read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override {
    ssize_t n;
    do {
      n = ::read(handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    // May be less than size; 0 without an error is the end of the file.
    got = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? LastError() : std::error_code{};
  }

  std::error_code close(Handle handle) override {
    // A close interrupted by a signal has still released the descriptor.
    if (::close(handle) != 0 && errno != EINTR) return LastError();
    return {};
  }

  std::error_code removeEntry(const std::filesystem::path& entry) override {
    struct stat info {};
    // lstat looks at a symbolic link itself, so the link is removed and not its target. An entry
    // already gone, even between the two calls, counts as removed.
    if (::lstat(entry.c_str(), &info) != 0) return errno == ENOENT ? std::error_code{} : LastError();
    const int result = S_ISDIR(info.st_mode) ? ::rmdir(entry.c_str()) : ::unlink(entry.c_str());
    if (result != 0 && errno != ENOENT) return LastError();
    return {};
  }

  std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) override {
    do {
      // O_EXCL fails with EEXIST when the name is taken, even by a dangling link.
      handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? LastError() : std::error_code{};
  }

  std::error_code write(Handle handle, const char* data, std::size_t size,
                        std::size_t& written) override {
    ssize_t n;
    do {
      n = ::write(handle, data, size);
    } while (n < 0 && errno == EINTR);
    // A short write is no error: the caller must go on from here.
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

  std::error_code rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    return std::rename(from.c_str(), to.c_str()) != 0 ? LastError() : std::error_code{};
  }

  std::error_code syncFolder(const std::filesystem::path& folder) override {
    int handle;
    do {
      handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return LastError();
    std::error_code error = syncFile(handle);
    const std::error_code closeError = close(handle);
    // The folder is closed even after a failed sync, whose error comes first.
    return error ? error : closeError;
  }
};

}  // namespace

FileSystem& PosixFiles() {
  static PosixFileSystem system;
  return system;
}

}  // namespace kvt
