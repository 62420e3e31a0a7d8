// Reading the data file whole, and replacing it whole without ever leaving it
// half written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/whole_file.h"
#include "store/file_identity.h"
#include "store/file_system.h"

namespace kvt {

// No data file is larger (a full one of 20 materials is about 10 KB).
inline constexpr std::uint64_t MaxDataFileSize = std::uint64_t{64} << 20;

// The swap file of this process beside `dataFile`: "Swapfile.<process>.$$$",
// so two programs rewriting one file never write into each other's swap file.
std::filesystem::path SwapFileOf(const std::filesystem::path& dataFile);

// Removes the swap files of processes that no longer run from `folder` (each
// left by a program that was killed during a rewrite); called under the data
// file's lock, so no running rewrite loses its swap file. Failures to remove
// one are passed over: it is tried again on the next rewrite.
void RemoveStaleSwapFiles(FileSystem& files, const std::filesystem::path& folder);

// Where the data file's links lead (the file itself when it is none). Throws
// MaterialFileError for a link that leads nowhere, or one another user
// planted in a shared folder (FileSystem::resolveLinks refuses it).
std::filesystem::path ResolveDataFile(FileSystem& files, const std::filesystem::path& dataFile);

// True when the file can be opened for reading (it is closed again at once)
// and is no folder.
bool CanOpenForReading(FileSystem& files, const std::filesystem::path& file);

struct FileContent {
  std::string bytes;
  FileInfo info;
  FileIdentity identity;
};

// The bytes of `file`, which must be a regular file of at most
// MaxDataFileSize bytes. Throws MaterialFileError naming `shownAs` when a
// step fails or the file is refused.
FileContent ReadWholeFile(FileSystem& files, const std::filesystem::path& file, const std::filesystem::path& shownAs);
inline FileContent ReadWholeFile(FileSystem& files, const std::filesystem::path& file) {
  return ReadWholeFile(files, file, file);
}

// As ReadWholeFile, but nothing when there is no file at all.
std::optional<FileContent> ReadFileIfPresent(FileSystem& files, const std::filesystem::path& file,
                                             const std::filesystem::path& shownAs);

// Makes `dataFile` (a path that is no link) hold exactly `content`, durably
// (WriteWholeFile), through the swap file: remove whatever entry stands at
// its name (never following a link), create it exclusively, give it the
// mode, owner and group of `keep` (when given), write `content`, flush it to
// the disk, close it, rename it over `dataFile`, flush the folder.
// Throws MaterialFileError when a step fails. Until the rename `dataFile`
// holds its old content, from the rename on its new content; a swap file
// written in part is removed again. Returns the identity of the new file.
// With `locks`, the swap file is locked (FileSystem::lockFile) before the
// rename and its lock added there, so that the new file is never unlocked.
FileIdentity ReplaceFileContent(FileSystem& files, const std::filesystem::path& dataFile, std::string_view content,
                                const FileInfo* keep = nullptr, std::vector<FileSystem::Handle>* locks = nullptr);

}  // namespace kvt
