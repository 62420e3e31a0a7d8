// Reading the data file whole, and replacing it whole without ever leaving it
// half written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/file_system.h"

namespace kvt {

inline constexpr std::string_view SwapFileName = "Swapfile.$$$";

// The swap file beside `dataFile`.
std::filesystem::path SwapFileOf(const std::filesystem::path& dataFile);

// True when the file can be opened for reading (it is closed again at once).
bool CanOpenForReading(FileSystem& files, const std::filesystem::path& file);

// The file's bytes. Throws MaterialFileError when a step fails.
std::string ReadWholeFile(FileSystem& files, const std::filesystem::path& file);

// Makes `dataFile` hold exactly `content`:
//   remove whatever entry stands at the swap file's name (never following a
//   link), create the swap file exclusively, write `content`, flush it to the
//   disk, close it, rename it over `dataFile`, flush the folder.
// Throws MaterialFileError when a step fails. Until the rename `dataFile`
// holds its old content, from the rename on its new content; a swap file
// written in part is removed again.
void ReplaceFileContent(FileSystem& files, const std::filesystem::path& dataFile,
                        std::string_view content);

}  // namespace kvt
