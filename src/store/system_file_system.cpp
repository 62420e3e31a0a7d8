/*
 * Passes on the FileSystem that PosixFiles() returns, by reference.
 */
#include "store/file_system.h"

namespace kvt {

FileSystem& SystemFileSystem() { return PosixFiles(); }

}  // namespace kvt
