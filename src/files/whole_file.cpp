#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/random.h>  // getentropy, where the browser build has it
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

#include "files/stale_entry.h"

namespace kvt {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what, const std::error_code& error) {
  throw FileError(file, what + ": " + error.message(), error);
}

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& why) {
  throw FileError(file, why + "; nothing was written");
}

// A random number from the system (getentropy: std::random_device asks the
// processor first, 15 us in a virtual machine); the time if it has none.
unsigned RandomSalt() {
  unsigned salt = 0;
  if (::getentropy(&salt, sizeof salt) == 0) return salt;
  return static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The process's number, a random number drawn once (a process that gets an
// old one's number meets none of its names) and a count of this process's
// writes: a name no other write uses, without opening the random device for
// each file.
std::string UniqueTemporaryName(const std::string& name) {
  static const unsigned salt = RandomSalt();
  static std::atomic<unsigned> count{0};
  return "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(salt) + "-" +
         std::to_string(count.fetch_add(1)) + ".part";
}

// Removes what writes of `name` (empty: of any name) by processes that no
// longer run left beside it (killed while they wrote): their new content,
// and the old content an earlier version of this writer set aside. This
// user's regular files alone.
void RemoveStaleTemporaries(FileSystem& files, FileSystem::Handle folder, const std::filesystem::path& path,
                            const std::string& name) {
  std::vector<std::string> names;
  if (files.listFolder(path, names)) return;
  for (const std::string& entry : names) {
    // ".NAME.PID-SALT-COUNT.part", or with ".old" after it.
    std::string_view rest(entry);
    if (!rest.starts_with(".")) continue;
    if (rest.ends_with(".part.old")) {
      rest.remove_suffix(std::string_view(".part.old").size());
    } else if (rest.ends_with(".part")) {
      rest.remove_suffix(std::string_view(".part").size());
    } else {
      continue;
    }
    const std::size_t dot = rest.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) continue;
    if (!name.empty() && rest.substr(1, dot - 1) != name) continue;
    const std::string_view writer = rest.substr(dot + 1);
    if (!LeftByEndedProcess(files, writer.substr(0, writer.find('-')))) continue;
    FileInfo info;
    bool present = false;
    if (files.entryInfo(folder, entry, info, present) || !present) continue;
    if (info.kind == FileInfo::Kind::Regular && files.ownedByThisUser(info)) files.removeIn(folder, entry);
  }
}

// The open folder of one write; closed (its error passed over: nothing
// written depends on it) on the way out.
struct OpenFolder {
  FileSystem& files;
  FileSystem::Handle handle = -1;
  void Close() {
    try {
      if (handle >= 0) files.close(std::exchange(handle, -1));
    } catch (...) {  // a test's simulated death on the way out: all is done by then
    }
  }
  ~OpenFolder() { Close(); }
};

void OpenChecked(FileSystem& files, const std::filesystem::path& folder, const std::filesystem::path& file,
                 OpenFolder& open) {
  if (const std::error_code error = files.openFolder(folder, open.handle)) {
    open.handle = -1;
    if (error == std::errc::operation_not_permitted) {
      Refuse(file, "its folder " + folder.string() +
                       " is another user's (or a link another user made) in a shared folder; it is not written into");
    }
    Fail(file, "cannot open its folder " + folder.string(), error);
  }
}

// Writes, flushes (when durable), tells and closes the new file; on failure
// closes it and passes the error on.
FileInfo Fill(FileSystem& files, FileSystem::Handle handle, const std::filesystem::path& file, std::string_view content,
              const FileInfo* keep, Durability durability) {
  std::error_code error;
  std::string step;
  if (keep != nullptr) {
    error = files.copyOwnerAndMode(handle, *keep);
    step = "cannot keep its mode and owner";
  }
  while (!error && !content.empty()) {
    std::size_t done = 0;
    error = files.write(handle, content.data(), content.size(), done);
    if (!error && done == 0) error = std::make_error_code(std::errc::io_error);
    if (error) {
      step = "cannot be written";
      break;
    }
    content.remove_prefix(done);
  }
  if (!error && durability == Durability::Durable) {
    error = files.syncFile(handle);
    step = "cannot be flushed to disk";
  }
  FileInfo written;
  if (!error) {
    error = files.fileInfo(handle, written);
    step = "cannot tell what was written";
  }
  const std::error_code closeError = files.close(handle);
  if (!error && closeError) {
    error = closeError;
    step = "cannot be written";
  }
  if (error) Fail(file, step, error);
  return written;
}

// As the system does: a chain of more links than this is taken for a loop.
constexpr int kMostLinks = 40;

// Where a write of `file` lands: its folder opened into `open`, the entry
// checked, this user's own links followed one at a time.
struct Placement {
  std::filesystem::path file;
  std::filesystem::path folder;
  std::string name;
  FileInfo present;
  bool exists = false;
};

Placement Place(FileSystem& files, const std::filesystem::path& file, OpenFolder& open, int depth) {
  Placement at;
  at.file = file;
  at.name = file.filename().string();
  if (at.name.empty() || at.name == "." || at.name == "..") Refuse(file, "names no file");
  at.folder = FolderOf(file);
  OpenChecked(files, at.folder, file, open);
  if (const std::error_code error = files.entryInfo(open.handle, at.name, at.present, at.exists)) {
    Fail(file, "cannot be examined", error);
  }
  if (at.exists && at.present.kind == FileInfo::Kind::Link) {
    if (!files.ownedByThisUser(at.present)) {
      Refuse(file, "is a symbolic link another user made; it is not followed");
    }
    std::string leadsTo;
    if (const std::error_code error = files.readLinkIn(open.handle, at.name, leadsTo)) {
      Fail(file, "cannot follow its link", error);
    }
    if (depth >= kMostLinks) Refuse(file, "is a symbolic link in a chain too long to follow");
    const std::filesystem::path next =
        std::filesystem::path(leadsTo).is_absolute() ? std::filesystem::path(leadsTo) : at.folder / leadsTo;
    open.Close();
    return Place(files, next, open, depth + 1);
  }
  if (depth > 0 && !at.exists) Refuse(file, "is where a symbolic link leads, but no file is there");
  if (at.exists && at.present.kind != FileInfo::Kind::Regular) {
    Refuse(file, std::string("is ") + KindName(at.present.kind) + ", not a file that may be replaced");
  }
  return at;
}

// New content written beside its file, waiting for the rename.
struct Staged {
  Placement at;
  std::string temporary;
  FileInfo written;
};

// Checks the place, writes the content to a new file beside it (flushed when
// durable) and leaves `open` open on its folder for Land. Throws FileError;
// nothing is left then.
Staged Stage(FileSystem& files, const std::filesystem::path& file, std::string_view content,
             const WholeFileOptions& options, OpenFolder& open) {
  Staged staged{Place(files, file, open, 0), {}, {}};
  const Placement& at = staged.at;
  if (options.temporaryName.empty()) RemoveStaleTemporaries(files, open.handle, at.folder, at.name);
  staged.temporary = options.temporaryName.empty() ? UniqueTemporaryName(at.name) : options.temporaryName;
  const std::string& temporary = staged.temporary;
  const std::filesystem::path temporaryPath = at.folder / temporary;
  if (!options.temporaryName.empty()) {
    if (const std::error_code error = files.removeIn(open.handle, temporary)) {
      Fail(temporaryPath, "cannot remove the old one", error);
    }
  }
  FileSystem::Handle handle = -1;
  if (const std::error_code error = files.createIn(open.handle, temporary, handle)) {
    Fail(at.file, "cannot be created beside as " + temporary, error);
  }
  const FileInfo* keep = options.keep != nullptr ? options.keep : (at.exists ? &at.present : nullptr);
  try {
    staged.written = Fill(files, handle, at.file, content, keep, options.durability);
    if (options.beforeRename) options.beforeRename(temporaryPath);
  } catch (...) {
    files.removeIn(open.handle, temporary);
    throw;
  }
  return staged;
}

// Renames the staged file into place. One rename, whatever the durability:
// at every moment the name holds the old file or the new one, and nothing
// is left beside.
void Land(FileSystem& files, const Staged& staged, FileSystem::Handle folder, Durability durability) {
  if (const std::error_code error = files.renameIn(folder, staged.temporary, staged.at.name)) {
    files.removeIn(folder, staged.temporary);
    Fail(staged.at.file, "cannot be put in place", error);
  }
  if (durability == Durability::Durable) {
    if (const std::error_code error = files.syncFolder(staged.at.folder)) {
      Fail(staged.at.file, "was replaced, but its folder cannot be flushed to disk", error);
    }
  }
}

FileInfo WriteAt(FileSystem& files, const std::filesystem::path& file, std::string_view content,
                 const WholeFileOptions& options) {
  OpenFolder open{files};
  const Staged staged = Stage(files, file, content, options, open);
  Land(files, staged, open.handle, options.durability);
  return staged.written;
}

}  // namespace

void RemoveStaleWrites(FileSystem& files, const std::filesystem::path& folder) {
  OpenFolder open{files};
  if (files.openFolder(folder, open.handle)) {
    open.handle = -1;
    return;
  }
  RemoveStaleTemporaries(files, open.handle, folder, "");
}

std::string WriteBeside(FileSystem& files, const std::filesystem::path& folder, const std::string& name,
                        std::string_view content, Durability durability) {
  const std::filesystem::path file = folder / name;
  OpenFolder open{files};
  OpenChecked(files, folder, file, open);
  const std::string temporary = UniqueTemporaryName(name);
  FileSystem::Handle handle = -1;
  if (const std::error_code error = files.createIn(open.handle, temporary, handle)) {
    Fail(file, "cannot be created beside as " + temporary, error);
  }
  try {
    Fill(files, handle, file, content, nullptr, durability);
  } catch (...) {
    files.removeIn(open.handle, temporary);
    throw;
  }
  return temporary;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

const char* KindName(FileInfo::Kind kind) {
  switch (kind) {
    case FileInfo::Kind::Regular: return "a file";
    case FileInfo::Kind::Folder: return "a folder";
    case FileInfo::Kind::Fifo: return "a FIFO (named pipe)";
    case FileInfo::Kind::Device: return "a device";
    case FileInfo::Kind::Socket: return "a socket";
    case FileInfo::Kind::Link: return "a symbolic link";
    default: return "a special file";
  }
}

FileInfo WriteWholeFile(FileSystem& files, const std::filesystem::path& file, std::string_view content,
                        const WholeFileOptions& options) {
  return WriteAt(files, file, content, options);
}

void WriteWholeFile(const std::filesystem::path& file, std::string_view content, Durability durability) {
  WholeFileOptions options;
  options.durability = durability;
  WriteWholeFile(PosixFiles(), file, content, options);
}

void WriteWholeFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& fill,
                    Durability durability) {
  WholeFileWriter writer(file, durability);
  fill(writer.stream());
  writer.Commit();
}

// What a WholeFileWriter has written beside its file, until Commit.
struct WholeFileWriter::Pending {
  OpenFolder open{PosixFiles()};
  Staged staged;
};

WholeFileWriter::WholeFileWriter(std::filesystem::path file, Durability durability)
    : file_(std::move(file)), durability_(durability) {
  // A target that will be refused is refused now, before the caller does
  // anything that the file was to go with.
  OpenFolder open{PosixFiles()};
  Place(PosixFiles(), file_, open, 0);
  open.Close();
  out_ = ::open_memstream(&buffer_, &size_);
  if (out_ == nullptr) Fail(file_, "cannot be written", {errno, std::generic_category()});
}

WholeFileWriter::~WholeFileWriter() {
  if (out_ != nullptr) std::fclose(out_);
  std::free(buffer_);
  if (pending_) PosixFiles().removeIn(pending_->open.handle, pending_->staged.temporary);
}

void WholeFileWriter::Stage() {
  if (pending_) return;
  const bool failed = std::ferror(out_) != 0;
  const int closed = std::fclose(std::exchange(out_, nullptr));
  if (failed || closed != 0) Fail(file_, "cannot be written", std::make_error_code(std::errc::not_enough_memory));
  auto pending = std::make_unique<Pending>();
  WholeFileOptions options;
  options.durability = durability_;
  pending->staged = kvt::Stage(PosixFiles(), file_, std::string_view(buffer_, size_), options, pending->open);
  pending_ = std::move(pending);
}

void WholeFileWriter::Commit() {
  Stage();
  const std::unique_ptr<Pending> pending = std::move(pending_);
  Land(PosixFiles(), pending->staged, pending->open.handle, durability_);
}

void FlushFolder(const std::filesystem::path& folder) {
  if (const std::error_code error = PosixFiles().syncFolder(folder)) Fail(folder, "cannot be flushed to disk", error);
}

void FlushFiles(const std::vector<std::filesystem::path>& files) {
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& file : files) {
    int handle;
    do {
      handle = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) Fail(file, "cannot be flushed to disk", {errno, std::generic_category()});
    int result;
    do {
      result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    const int error = errno;
    ::close(handle);
    if (result != 0) Fail(file, "cannot be flushed to disk", {error, std::generic_category()});
    const std::filesystem::path folder = FolderOf(file);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::filesystem::path& folder : folders) FlushFolder(folder);
}

}  // namespace kvt
