// The store's working record: the material tables and the data file they are
// read from and written to.
#pragma once

#include <filesystem>
#include <vector>

#include "model/material.h"
#include "store/file_identity.h"
#include "store/file_system.h"

namespace kvt {

// The data file as this program works on it.
struct DataFileSession {
  // The data file; the swap file is made beside it (beside the file its
  // links lead to).
  std::filesystem::path DataFile = "KVT.DAT";

  // The file as this store last saw it: a rewrite or a load that finds it
  // changed since is refused (MaterialFileChanged).
  SeenDataFile Seen;
  // Whether a DataFileLock of this store is held, so that the operations
  // inside it do not lock again.
  bool LockHeld = false;
  // The locks that DataFileLock holds (of the file, its folder, and of the
  // files rewrites put in its place).
  std::vector<FileSystem::Handle> HeldLocks;
  // Set by a rewrite that found the file changed by another program in other
  // materials than the one it wrote, and kept those changes; the caller says
  // so, reads the names again and clears it.
  bool KeptOthersChanges = false;
  // The files the operations without a FileSystem argument use (null: the
  // system's, SystemFileSystem()); a test puts failing ones here.
  FileSystem* Files = nullptr;
};

inline FileSystem& FilesOf(const DataFileSession& session) {
  return session.Files != nullptr ? *session.Files : SystemFileSystem();
}

// What every store operation takes: the tables and their file.
struct MaterialStore : MaterialTables, DataFileSession {};

}  // namespace kvt
