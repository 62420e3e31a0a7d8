/*
 * Answers the optional steps of FileSystem without touching any storage: they succeed with a
 * neutral result, except lockFile, which declines so that DataFileLock turns to lockFolder
 * instead.
 */
#include "store/file_system.h"

namespace kvt {

// Whatever the handle, this describes a regular file with one name and no owner; its size of 0
// says nothing about the content.
std::error_code FileSystem::fileInfo(Handle /*handle*/, FileInfo& info) {
  info = FileInfo{};
  return {};
}

std::error_code FileSystem::resolveLinks(const std::filesystem::path& entry, std::filesystem::path& target) {
  target = entry;
  return {};
}

bool FileSystem::mayWrite(const std::filesystem::path& /*file*/) { return true; }

std::error_code FileSystem::copyOwnerAndMode(Handle /*handle*/, const FileInfo& /*original*/) { return {}; }

std::error_code FileSystem::lockFolder(const std::filesystem::path& /*folder*/, int /*waitMs*/, Handle& handle) {
  handle = -1;
  return {};
}

std::error_code FileSystem::lockFile(const std::filesystem::path& /*file*/, int /*waitMs*/, Handle& handle,
                                     std::string& /*holder*/) {
  handle = -1;
  return std::make_error_code(std::errc::function_not_supported);
}

// Must accept -1, since DataFileLock keeps the handle lockFolder gave and hands it back here.
std::error_code FileSystem::unlockFolder(Handle /*handle*/) { return {}; }

std::error_code FileSystem::listFolder(const std::filesystem::path& /*folder*/, std::vector<std::string>& names) {
  names.clear();
  return {};
}

bool FileSystem::processExists(long /*process*/) { return true; }

}  // namespace kvt
