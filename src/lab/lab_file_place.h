// Where a lab file lies, checked before SQLite opens anything there: the
// same care as for KVT.DAT, and the files SQLite keeps beside it.
#pragma once

#include <filesystem>
#include <string>

namespace kvt {

struct LabFilePlace {
  // The file itself, at the end of this user's links.
  std::filesystem::path file;
  bool exists = false;
  // Whether this process may write the file and make files beside it (the
  // write-ahead log's index needs that even to read).
  bool writable = false;
  // Whether a write-ahead log with content lies beside it.
  bool hasLog = false;
};

// Throws LabFileError naming `shownAs` (ending "; nothing was written") for
// a symbolic link another user planted in a shared folder or that leads
// nowhere, a folder another user made (or linked) in a shared folder, a
// lab file that is no regular file, and a side file (-wal, -shm, -journal)
// that is no regular file of this user or of the lab file's owner (a FIFO
// there would hang SQLite, a planted log would be read as the lab's).
LabFilePlace PlaceLabFile(const std::filesystem::path& path, const std::string& shownAs);

// The file's side files, one by one; throws as PlaceLabFile.
void CheckSideFiles(const std::filesystem::path& file, const std::string& shownAs);

// Removes what processes that no longer run left of new lab files beside
// `file` (FILE.new-PID and its side files, after a kill during creation).
void RemoveStaleNewLabFiles(const std::filesystem::path& file);

// The name a new lab file is made under by this process, beside `file`.
std::string NewLabFileName(const std::filesystem::path& file);

}  // namespace kvt
