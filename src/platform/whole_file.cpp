/*
 * Replaces files by way of a temporary neighbour that is renamed over the target at the end.
 * RefusalToReplace decides from lstat and stat whether an entry may be replaced; CheckedTarget
 * turns its answer into an exception or resolves the link. The WholeFileWriter constructor then
 * creates the temporary file, the caller fills the stream, and Commit flushes, closes and renames.
 * Until the rename succeeds the destructor deletes the temporary file, so leaving early by an
 * exception gives the write up. Both WriteWholeFile functions run that sequence in one call.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace kvt {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what, int error) {
  throw std::runtime_error(file.string() + ": " + what + ": " + std::strerror(error));
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  // A bare name such as "a.txt" has an empty parent path, which stat and open would refuse.
  const std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// A link in a folder everyone may write that keeps others' entries (sticky,
// as /tmp), made by neither this user nor the folder's owner.
bool PlantedLink(const std::filesystem::path& link, const struct stat& linkInfo) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  // Both bits are needed: mode 1777 counts as shared, while 0777 without the sticky bit does not.
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folder.st_uid;
}

const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// The file `file` leads to, checked; `mode` gets its permission bits (0 when
// it is not there yet).
std::filesystem::path CheckedTarget(const std::filesystem::path& file, mode_t& mode) {
  mode = 0;
  if (const std::string refusal = RefusalToReplace(file); !refusal.empty()) {
    throw std::runtime_error(file.string() + ": " + refusal + "; nothing was written");
  }
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return file;  // not there: RefusalToReplace had nothing against it
  std::filesystem::path target = file;
  if (S_ISLNK(st.st_mode)) {
    // With a null buffer realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(file.c_str(), nullptr), &std::free);
    if (!resolved || ::stat(resolved.get(), &st) != 0) Fail(file, "cannot follow its link", errno);
    target = resolved.get();
  }
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
  mode = st.st_mode & 07777;
  return target;
}

int CreateExclusively(const std::filesystem::path& target, std::filesystem::path& partial) {
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    partial = target;
    // Appending to the whole path keeps the temporary file in the target's folder, so the later
    // rename stays within one folder. The name looks like "a.txt.4711-98765.part".
    partial += "." + std::to_string(::getpid()) + "-" + std::to_string(random()) + ".part";
    int handle;
    do {
      handle = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle >= 0) return handle;
    // A name already taken is retried with a new random number, up to 101 tries; another error
    // ends the loop at once.
    if (errno != EEXIST || attempt == 100) Fail(target, "cannot be created", errno);
  }
}

int SyncHandle(int handle) {
  int result;
  do {
    result = ::fsync(handle);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

std::string RefusalToReplace(const std::filesystem::path& entry) {
  struct stat st {};
  if (::lstat(entry.c_str(), &st) != 0)
    return errno == ENOENT ? "" : std::string("cannot be examined: ") + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) {
    // Tested before the link is followed, so a planted link is reported as such even when it leads
    // nowhere.
    if (PlantedLink(entry, st)) return "is a symbolic link another user made in a shared folder; it is not followed";
    struct stat target {};
    if (::stat(entry.c_str(), &target) != 0) return "is a symbolic link that leads to no file";
    // From here the type test judges what the link leads to.
    st = target;
  }
  if (!S_ISREG(st.st_mode)) return std::string("is ") + KindName(st.st_mode) + ", not a file that may be replaced";
  return "";
}

WholeFileWriter::WholeFileWriter(std::filesystem::path file, Flush flush) : file_(std::move(file)), flush_(flush) {
  mode_t mode = 0;
  target_ = CheckedTarget(file_, mode);
  const int handle = CreateExclusively(target_, partial_);
  // The umask may have removed bits when the file was opened, so an existing target's mode is set
  // explicitly. Mode 0 means there is none to carry over.
  if (mode != 0 && ::fchmod(handle, mode) != 0) {
    // The destructor does not run when a constructor throws, so the clean-up is done here; errno
    // is saved first because close and unlink may change it.
    const int error = errno;
    ::close(handle);
    ::unlink(partial_.c_str());
    Fail(file_, "cannot keep its permissions", error);
  }
  out_ = ::fdopen(handle, "wb");
  if (out_ == nullptr) {
    const int error = errno;
    ::close(handle);
    ::unlink(partial_.c_str());
    Fail(file_, "cannot be written", error);
  }
}

WholeFileWriter::~WholeFileWriter() {
  if (out_ != nullptr) std::fclose(out_);
  if (!committed_) ::unlink(partial_.c_str());
}

void WholeFileWriter::Commit() {
  // A write that failed before left its cause in errno.
  const int earlier = std::ferror(out_) != 0 ? errno : 0;
  // Cleared so that a value found after the flush belongs to the flush; otherwise the earlier
  // cause is reported.
  errno = 0;
  bool failed = std::fflush(out_) != 0 || std::ferror(out_) != 0;
  int error = errno != 0 ? errno : earlier;
  // fsync sees just what has reached the kernel, so it must follow fflush.
  if (!failed && flush_ == Flush::Now && SyncHandle(::fileno(out_)) != 0) {
    failed = true;
    error = errno;
  }
  // out_ becomes null before the close, so the destructor does not close the stream again even if
  // fclose fails.
  const int closed = std::fclose(std::exchange(out_, nullptr));
  if (!failed && closed != 0) {
    failed = true;
    error = errno;
  }
  if (failed) Fail(file_, "cannot be written", error != 0 ? error : EIO);
  if (std::rename(partial_.c_str(), target_.c_str()) != 0) Fail(file_, "cannot be written", errno);
  // The temporary name is gone after the rename, so the destructor has nothing left to unlink.
  committed_ = true;
  if (flush_ == Flush::Now) FlushFolder(FolderOf(target_));
}

void WriteWholeFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& fill, Flush flush) {
  WholeFileWriter writer(file, flush);
  // If fill throws, Commit is not reached and the writer's destructor removes the temporary file.
  fill(writer.stream());
  writer.Commit();
}

void WriteWholeFile(const std::filesystem::path& file, const std::string& content, Flush flush) {
  WriteWholeFile(
      file,
      [&](std::FILE* out) {
        // The cause of a short write is known only now (a full disk, a size limit).
        if (std::fwrite(content.data(), 1, content.size(), out) != content.size()) {
          Fail(file, "cannot be written", errno != 0 ? errno : EIO);
        }
      },
      flush);
}

void FlushFolder(const std::filesystem::path& folder) {
  int handle;
  do {
    handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) Fail(folder, "cannot be flushed to disk", errno);
  const int result = SyncHandle(handle);
  // Saved before close, which may overwrite it.
  const int error = errno;
  ::close(handle);
  if (result != 0) Fail(folder, "cannot be flushed to disk", error);
}

void FlushFileSystem(const std::filesystem::path& folder) {
  int handle;
  do {
    handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) Fail(folder, "cannot be flushed to disk", errno);
#if defined(__linux__)
  // syncfs flushes the one file system that holds the folder; sync, used elsewhere, covers them
  // all and returns no result to test.
  const int result = ::syncfs(handle);
#else
  ::sync();
  const int result = 0;
#endif
  const int error = errno;
  ::close(handle);
  if (result != 0) Fail(folder, "cannot be flushed to disk", error);
}

}  // namespace kvt
