// The store's file steps are the program's (files/file_system.h); the data
// file goes through the one the program runs on.
#pragma once

#include "files/file_system.h"

namespace kvt {

// The files the program's operations use: PosixFiles() on the desktop; in the
// browser the same calls, with the folder written back to the page's storage
// after every replacement (platform/web/browser_system_files.cpp).
FileSystem& SystemFileSystem();

}  // namespace kvt
