/*
 * Default bodies for the steps a derived file system may leave alone. Folder-relative steps and
 * exchange forward to PosixFiles(), which must override them itself or the call would never end;
 * the rest give fixed answers. Handles from the default openFolder belong to PosixFiles(), so a
 * class that overrides openFolder with handles of its own must override the steps taking them too.
 */
#include "files/file_system.h"

namespace kvt {

// Resets whatever the caller passed in, leaving a regular file of size 0 with no identity and no
// owner.
std::error_code FileSystem::fileInfo(Handle /*handle*/, FileInfo& info) {
  info = FileInfo{};
  return {};
}

std::error_code FileSystem::resolveLinks(const std::filesystem::path& entry, std::filesystem::path& target) {
  target = entry;
  return {};
}

std::error_code FileSystem::openFolder(const std::filesystem::path& folder, Handle& handle) {
  return PosixFiles().openFolder(folder, handle);
}

std::error_code FileSystem::entryInfo(Handle folder, const std::string& name, FileInfo& info, bool& present) {
  return PosixFiles().entryInfo(folder, name, info, present);
}

std::error_code FileSystem::readLinkIn(Handle folder, const std::string& name, std::string& target) {
  return PosixFiles().readLinkIn(folder, name, target);
}

std::error_code FileSystem::createIn(Handle folder, const std::string& name, Handle& handle) {
  return PosixFiles().createIn(folder, name, handle);
}

std::error_code FileSystem::makeFolderIn(Handle folder, const std::string& name) {
  return PosixFiles().makeFolderIn(folder, name);
}

std::error_code FileSystem::removeIn(Handle folder, const std::string& name) {
  return PosixFiles().removeIn(folder, name);
}

std::error_code FileSystem::renameIn(Handle folder, const std::string& from, const std::string& to) {
  return PosixFiles().renameIn(folder, from, to);
}

std::error_code FileSystem::exchange(const std::filesystem::path& a, const std::filesystem::path& b) {
  return PosixFiles().exchange(a, b);
}

bool FileSystem::ownedByThisUser(const FileInfo& /*info*/) { return true; }

bool FileSystem::mayWrite(const std::filesystem::path& /*file*/) { return true; }

std::error_code FileSystem::copyOwnerAndMode(Handle /*handle*/, const FileInfo& /*original*/) { return {}; }

// Success with handle -1 means there is nothing to hold; unlockFolder ignores the value.
std::error_code FileSystem::lockFolder(const std::filesystem::path& /*folder*/, int /*waitMs*/, Handle& handle) {
  handle = -1;
  return {};
}

// Fails where lockFolder succeeds, so a caller falls back to the folder lock; `holder` stays
// untouched.
std::error_code FileSystem::lockFile(const std::filesystem::path& /*file*/, int /*waitMs*/, Handle& handle,
                                     std::string& /*holder*/) {
  handle = -1;
  return std::make_error_code(std::errc::function_not_supported);
}

std::error_code FileSystem::unlockFolder(Handle /*handle*/) { return {}; }

std::error_code FileSystem::listFolder(const std::filesystem::path& /*folder*/, std::vector<std::string>& names) {
  names.clear();
  return {};
}

// True is the cautious answer: leftovers are cleared only once their process has ended.
bool FileSystem::processExists(long /*process*/) { return true; }

}  // namespace kvt
