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
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_system.h"
#include "files/whole_file.h"

namespace kvt {

// Refuses `folder` as a place for outputs when it, or the folder that holds
// it, is another user's (or a link another user made) in a shared sticky
// folder, or when it is there but no folder. Throws FileError naming it.
void CheckOutputFolder(const std::filesystem::path& folder, FileSystem& files = PosixFiles());

class FolderOutput {
 public:
  // Whether the folders that lead to the output must be there already, or
  // are made (one by one, each checked as the output's parent is); those
  // made go again when nothing is put in place.
  enum class Parents { MustExist, Make };

  // Where the new files wait for Commit in a folder that is there: in the
  // building folder, or each as a hidden file beside the one it replaces
  // (for an output made often: no folder to make and remove each time, which
  // costs a few milliseconds on some disks). A new folder is always built
  // beside and renamed.
  enum class Staging { InBuildingFolder, BesideEachFile };

  // Checks `folder` (absent, or a folder of this user or in no shared
  // folder; its parent likewise) and makes the building folder. Throws
  // FileError naming `folder`.
  explicit FolderOutput(std::filesystem::path folder, Durability durability = Durability::Durable,
                        FileSystem& files = PosixFiles(), Parents parents = Parents::MustExist,
                        Staging staging = Staging::InBuildingFolder);
  ~FolderOutput();
  FolderOutput(const FolderOutput&) = delete;
  FolderOutput& operator=(const FolderOutput&) = delete;

  // The output folder itself.
  const std::filesystem::path& folder() const { return folder_; }
  // Where files written by path go until Commit (not with BesideEachFile
  // into a folder that is there: Write serves both).
  const std::filesystem::path& building() const { return building_; }
  // Writes the file `name` of the output whole, to appear at Commit (the
  // same name again replaces it). Throws FileError.
  void Write(const std::string& name, std::string_view content);
  // Puts every file of the building folder in place. Throws FileError.
  void Commit();
  // A failure to write a file of the building folder, told of the file at
  // its place: nothing was written.
  FileError AtPlace(const FileError& error) const;

 private:
  void MakeParents();
  void Prepare();
  void RemoveBuilding();
  void RemoveMadeParents();

  FileSystem& files_;
  std::filesystem::path folder_;
  std::filesystem::path building_;
  Durability durability_;
  Staging staging_;
  std::vector<std::filesystem::path> madeParents_;           // outermost first
  std::vector<std::pair<std::string, std::string>> staged_;  // BesideEachFile: name, its new file
  bool inPlace_ = false;                                     // staged beside each file
  bool existed_ = false;
  bool committed_ = false;
};

}  // namespace kvt
