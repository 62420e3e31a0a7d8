#include "store/data_file_io.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <system_error>
#include <vector>

#include "store/material_file_error.h"
#include "store/material_text.h"

namespace kvt {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& step, const std::error_code& error) {
  throw MaterialFileError(file, 0, step + ": " + error.message(), {}, error);
}

const char* KindName(FileInfo::Kind kind) {
  switch (kind) {
    case FileInfo::Kind::Folder: return "a folder";
    case FileInfo::Kind::Fifo: return "a FIFO (named pipe)";
    case FileInfo::Kind::Device: return "a device";
    case FileInfo::Kind::Socket: return "a socket";
    default: return "a special file";
  }
}

// Writes and flushes the swap file; on failure closes it and passes the
// error on.
void FillSwapFile(FileSystem& files, FileSystem::Handle handle, const std::filesystem::path& swapFile,
                  std::string_view content, const FileInfo* keep, FileInfo& written) {
  std::error_code error;
  std::string step;
  if (keep != nullptr) {
    error = files.copyOwnerAndMode(handle, *keep);
    step = "cannot give it the data file's mode and owner";
  }
  while (!error && !content.empty()) {
    std::size_t done = 0;
    error = files.write(handle, content.data(), content.size(), done);
    if (!error && done == 0) error = std::make_error_code(std::errc::io_error);
    if (error) {
      step = "cannot write";
      break;
    }
    content.remove_prefix(done);
  }
  if (!error) {
    error = files.syncFile(handle);
    step = "cannot flush to disk";
  }
  if (!error) {
    error = files.fileInfo(handle, written);
    step = "cannot tell its identity";
  }
  const std::error_code closeError = files.close(handle);
  if (!error && closeError) {
    error = closeError;
    step = "cannot close";
  }
  if (error) Fail(swapFile, step, error);
}

// Reads the open file to its end; closes it.
FileContent ReadOpenFile(FileSystem& files, FileSystem::Handle handle, const std::filesystem::path& shownAs) {
  FileContent content;
  auto refuse = [&](const std::string& cause) {
    files.close(handle);
    throw MaterialFileError(shownAs, 0, cause);
  };
  if (const std::error_code error = files.fileInfo(handle, content.info)) {
    files.close(handle);
    Fail(shownAs, "cannot tell what it is", error);
  }
  if (content.info.kind != FileInfo::Kind::Regular) {
    refuse(std::string("is ") + KindName(content.info.kind) + ", not a data file");
  }
  const std::string tooLarge =
      "is larger than " + std::to_string(MaxDataFileSize >> 20) + " MiB; it cannot be a data file";
  if (content.info.size > MaxDataFileSize) refuse(tooLarge);
  content.bytes.reserve(static_cast<std::size_t>(content.info.size));
  std::array<char, 16384> buffer{};
  for (;;) {
    std::size_t got = 0;
    if (const std::error_code error = files.read(handle, buffer.data(), buffer.size(), got)) {
      files.close(handle);
      Fail(shownAs, "cannot read", error);
    }
    if (got == 0) break;
    if (content.bytes.size() + got > MaxDataFileSize) refuse(tooLarge);
    content.bytes.append(buffer.data(), got);
  }
  if (const std::error_code error = files.close(handle)) Fail(shownAs, "cannot close", error);
  CheckTextEncoding(content.bytes, shownAs);
  content.identity = {content.info.device, content.info.inode, content.bytes.size(), ContentHash(content.bytes)};
  return content;
}

}  // namespace

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::filesystem::path SwapFileOf(const std::filesystem::path& dataFile) {
  return dataFile.parent_path() / ("Swapfile." + std::to_string(::getpid()) + ".$$$");
}

std::filesystem::path ResolveDataFile(FileSystem& files, const std::filesystem::path& dataFile) {
  std::filesystem::path target;
  const std::error_code error = files.resolveLinks(dataFile, target);
  if (error == std::errc::operation_not_permitted) {
    throw MaterialFileError(dataFile, 0,
                            "is a symbolic link another user made in a shared folder; it is not followed, "
                            "nothing was written",
                            {}, error);
  }
  if (error) {
    throw MaterialFileError(dataFile, 0,
                            "is a symbolic link that leads to no file (" + error.message() + "); nothing was written",
                            {}, error);
  }
  return target;
}

void RemoveStaleSwapFiles(FileSystem& files, const std::filesystem::path& folder) {
  constexpr std::string_view kPrefix = "Swapfile.", kSuffix = ".$$$";
  std::vector<std::string> names;
  if (files.listFolder(folder, names)) return;
  for (const std::string& name : names) {
    const std::string_view text(name);
    if (!text.starts_with(kPrefix) || !text.ends_with(kSuffix)) continue;
    const std::string_view digits = text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
    long process = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), process);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) continue;
    if (process == static_cast<long>(::getpid()) || files.processExists(process)) continue;
    files.removeEntry(folder / name);
  }
}

bool CanOpenForReading(FileSystem& files, const std::filesystem::path& file) {
  FileSystem::Handle handle = -1;
  if (files.openForReading(file, handle)) return false;
  // A folder opens for reading too, but holds no data file: it counts as
  // unreadable, as a file without read permission does.
  FileInfo info;
  const std::error_code infoError = files.fileInfo(handle, info);
  const std::error_code closeError = files.close(handle);
  if (infoError) Fail(file, "cannot tell what it is", infoError);
  if (closeError) Fail(file, "cannot close", closeError);
  return info.kind != FileInfo::Kind::Folder;
}

FileContent ReadWholeFile(FileSystem& files, const std::filesystem::path& file, const std::filesystem::path& shownAs) {
  FileSystem::Handle handle = -1;
  if (const std::error_code error = files.openForReading(file, handle)) {
    Fail(shownAs, "cannot open for reading", error);
  }
  return ReadOpenFile(files, handle, shownAs);
}

std::optional<FileContent> ReadFileIfPresent(FileSystem& files, const std::filesystem::path& file,
                                             const std::filesystem::path& shownAs) {
  FileSystem::Handle handle = -1;
  if (const std::error_code error = files.openForReading(file, handle)) {
    if (error == std::errc::no_such_file_or_directory) return std::nullopt;
    Fail(shownAs, "cannot open for reading", error);
  }
  return ReadOpenFile(files, handle, shownAs);
}

FileIdentity ReplaceFileContent(FileSystem& files, const std::filesystem::path& dataFile, std::string_view content,
                                const FileInfo* keep, std::vector<FileSystem::Handle>* locks) {
  const std::filesystem::path swapFile = SwapFileOf(dataFile);
  if (const std::error_code error = files.removeEntry(swapFile)) {
    Fail(swapFile, "cannot remove the old swap file", error);
  }
  FileSystem::Handle handle = -1;
  if (const std::error_code error = files.createExclusive(swapFile, handle)) {
    Fail(swapFile, "cannot create", error);
  }
  FileInfo written;
  try {
    FillSwapFile(files, handle, swapFile, content, keep, written);
  } catch (const MaterialFileError&) {
    files.removeEntry(swapFile);
    throw;
  }
  if (locks != nullptr) {
    FileSystem::Handle lock = -1;
    std::string holder;
    const std::error_code error = files.lockFile(swapFile, 0, lock, holder);
    if (!error) {
      locks->push_back(lock);
    } else if (error != std::errc::function_not_supported) {
      files.removeEntry(swapFile);
      Fail(swapFile, "cannot lock", error);
    }
  }
  if (const std::error_code error = files.rename(swapFile, dataFile)) {
    files.removeEntry(swapFile);
    Fail(dataFile, "cannot replace it by " + swapFile.string(), error);
  }
  if (const std::error_code error = files.syncFolder(FolderOf(dataFile))) {
    Fail(dataFile, "replaced, but its folder cannot be flushed to disk", error);
  }
  return {written.device, written.inode, content.size(), ContentHash(content)};
}

}  // namespace kvt
