// An exclusive lock of a folder between processes, for work on several files
// in it that must not interleave with another process's (a class folder).
#pragma once

#include <filesystem>

namespace kvt {

class FolderLock {
 public:
  // Waits at most `waitMs` milliseconds for the lock. Throws
  // std::runtime_error naming the folder when it cannot be had.
  FolderLock(const std::filesystem::path& folder, int waitMs);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int handle_ = -1;
};

}  // namespace kvt
