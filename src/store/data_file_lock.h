// An exclusive lock on the data file for a whole read-check-write, so that the
// operations of two programs on one file never interleave.
#pragma once

#include "files/lock_wait.h"
#include "store/file_system.h"
#include "store/material_store.h"

namespace kvt {

// How long a rewrite waits for another program's lock before it reports the
// file as in use (the program's one wait, files/lock_wait.h).
inline constexpr int DataFileLockWaitMs = kLockWaitMs;

// Locks the store's data file (the file its links lead to; its folder while
// it is not there yet), so that every program working on that file takes
// turns; the lock is held until the object ends, and a file a rewrite puts in
// its place is locked before it takes the name. Operations of the store
// inside it do not lock again, so a command can hold it over several of
// them. Throws MaterialFileError when the lock cannot be had ("in use by
// process 1234 since 18:03:12", or "by another program").
class DataFileLock {
 public:
  explicit DataFileLock(MaterialStore& store);
  DataFileLock(MaterialStore& store, FileSystem& files);
  ~DataFileLock();
  DataFileLock(const DataFileLock&) = delete;
  DataFileLock& operator=(const DataFileLock&) = delete;

 private:
  MaterialStore& store_;
  FileSystem& files_;
  bool owns_ = false;
};

}  // namespace kvt
