#include "store/data_file_lock.h"

#include "store/data_file_io.h"
#include "store/material_file_error.h"

namespace kvt {

DataFileLock::DataFileLock(MaterialStore& store) : DataFileLock(store, FilesOf(store)) {}

namespace {

[[noreturn]] void InUse(const std::filesystem::path& dataFile, const std::string& holder) {
  throw MaterialFileError(dataFile, 0,
                          "is in use by " + (holder.empty() ? std::string("another program") : holder) + " (waited " +
                              std::to_string(DataFileLockWaitMs / 1000) + " s); nothing was written, try again",
                          {}, std::make_error_code(std::errc::resource_unavailable_try_again));
}

}  // namespace

DataFileLock::DataFileLock(MaterialStore& store, FileSystem& files) : store_(store), files_(files) {
  if (store_.LockHeld) return;
  const std::filesystem::path target = ResolveDataFile(files_, store_.DataFile);
  std::string holder;
  // The file itself is locked, so that only those who may open it take
  // turns, not everyone who may open its folder. A file that is not there yet has its folder locked while it is
  // made (the new file is locked before it gets the name); one that came
  // meanwhile is locked as well.
  for (int attempt = 0;; ++attempt) {
    FileSystem::Handle handle = -1;
    const std::error_code error = files_.lockFile(target, DataFileLockWaitMs, handle, holder);
    if (!error) {
      store_.HeldLocks.push_back(handle);
      break;
    }
    if (error == std::errc::resource_unavailable_try_again) InUse(store_.DataFile, holder);
    if (error != std::errc::no_such_file_or_directory && error != std::errc::function_not_supported) {
      throw MaterialFileError(store_.DataFile, 0, "cannot lock it: " + error.message(), {}, error);
    }
    const std::error_code folderError = files_.lockFolder(FolderOf(target), DataFileLockWaitMs, handle);
    if (folderError == std::errc::resource_unavailable_try_again) InUse(store_.DataFile, "");
    if (folderError) {
      throw MaterialFileError(store_.DataFile, 0,
                              "cannot lock its folder " + FolderOf(target).string() + ": " + folderError.message(), {},
                              folderError);
    }
    store_.HeldLocks.push_back(handle);
    if (error == std::errc::function_not_supported) break;
    FileSystem::Handle fileHandle = -1;
    const std::error_code again = files_.lockFile(target, 0, fileHandle, holder);
    if (!again) store_.HeldLocks.push_back(fileHandle);
    if (again != std::errc::resource_unavailable_try_again || attempt == 3) break;
    // Another program made the file meanwhile and works on it: wait for it.
    files_.unlockFolder(store_.HeldLocks.back());
    store_.HeldLocks.pop_back();
  }
  owns_ = true;
  store_.LockHeld = true;
}

DataFileLock::~DataFileLock() {
  if (!owns_) return;
  store_.LockHeld = false;
  for (const FileSystem::Handle handle : store_.HeldLocks) files_.unlockFolder(handle);
  store_.HeldLocks.clear();
}

}  // namespace kvt
