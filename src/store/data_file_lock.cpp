#include "store/data_file_lock.h"

#include "store/data_file_io.h"
#include "store/material_file_error.h"

namespace kvt {

DataFileLock::DataFileLock(MaterialStore& store) : DataFileLock(store, FilesOf(store)) {}

DataFileLock::DataFileLock(MaterialStore& store, FileSystem& files) : store_(store), files_(files) {
  if (store_.LockHeld) return;
  const std::filesystem::path target = ResolveDataFile(files_, store_.DataFile);
  const std::error_code error = files_.lockFolder(FolderOf(target), DataFileLockWaitMs, handle_);
  if (error == std::errc::resource_unavailable_try_again) {
    throw MaterialFileError(store_.DataFile, 0,
                            "is in use by another program (waited " + std::to_string(DataFileLockWaitMs / 1000) +
                                " s); nothing was written, try again");
  }
  if (error) {
    throw MaterialFileError(store_.DataFile, 0,
                            "cannot lock its folder " + FolderOf(target).string() + ": " + error.message());
  }
  owns_ = true;
  store_.LockHeld = true;
}

DataFileLock::~DataFileLock() {
  if (!owns_) return;
  store_.LockHeld = false;
  files_.unlockFolder(handle_);
}

}  // namespace kvt
