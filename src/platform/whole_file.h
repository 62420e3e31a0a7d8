// A file written whole or not at all, and never through something another
// user put in its way. Every file the program writes besides the data file
// (snapshots, report pictures and texts, answer keys, class folders) goes
// through here; the data file takes the same steps through the store.
//
// The target must be a regular file or not be there; a symbolic link to a
// regular file is followed (the file it leads to is replaced, the link kept),
// except a link in a shared sticky folder (/tmp) that neither this user nor
// the folder's owner made. A folder, device, FIFO or socket (or a link to one,
// or to nothing) is refused, so /dev/null or /dev/full is never replaced.
//
// The content goes to a temporary file beside the target, created
// exclusively under a name no other process uses (a link planted at that
// name is never followed), flushed to the disk, then renamed over the target
// and the folder flushed. A failing step removes the temporary file. A target
// that existed keeps its permission bits.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace kvt {

// Flush::Later leaves flushing to the caller, who writes many files and
// flushes them all at once (FlushFileSystem) before they count. The file is
// renamed unflushed: only for files in a folder nobody looks at until the
// flush (a class is built in one, then renamed into place).
enum class Flush { Now, Later };

class WholeFileWriter {
 public:
  // Checks the target and creates the temporary file. Throws
  // std::runtime_error naming `file` when it cannot.
  explicit WholeFileWriter(std::filesystem::path file, Flush flush = Flush::Now);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Where the content goes.
  std::FILE* stream() { return out_; }
  // Puts the written content in place. Throws std::runtime_error naming the
  // file when a step fails; the target is then as it was.
  void Commit();

 private:
  std::filesystem::path file_;     // as the caller named it
  std::filesystem::path target_;   // where its links lead
  std::filesystem::path partial_;  // the temporary file
  Flush flush_;
  std::FILE* out_ = nullptr;
  bool committed_ = false;
};

// `fill` writes the content into the open file and throws std::runtime_error
// on failure. Throws std::runtime_error naming `file` when it cannot be written.
void WriteWholeFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& fill,
                    Flush flush = Flush::Now);
void WriteWholeFile(const std::filesystem::path& file, const std::string& content, Flush flush = Flush::Now);

// Forces what was written on the file system that holds `folder` to the disk,
// in one step for any number of files. Throws std::runtime_error.
void FlushFileSystem(const std::filesystem::path& folder);
// Forces a folder's entries (renames in it) to the disk. Throws std::runtime_error.
void FlushFolder(const std::filesystem::path& folder);

// Why `entry` must not be written through or replaced ("" when it may): a
// link another user planted in a shared folder, a link to nothing, or
// something other than a regular file. `entry` that is not there may be.
std::string RefusalToReplace(const std::filesystem::path& entry);

}  // namespace kvt
