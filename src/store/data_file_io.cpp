/*
 * Reads the data file in one pass and replaces its content as a whole. Both readers open the file
 * and hand the handle to ReadOpenFile, which closes it on every path, checks the file and returns
 * the bytes with their identity. A rewrite takes its path as given, so links have to be resolved
 * first with ResolveDataFile. ReplaceFileContent leaves the writing to WriteWholeFile and returns
 * an identity built from the same four parts as a reader's, so the two can be compared.
 */
#include "store/data_file_io.h"

#include <unistd.h>

#include <array>
#include <system_error>
#include <vector>

#include "files/stale_entry.h"
#include "store/material_file_error.h"
#include "store/material_text.h"

namespace kvt {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& step, const std::error_code& error) {
  throw MaterialFileError(file, 0, step + ": " + error.message(), {}, error);
}

// Reads the open file to its end; closes it.
FileContent ReadOpenFile(FileSystem& files, FileSystem::Handle handle, const std::filesystem::path& shownAs) {
  FileContent content;
  // Throwing skips the close after the loop, so each early exit closes the handle first; this one
  // serves the refusals that have no system error code.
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
  // This check refuses a huge file before memory is reserved for it; the one in the loop catches a
  // file that grows while it is read.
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
  // The size is that of the bytes read, not content.info.size, since the file may change length
  // after the query; size and hash then describe the same bytes.
  content.identity = {content.info.device, content.info.inode, content.bytes.size(), ContentHash(content.bytes)};
  return content;
}

}  // namespace

std::filesystem::path SwapFileOf(const std::filesystem::path& dataFile) {
  // Lying in the data file's own folder keeps the later rename within one file system.
  return dataFile.parent_path() / ("Swapfile." + std::to_string(::getpid()) + ".$$$");
}

std::filesystem::path ResolveDataFile(FileSystem& files, const std::filesystem::path& dataFile) {
  std::filesystem::path target;
  const std::error_code error = files.resolveLinks(dataFile, target);
  // This code is tested first because the general branch below would report the refusal as a link
  // that leads to no file.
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
    // For "Swapfile.1234.$$$" the 17 characters less 9 and 4 leave "1234".
    const std::string_view digits = text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
    if (!LeftByEndedProcess(files, digits)) continue;
    files.removeEntry(folder / name);
  }
}

bool CanOpenForReading(FileSystem& files, const std::filesystem::path& file) {
  FileSystem::Handle handle = -1;
  if (files.openForReading(file, handle)) return false;
  // A folder opens for reading too, but holds no data file: it counts as
  // unreadable, as a file without read permission does.
  FileInfo info;
  // Both results are kept until the handle is closed, so a failed query cannot leave it open.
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
    // A missing file is an answer here, not an error; one that exists but cannot be opened, say
    // for lack of permission, still throws.
    if (error == std::errc::no_such_file_or_directory) return std::nullopt;
    Fail(shownAs, "cannot open for reading", error);
  }
  return ReadOpenFile(files, handle, shownAs);
}

FileIdentity ReplaceFileContent(FileSystem& files, const std::filesystem::path& dataFile, std::string_view content,
                                const FileInfo* keep, std::vector<FileSystem::Handle>* locks) {
  WholeFileOptions options;
  options.temporaryName = SwapFileOf(dataFile).filename().string();
  options.keep = keep;
  if (locks != nullptr) {
    options.beforeRename = [&](const std::filesystem::path& swapFile) {
      FileSystem::Handle lock = -1;
      std::string holder;
      // The lock follows the file rather than its name, so it stays in force when the swap file
      // takes the data file's name. The wait is 0: a lock that cannot be had at once ends the
      // rewrite before the rename.
      const std::error_code error = files.lockFile(swapFile, 0, lock, holder);
      if (!error) {
        locks->push_back(lock);
      } else if (error != std::errc::function_not_supported) {
        // A file system without locks does not stop the rewrite; it goes on with nothing added to
        // locks.
        Fail(swapFile, "cannot lock", error);
      }
    };
  }
  try {
    const FileInfo written = WriteWholeFile(files, dataFile, content, options);
    return {written.device, written.inode, content.size(), ContentHash(content)};
  } catch (const MaterialFileError&) {
    // Fail in beforeRename throws this derived type, which the FileError handler would also catch
    // and rebuild; rethrowing it first keeps it as it was.
    throw;
  } catch (const FileError& error) {
    throw MaterialFileError(error.file(), 0, error.cause(), {}, error.code());
  }
}

}  // namespace kvt
