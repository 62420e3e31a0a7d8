// The one way the program writes a file: whole or not at all, and never
// through something another user put in its way. The data file, the lab
// file's companions, answer keys, classes, reports, pictures and snapshots
// all go through here.
//
// The folder is opened first and every later step is taken relative to it
// (a link or folder of another user in a shared sticky folder such as /tmp
// is refused). The target must be a regular file or not be there; a link
// there is followed only when this user made it (the file it leads to is
// replaced, the link kept); a link of anybody else, a folder, a device, a
// FIFO or a socket is refused, so /dev/null or /dev/full is never replaced.
//
// The content goes to a new file beside the target, created exclusively
// without following links, then renamed over the target in one step. A
// failing step removes the new file; the target is then as it was. What a
// killed write of the same name left beside it (its process no longer runs)
// goes with the next write. A target that existed keeps its permission bits
// (and owner, where this process may set it).
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"
#include "files/file_system.h"

namespace kvt {

// How a file must survive a crash of the machine:
//   Durable: the file and its folder are flushed to the disk before the
//     write counts. For what a user would lose: KVT.DAT, the lab file's
//     companions, answer keys, class files.
//   Scratch: written whole and renamed, nothing flushed; the caller flushes
//     the files it wrote once at the end of the command (FlushFiles) or not
//     at all. For what a run can make again: snapshots, pictures, reports,
//     and a class built in a folder nobody reads until it is renamed.
enum class Durability { Durable, Scratch };

struct WholeFileOptions {
  Durability durability = Durability::Durable;
  // The new file's name in the target's folder; empty: a name of this call
  // alone. A given name is removed first (a link there is never followed).
  std::string temporaryName;
  // The mode and owner the new file takes; null: those of the replaced file.
  const FileInfo* keep = nullptr;
  // Called with the new file's path once it is written, just before the
  // rename (the data file locks it there). Throws to stop the write.
  std::function<void(const std::filesystem::path& temporary)> beforeRename;
};

// Makes `file` hold exactly `content`. Returns what was written (its
// identity on the disk). Throws FileError naming `file`; nothing was
// written then.
FileInfo WriteWholeFile(FileSystem& files, const std::filesystem::path& file, std::string_view content,
                        const WholeFileOptions& options);

// Writes `content` whole to a new hidden file in `folder`, beside the entry
// `name` (whatever that is: nothing is followed), for the caller to rename
// over it later; returns the new file's name. Throws FileError naming
// folder/name; nothing is left then.
std::string WriteBeside(FileSystem& files, const std::filesystem::path& folder, const std::string& name,
                        std::string_view content, Durability durability);

// Removes the new files that killed writes (of processes that no longer
// run) left in `folder`, of any name; this user's alone.
void RemoveStaleWrites(FileSystem& files, const std::filesystem::path& folder);

// The same on the operating system's files.
void WriteWholeFile(const std::filesystem::path& file, std::string_view content,
                    Durability durability = Durability::Durable);
// `fill` writes the content into the stream and throws std::runtime_error
// on failure.
void WriteWholeFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& fill,
                    Durability durability = Durability::Durable);

// A file whose content is written first and put in place later, or never
// (an answer key that lands only once its material is in the data file).
class WholeFileWriter {
 public:
  explicit WholeFileWriter(std::filesystem::path file, Durability durability = Durability::Durable);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Where the content goes (kept in memory until Stage or Commit).
  std::FILE* stream() { return out_; }
  // Writes the content to a new file beside the target (flushed when
  // durable), so that Commit is left only the rename: a full disk shows
  // here, before the caller writes what the file goes with. Throws
  // FileError naming the file; nothing is left then. Without a Commit the
  // new file goes again.
  void Stage();
  // Puts the content in place (staging it first where Stage was not
  // called). Throws FileError naming the file; the target is then as it was.
  void Commit();

 private:
  struct Pending;

  std::filesystem::path file_;
  Durability durability_;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* out_ = nullptr;
  std::unique_ptr<Pending> pending_;
};

// Forces the files to the disk, then each of their folders once (the
// renames in it): only what this command wrote, never the whole file
// system with other programs' writes. Throws FileError naming the first
// file or folder that cannot be flushed.
void FlushFiles(const std::vector<std::filesystem::path>& files);
// Forces a folder's entries (renames in it) to the disk. Throws FileError.
void FlushFolder(const std::filesystem::path& folder);

// The folder a file lies in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

// "a folder", "a FIFO (named pipe)", ... for messages.
const char* KindName(FileInfo::Kind kind);

}  // namespace kvt
