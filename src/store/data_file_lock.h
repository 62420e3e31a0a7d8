// An exclusive lock on the data file for a whole read-check-write, so that the
// operations of two programs on one file never interleave.
#pragma once

#include "store/file_system.h"
#include "store/material_store.h"

namespace kvt {

// How long a rewrite waits for another program's lock before it reports the
// file as in use.
inline constexpr int DataFileLockWaitMs = 2000;

// Locks the folder of the store's data file (of the file its links lead to),
// so that every program working on that file takes turns; the lock is held
// until the object ends. Operations of the store inside it do not lock again,
// so a command can hold it over several of them. Throws MaterialFileError
// when the lock cannot be had ("in use by another program").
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
  FileSystem::Handle handle_ = -1;
  bool owns_ = false;
};

}  // namespace kvt
