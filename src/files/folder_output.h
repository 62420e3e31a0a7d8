// A folder of outputs (a report, a set of pictures) that appears whole or
// not at all: its files are written (WriteWholeFile) into a building folder
// of this process, which is renamed into place when the folder is new, or
// whose files are renamed into it one by one when it is there already
// (other files in it stay). A failure before Commit, or no Commit, leaves
// nothing but what was there. A building folder that a killed run left (its
// process no longer runs) goes with the next output to the same folder.
#pragma once

#include <filesystem>
#include <string>

#include "files/file_system.h"
#include "files/whole_file.h"

namespace kvt {

// Refuses `folder` as a place for outputs when it, or the folder that holds
// it, is another user's (or a link another user made) in a shared sticky
// folder, or when it is there but no folder. Throws FileError naming it.
void CheckOutputFolder(const std::filesystem::path& folder, FileSystem& files = PosixFiles());

class FolderOutput {
 public:
  // Checks `folder` (absent, or a folder of this user or in no shared
  // folder; its parent likewise) and makes the building folder. Throws
  // FileError naming `folder`.
  explicit FolderOutput(std::filesystem::path folder, Durability durability = Durability::Durable,
                        FileSystem& files = PosixFiles());
  ~FolderOutput();
  FolderOutput(const FolderOutput&) = delete;
  FolderOutput& operator=(const FolderOutput&) = delete;

  // Where the files go until Commit.
  const std::filesystem::path& building() const { return building_; }
  // Puts every file of the building folder in place. Throws FileError.
  void Commit();
  // A failure to write a file of the building folder, told of the file at
  // its place: nothing was written.
  FileError AtPlace(const FileError& error) const;

 private:
  void RemoveBuilding();

  FileSystem& files_;
  std::filesystem::path folder_;
  std::filesystem::path building_;
  Durability durability_;
  bool existed_ = false;
  bool committed_ = false;
};

}  // namespace kvt
