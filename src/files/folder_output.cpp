#include "files/folder_output.h"

#include <unistd.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "files/stale_entry.h"

namespace kvt {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& folder, const std::string& what, const std::error_code& error) {
  throw FileError(folder, what + ": " + error.message() + "; nothing was written", error);
}

// The folder opened for the steps in it, closed on the way out.
struct Opened {
  FileSystem& files;
  FileSystem::Handle handle = -1;
  ~Opened() {
    if (handle >= 0) files.close(handle);
  }
};

void Open(FileSystem& files, const std::filesystem::path& folder, const std::filesystem::path& shown, Opened& opened) {
  const std::error_code error = files.openFolder(folder, opened.handle);
  if (error == std::errc::operation_not_permitted) {
    const std::string which = folder == shown ? "is" : "lies in " + folder.string() + ", which is";
    throw FileError(shown, which +
                               " another user's (or a link another user made) in a shared folder; it is not "
                               "written into; nothing was written");
  }
  if (error) Fail(shown, "cannot open " + folder.string(), error);
}

// Whether `folder` is there, as its parent (opened into `parent`, no link
// followed) lists it; what it is, into `entry`.
bool Examine(FileSystem& files, const std::filesystem::path& folder, Opened& parent, FileInfo& entry) {
  Open(files, FolderOf(folder), folder, parent);
  bool present = false;
  if (const std::error_code error = files.entryInfo(parent.handle, folder.filename().string(), entry, present)) {
    Fail(folder, "cannot be examined", error);
  }
  return present;
}

constexpr std::string_view kBuilding = ".building-";

// ".building-PID-RANDOM": the process that builds it, and a number no other
// run of that process number meets.
std::string BuildingName() {
  std::random_device random;
  return std::string(kBuilding) + std::to_string(::getpid()) + "-" + std::to_string(random());
}

// Removes the folder `name` of `holder` (open as `holderPath`) with the
// files in it, when it is a folder and still the one that was examined
// (nothing swapped in between). Entries are removed, never followed. Quietly
// leaves what it cannot remove.
void RemoveFolderOfFiles(FileSystem& files, FileSystem::Handle holder, const std::filesystem::path& holderPath,
                         const std::string& name) {
  FileInfo entry;
  bool present = false;
  if (files.entryInfo(holder, name, entry, present) || !present || entry.kind != FileInfo::Kind::Folder) return;
  const std::filesystem::path path = holderPath / name;
  {
    Opened itself{files};
    FileInfo opened;
    if (files.openFolder(path, itself.handle) || files.fileInfo(itself.handle, opened)) return;
    if (opened.device != entry.device || opened.inode != entry.inode) return;
    std::vector<std::string> names;
    files.listFolder(path, names);
    for (const std::string& inside : names) {
      if (inside != "." && inside != "..") files.removeIn(itself.handle, inside);
    }
  }
  files.removeIn(holder, name);
}

// Removes the building folders `prefix`PID-... in `folder` that processes
// which no longer run left (killed while they wrote), this user's alone.
void RemoveStaleBuildings(FileSystem& files, const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  if (files.listFolder(folder, names)) return;
  Opened opened{files};
  for (const std::string& name : names) {
    if (!name.starts_with(prefix)) continue;
    std::string_view process = std::string_view(name).substr(prefix.size());
    process = process.substr(0, process.find('-'));
    if (!LeftByEndedProcess(files, process)) continue;
    if (opened.handle < 0 && files.openFolder(folder, opened.handle)) return;
    FileInfo entry;
    bool present = false;
    if (files.entryInfo(opened.handle, name, entry, present) || !present || !files.ownedByThisUser(entry)) continue;
    RemoveFolderOfFiles(files, opened.handle, folder, name);
  }
}

}  // namespace

void CheckOutputFolder(const std::filesystem::path& folder, FileSystem& files) {
  Opened parent{files};
  FileInfo entry;
  const bool present = Examine(files, folder, parent, entry);
  if (!present || folder.filename().empty() || folder.filename() == "." || folder.filename() == "..") return;
  Opened itself{files};
  if (entry.kind != FileInfo::Kind::Folder && entry.kind != FileInfo::Kind::Link) {
    throw FileError(folder, "is " + std::string(KindName(entry.kind)) + ", not a folder; nothing was written");
  }
  Open(files, folder, folder, itself);
}

FolderOutput::FolderOutput(std::filesystem::path folder, Durability durability, FileSystem& files, Parents parents,
                           Staging staging)
    : files_(files), folder_(std::move(folder)), durability_(durability), staging_(staging) {
  const std::string name = folder_.filename().string();
  if (name.empty() || name == "." || name == "..") {
    // "out/" or ".": the folder itself, which is there.
    folder_ = folder_.parent_path().empty() ? std::filesystem::path(".") : folder_.parent_path();
  }
  try {
    if (parents == Parents::Make) MakeParents();
    Prepare();
  } catch (...) {
    RemoveMadeParents();
    throw;
  }
}

void FolderOutput::MakeParents() {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path folder = FolderOf(folder_);; folder = FolderOf(folder)) {
    Opened opened{files_};
    const std::error_code error = files_.openFolder(folder, opened.handle);
    if (!error) break;
    if (error != std::errc::no_such_file_or_directory || folder.filename().empty() || folder.filename() == "." ||
        folder.filename() == ".." || FolderOf(folder) == folder) {
      break;  // told of by the opening of the folder's own parent
    }
    missing.push_back(folder);
  }
  // From the outermost in, each one made in its opened parent: a link or
  // folder another user put in the way is refused as for the output itself.
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    Opened parent{files_};
    Open(files_, FolderOf(*folder), folder_, parent);
    const std::error_code error = files_.makeFolderIn(parent.handle, folder->filename().string());
    if (error == std::errc::file_exists) continue;  // made by another meanwhile: not ours to remove
    if (error) Fail(folder_, "cannot be made: " + folder->string(), error);
    madeParents_.push_back(*folder);
  }
}

void FolderOutput::RemoveMadeParents() {
  for (auto folder = madeParents_.rbegin(); folder != madeParents_.rend(); ++folder) {
    Opened parent{files_};
    if (files_.openFolder(FolderOf(*folder), parent.handle)) return;
    FileInfo entry;
    bool present = false;
    if (files_.entryInfo(parent.handle, folder->filename().string(), entry, present) || !present ||
        entry.kind != FileInfo::Kind::Folder) {
      return;
    }
    if (files_.removeIn(parent.handle, folder->filename().string())) return;  // another put something in it
  }
  madeParents_.clear();
}

void FolderOutput::Prepare() {
  Opened parent{files_};
  FileInfo entry;
  const bool present = Examine(files_, folder_, parent, entry);
  existed_ = present;
  inPlace_ = present && staging_ == Staging::BesideEachFile;
  // What killed runs left of this folder's building: beside it while it was
  // new, inside it once it was there.
  const std::string besidePrefix = "." + folder_.filename().string() + std::string(kBuilding);
  RemoveStaleBuildings(files_, FolderOf(folder_), besidePrefix);
  if (present) {
    RemoveStaleBuildings(files_, folder_, std::string(kBuilding));
    Opened itself{files_};
    Open(files_, folder_, folder_, itself);
    FileInfo info;
    if (const std::error_code error = files_.fileInfo(itself.handle, info)) Fail(folder_, "cannot be examined", error);
    if (info.kind != FileInfo::Kind::Folder) {
      throw FileError(folder_, "is " + std::string(KindName(info.kind)) + ", not a folder; nothing was written");
    }
    if (inPlace_) {
      RemoveStaleWrites(files_, folder_);
      if (!files_.mayWrite(folder_)) {
        Fail(folder_, "cannot be written into", std::make_error_code(std::errc::permission_denied));
      }
      return;
    }
    const std::string building = BuildingName();
    if (const std::error_code error = files_.makeFolderIn(itself.handle, building)) {
      Fail(folder_, "cannot be written into", error);
    }
    building_ = folder_ / building;
  } else {
    const std::string building = "." + folder_.filename().string() + BuildingName();
    if (const std::error_code error = files_.makeFolderIn(parent.handle, building)) {
      Fail(folder_, "cannot be made", error);
    }
    building_ = FolderOf(folder_) / building;
  }
}

FolderOutput::~FolderOutput() {
  try {
    if (!committed_) {
      RemoveBuilding();
      RemoveMadeParents();
    }
  } catch (...) {  // a test's simulated death on the way out
  }
}

void FolderOutput::RemoveBuilding() {
  if (inPlace_) {
    Opened itself{files_};
    if (files_.openFolder(folder_, itself.handle)) return;
    for (const auto& [name, temporary] : staged_) files_.removeIn(itself.handle, temporary);
    return;
  }
  Opened holder{files_};
  if (files_.openFolder(FolderOf(building_), holder.handle)) return;
  RemoveFolderOfFiles(files_, holder.handle, FolderOf(building_), building_.filename().string());
}

void FolderOutput::Write(const std::string& name, std::string_view content) {
  if (!inPlace_) {
    WholeFileOptions options;
    options.durability = durability_;
    WriteWholeFile(files_, building_ / name, content, options);
    return;
  }
  const std::string temporary = WriteBeside(files_, folder_, name, content, durability_);
  const auto staged = std::find_if(staged_.begin(), staged_.end(), [&](const auto& s) { return s.first == name; });
  if (staged == staged_.end()) {
    staged_.emplace_back(name, temporary);
    return;
  }
  // The same name again: the newer content counts.
  Opened itself{files_};
  if (!files_.openFolder(folder_, itself.handle)) files_.removeIn(itself.handle, staged->second);
  staged->second = temporary;
}

FileError FolderOutput::AtPlace(const FileError& error) const {
  const std::string nothing = "; nothing was written";
  std::string cause = error.cause();
  if (!cause.ends_with(nothing)) cause += nothing;
  return FileError(folder_ / error.file().filename(), cause, error.code());
}

void FolderOutput::Commit() {
  if (durability_ == Durability::Durable && !inPlace_) {
    if (const std::error_code error = files_.syncFolder(building_)) Fail(folder_, "cannot be flushed to disk", error);
  }
  if (!existed_) {
    Opened parent{files_};
    Open(files_, FolderOf(folder_), folder_, parent);
    const std::error_code error =
        files_.renameIn(parent.handle, building_.filename().string(), folder_.filename().string());
    if (error == std::errc::directory_not_empty || error == std::errc::file_exists) {
      existed_ = true;  // another run made it meanwhile: the files go into it one by one
    } else if (error) {
      Fail(folder_, "cannot be put in place", error);
    } else {
      committed_ = true;
    }
  }
  if (existed_) {
    std::vector<std::string> names;
    if (inPlace_) {
      for (const auto& [name, temporary] : staged_) names.push_back(name);
    } else {
      if (const std::error_code error = files_.listFolder(building_, names)) Fail(folder_, "cannot be listed", error);
      std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
    }
    // Where each new file is until it takes its place.
    const auto source = [&](const std::string& name) {
      if (!inPlace_) return building_ / name;
      const auto staged = std::find_if(staged_.begin(), staged_.end(), [&](const auto& s) { return s.first == name; });
      return folder_ / staged->second;
    };
    // What stands at the names is looked at before anything is put in place,
    // as the writer of one file does: another user's link, a folder, a FIFO
    // is refused; this user's own link is written through.
    std::vector<std::string> throughLinks;
    {
      Opened itself{files_};
      Open(files_, folder_, folder_, itself);
      for (const std::string& name : names) {
        FileInfo entry;
        bool present = false;
        if (const std::error_code error = files_.entryInfo(itself.handle, name, entry, present)) {
          Fail(folder_ / name, "cannot be examined", error);
        }
        if (!present || entry.kind == FileInfo::Kind::Regular) continue;
        if (entry.kind == FileInfo::Kind::Link && files_.ownedByThisUser(entry)) {
          throughLinks.push_back(name);
          continue;
        }
        throw FileError(
            folder_ / name,
            entry.kind == FileInfo::Kind::Link
                ? "is a symbolic link another user made; it is not followed; nothing was written"
                : "is " + std::string(KindName(entry.kind)) + ", not a file that may be replaced; nothing was written");
      }
    }
    for (const std::string& name : throughLinks) {
      std::string content;
      FileSystem::Handle handle = -1;
      std::error_code error = files_.openForReading(source(name), handle);
      for (char buffer[16384]; !error;) {
        std::size_t got = 0;
        error = files_.read(handle, buffer, sizeof buffer, got);
        if (got == 0) break;
        content.append(buffer, got);
      }
      if (handle >= 0) files_.close(handle);
      if (error) Fail(folder_ / name, "cannot be read back", error);
      WholeFileOptions options;
      options.durability = durability_;
      WriteWholeFile(files_, folder_ / name, content, options);
    }
    // Each new file takes the place of the old one, which goes into the
    // building folder in the same step; a step that fails puts back those
    // done, so the folder holds all the new files or all the old ones.
    std::vector<std::pair<std::string, bool>> placed;  // name, swapped with an old one
    for (const std::string& name : names) {
      if (std::find(throughLinks.begin(), throughLinks.end(), name) != throughLinks.end()) continue;
      std::error_code error = files_.exchange(source(name), folder_ / name);
      bool swapped = !error;
      if (error == std::errc::no_such_file_or_directory || error == std::errc::function_not_supported) {
        error = files_.rename(source(name), folder_ / name);
        swapped = false;
      }
      if (error) {
        for (auto done = placed.rbegin(); done != placed.rend(); ++done) {
          if (done->second) {
            files_.exchange(source(done->first), folder_ / done->first);
          } else {
            files_.rename(folder_ / done->first, source(done->first));
          }
        }
        throw FileError(folder_ / name, "cannot be put in place: " + error.message() + "; nothing was written", error);
      }
      placed.emplace_back(name, swapped);
    }
    RemoveBuilding();  // with the old files
    committed_ = true;
  }
  if (durability_ == Durability::Durable) {
    const std::filesystem::path flushed = existed_ ? folder_ : FolderOf(folder_);
    if (const std::error_code error = files_.syncFolder(flushed)) {
      throw FileError(folder_, "was written, but cannot be flushed to disk: " + error.message(), error);
    }
  }
}

}  // namespace kvt
