#include "files/folder_output.h"

#include <unistd.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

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

std::string BuildingName() {
  std::random_device random;
  return ".building-" + std::to_string(::getpid()) + "-" + std::to_string(random());
}

}  // namespace

void CheckOutputFolder(const std::filesystem::path& folder, FileSystem& files) {
  Opened parent{files};
  Open(files, FolderOf(folder), folder, parent);
  FileInfo entry;
  bool present = false;
  if (const std::error_code error = files.entryInfo(parent.handle, folder.filename().string(), entry, present)) {
    Fail(folder, "cannot be examined", error);
  }
  if (!present || folder.filename().empty() || folder.filename() == "." || folder.filename() == "..") return;
  Opened itself{files};
  if (entry.kind != FileInfo::Kind::Folder && entry.kind != FileInfo::Kind::Link) {
    throw FileError(folder, "is " + std::string(KindName(entry.kind)) + ", not a folder; nothing was written");
  }
  Open(files, folder, folder, itself);
}

FolderOutput::FolderOutput(std::filesystem::path folder, Durability durability, FileSystem& files)
    : files_(files), folder_(std::move(folder)), durability_(durability) {
  const std::string name = folder_.filename().string();
  if (name.empty() || name == "." || name == "..") {
    // "out/" or ".": the folder itself, which is there.
    folder_ = folder_.parent_path().empty() ? std::filesystem::path(".") : folder_.parent_path();
  }
  Opened parent{files_};
  Open(files_, FolderOf(folder_), folder_, parent);
  FileInfo entry;
  bool present = false;
  if (const std::error_code error = files_.entryInfo(parent.handle, folder_.filename().string(), entry, present)) {
    Fail(folder_, "cannot be examined", error);
  }
  existed_ = present;
  if (present) {
    Opened itself{files_};
    Open(files_, folder_, folder_, itself);
    FileInfo info;
    if (const std::error_code error = files_.fileInfo(itself.handle, info)) Fail(folder_, "cannot be examined", error);
    if (info.kind != FileInfo::Kind::Folder) {
      throw FileError(folder_, "is " + std::string(KindName(info.kind)) + ", not a folder; nothing was written");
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
  if (!committed_) RemoveBuilding();
}

void FolderOutput::RemoveBuilding() {
  std::vector<std::string> names;
  files_.listFolder(building_, names);
  Opened building{files_};
  if (files_.openFolder(building_, building.handle)) return;
  for (const std::string& name : names) {
    if (name != "." && name != "..") files_.removeIn(building.handle, name);
  }
  Opened holder{files_};
  if (files_.openFolder(FolderOf(building_), holder.handle)) return;
  files_.removeIn(holder.handle, building_.filename().string());
}

FileError FolderOutput::AtPlace(const FileError& error) const {
  const std::string nothing = "; nothing was written";
  std::string cause = error.cause();
  if (!cause.ends_with(nothing)) cause += nothing;
  return FileError(folder_ / error.file().filename(), cause, error.code());
}

void FolderOutput::Commit() {
  if (durability_ == Durability::Durable) {
    if (const std::error_code error = files_.syncFolder(building_)) Fail(folder_, "cannot be flushed to disk", error);
  }
  if (!existed_) {
    Opened parent{files_};
    Open(files_, FolderOf(folder_), folder_, parent);
    if (const std::error_code error =
            files_.renameIn(parent.handle, building_.filename().string(), folder_.filename().string())) {
      Fail(folder_, "cannot be put in place", error);
    }
    committed_ = true;
  } else {
    std::vector<std::string> names;
    if (const std::error_code error = files_.listFolder(building_, names)) Fail(folder_, "cannot be listed", error);
    std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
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
      std::error_code error = files_.openForReading(building_ / name, handle);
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
      std::error_code error = files_.exchange(building_ / name, folder_ / name);
      bool swapped = !error;
      if (error == std::errc::no_such_file_or_directory || error == std::errc::function_not_supported) {
        error = files_.rename(building_ / name, folder_ / name);
        swapped = false;
      }
      if (error) {
        for (auto done = placed.rbegin(); done != placed.rend(); ++done) {
          if (done->second) {
            files_.exchange(building_ / done->first, folder_ / done->first);
          } else {
            files_.rename(folder_ / done->first, building_ / done->first);
          }
        }
        throw FileError(folder_ / name, "cannot be put in place: " + error.message() + "; nothing was written", error);
      }
      placed.emplace_back(name, swapped);
    }
    RemoveBuilding();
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
