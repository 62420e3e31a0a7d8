#include "store/data_file_io.h"

#include <array>
#include <system_error>

#include "store/material_file_error.h"

namespace kvt {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& step,
                       const std::error_code& error) {
  throw MaterialFileError(file, 0, step + ": " + error.message());
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Writes and flushes the swap file; on failure closes it and passes the
// error on.
void FillSwapFile(FileSystem& files, FileSystem::Handle handle,
                  const std::filesystem::path& swapFile, std::string_view content) {
  std::error_code error;
  std::string step;
  while (!content.empty()) {
    std::size_t written = 0;
    error = files.write(handle, content.data(), content.size(), written);
    if (!error && written == 0) error = std::make_error_code(std::errc::io_error);
    if (error) {
      step = "cannot write";
      break;
    }
    content.remove_prefix(written);
  }
  if (!error) {
    error = files.syncFile(handle);
    step = "cannot flush to disk";
  }
  const std::error_code closeError = files.close(handle);
  if (!error && closeError) {
    error = closeError;
    step = "cannot close";
  }
  if (error) Fail(swapFile, step, error);
}

}  // namespace

std::filesystem::path SwapFileOf(const std::filesystem::path& dataFile) {
  return dataFile.parent_path() / SwapFileName;
}

bool CanOpenForReading(FileSystem& files, const std::filesystem::path& file) {
  FileSystem::Handle handle = -1;
  if (files.openForReading(file, handle)) return false;
  if (const std::error_code error = files.close(handle)) Fail(file, "cannot close", error);
  return true;
}

std::string ReadWholeFile(FileSystem& files, const std::filesystem::path& file) {
  FileSystem::Handle handle = -1;
  if (const std::error_code error = files.openForReading(file, handle)) {
    Fail(file, "cannot open for reading", error);
  }
  std::string bytes;
  std::array<char, 16384> buffer{};
  for (;;) {
    std::size_t got = 0;
    if (const std::error_code error = files.read(handle, buffer.data(), buffer.size(), got)) {
      files.close(handle);
      Fail(file, "cannot read", error);
    }
    if (got == 0) break;
    bytes.append(buffer.data(), got);
  }
  if (const std::error_code error = files.close(handle)) Fail(file, "cannot close", error);
  return bytes;
}

void ReplaceFileContent(FileSystem& files, const std::filesystem::path& dataFile,
                        std::string_view content) {
  const std::filesystem::path swapFile = SwapFileOf(dataFile);
  if (const std::error_code error = files.removeEntry(swapFile)) {
    Fail(swapFile, "cannot remove the old swap file", error);
  }
  FileSystem::Handle handle = -1;
  if (const std::error_code error = files.createExclusive(swapFile, handle)) {
    Fail(swapFile, "cannot create", error);
  }
  try {
    FillSwapFile(files, handle, swapFile, content);
  } catch (const MaterialFileError&) {
    files.removeEntry(swapFile);
    throw;
  }
  if (const std::error_code error = files.rename(swapFile, dataFile)) {
    files.removeEntry(swapFile);
    Fail(dataFile, "cannot replace it by " + swapFile.string(), error);
  }
  if (const std::error_code error = files.syncFolder(FolderOf(dataFile))) {
    Fail(dataFile, "replaced, but its folder cannot be flushed to disk", error);
  }
}

}  // namespace kvt
