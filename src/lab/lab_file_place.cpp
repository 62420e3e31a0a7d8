/*
 * Finds the file a lab path really leads to and refuses doubtful places before a database is
 * opened there. PlaceLabFile walks symbolic links one step at a time, checks the folder at each
 * step, then the side files, and returns what it learned. CheckSideFiles repeats only that last
 * check. Refusals are thrown as LabFileError, while RemoveStaleNewLabFiles gives up silently. It
 * recognises leftovers by the pattern NewLabFileName builds, so the two must change together.
 */
#include "lab/lab_file_place.h"

#include <unistd.h>

#include <string_view>
#include <system_error>
#include <vector>

#include "files/file_system.h"
#include "files/stale_entry.h"
#include "files/whole_file.h"
#include "lab/lab_file.h"
#include "model/translation.h"

namespace kvt {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNothingWritten = "; nothing was written";
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

[[noreturn]] void Refuse(const std::string& shownAs, const std::string& why) {
  throw LabFileError(shownAs + ": " + why + kNothingWritten);
}

// Closes its handle on every way out, including a throw from Refuse and each round of the link
// loop; -1 means nothing was opened. Pass it by reference, since a copy would close the same
// handle twice.
struct Folder {
  FileSystem& files;
  FileSystem::Handle handle = -1;
  ~Folder() {
    if (handle >= 0) files.close(handle);
  }
};

void OpenFolder(const fs::path& file, const std::string& shownAs, Folder& folder) {
  const std::error_code error = folder.files.openFolder(FolderOf(file), folder.handle);
  if (error == std::errc::operation_not_permitted) {
    Refuse(shownAs, "lies in a folder another user made (or linked) in a shared folder; it is not opened");
  }
  if (error) Refuse(shownAs, "its folder cannot be opened (" + error.message() + ")");
}

// `lab` is null when the lab file does not exist yet; then only side files of this user are
// accepted. A missing side file is fine, and an empty -wal leaves hasLog false.
void CheckSides(Folder& folder, const fs::path& file, const FileInfo* lab, const std::string& shownAs, bool& hasLog) {
  hasLog = false;
  for (const char* suffix : kSideSuffixes) {
    const std::string name = file.filename().string() + suffix;
    FileInfo side;
    bool present = false;
    if (const std::error_code error = folder.files.entryInfo(folder.handle, name, side, present)) {
      Refuse(shownAs, name + " beside it cannot be examined (" + error.message() + ")");
    }
    if (!present) continue;
    if (side.kind != FileInfo::Kind::Regular) {
      Refuse(shownAs, std::string("beside it, ") + name + " is " + KindName(side.kind) +
                          ", not the lab file's own; remove it and try again");
    }
    const bool owners = folder.files.ownedByThisUser(side) || (lab != nullptr && side.owner == lab->owner);
    if (!owners) {
      Refuse(shownAs,
             std::string("beside it, ") + name + " belongs to another user than the lab file; remove it and try again");
    }
    if (std::string_view(suffix) == "-wal" && side.size > 0) hasLog = true;
  }
}

}  // namespace

// A bare name without its folder; the process id keeps two processes that create the same lab file
// apart.
std::string NewLabFileName(const fs::path& file) {
  return file.filename().string() + ".new-" + std::to_string(::getpid());
}

LabFilePlace PlaceLabFile(const fs::path& path, const std::string& shownAs) {
  FileSystem& files = PosixFiles();
  LabFilePlace place;
  fs::path target = path;
  // `links` counts the links already followed: 40 are, the 41st is refused, so links that point at
  // each other end here.
  for (int links = 0;; ++links) {
    Folder folder{files};
    OpenFolder(target, shownAs, folder);
    const std::string name = target.filename().string();
    // A path ending in a slash has an empty filename and stops here.
    if (name.empty() || name == "." || name == "..") Refuse(shownAs, "names no file");
    FileInfo entry;
    bool present = false;
    if (const std::error_code error = files.entryInfo(folder.handle, name, entry, present)) {
      Refuse(shownAs, "cannot be examined (" + error.message() + ")");
    }
    if (present && entry.kind == FileInfo::Kind::Link) {
      // As the data file: a link is followed unless another user planted it
      // in a shared folder; one link at a time, each checked so.
      fs::path next;
      // Only the error matters here; the step itself uses the link's own text, so that the next
      // round checks the folder it leads into.
      const std::error_code error = files.resolveLinks(target, next);
      if (error == std::errc::operation_not_permitted) {
        Refuse(shownAs, "is a symbolic link another user made in a shared folder; it is not followed");
      }
      std::string leadsTo;
      if (error || files.readLinkIn(folder.handle, name, leadsTo) || links >= 40) {
        Refuse(shownAs, "is a symbolic link that leads to no file");
      }
      // A relative link counts from the folder the link lies in, not from the working directory.
      target = fs::path(leadsTo).is_absolute() ? fs::path(leadsTo) : FolderOf(target) / leadsTo;
      continue;
    }
    // A missing file is allowed only when the path was no link, as the place for a new lab file.
    if (links > 0 && !present) Refuse(shownAs, "is a symbolic link that leads to no file");
    if (present && entry.kind == FileInfo::Kind::Folder)
      throw LabFileError(Tr("{}: is a folder, not a lab file", shownAs));
    if (present && entry.kind != FileInfo::Kind::Regular) {
      throw LabFileError(shownAs + ": is " + KindName(entry.kind) + ", not a lab file");
    }
    place.file = target;
    place.exists = present;
    // Looks beside the file at the end of the links, not beside the link that was named.
    CheckSides(folder, target, present ? &entry : nullptr, shownAs, place.hasLog);
    const fs::path folderPath = FolderOf(target);
    // For a missing file the folder's permission alone decides.
    place.writable = ::access(folderPath.c_str(), W_OK) == 0 && (!present || ::access(target.c_str(), W_OK) == 0);
    return place;
  }
}

void CheckSideFiles(const fs::path& file, const std::string& shownAs) {
  FileSystem& files = PosixFiles();
  Folder folder{files};
  OpenFolder(file, shownAs, folder);
  FileInfo lab;
  bool present = false;
  files.entryInfo(folder.handle, file.filename().string(), lab, present);
  bool hasLog = false;
  CheckSides(folder, file, present ? &lab : nullptr, shownAs, hasLog);
}

void RemoveStaleNewLabFiles(const fs::path& file) {
  FileSystem& files = PosixFiles();
  Folder folder{files};
  if (files.openFolder(FolderOf(file), folder.handle)) return;
  std::vector<std::string> names;
  if (files.listFolder(FolderOf(file), names)) return;
  const std::string prefix = file.filename().string() + ".new-";
  for (const std::string& name : names) {
    std::string_view rest(name);
    if (!rest.starts_with(prefix)) continue;
    rest.remove_prefix(prefix.size());
    // For lab.db.new-123-wal, `rest` goes from 123-wal to 123, the part to be judged; `name` stays
    // whole for the removal.
    for (const char* suffix : kSideSuffixes) {
      if (rest.ends_with(suffix)) {
        rest.remove_suffix(std::string_view(suffix).size());
        break;
      }
    }
    if (!LeftByEndedProcess(files, rest)) continue;
    files.removeIn(folder.handle, name);  // tried again next time when it fails
  }
}

}  // namespace kvt
