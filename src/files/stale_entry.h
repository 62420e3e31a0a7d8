// What processes that ended left behind: the program names a file or folder
// it means to remove or rename later after the process making it (a swap
// file, a lab file being made, a building folder, a file's new content), so
// the next run can tell whose it is and clear away what a killed one left.
#pragma once

#include <string_view>

#include "files/file_system.h"

namespace kvt {

// Whether `digits` (the process number in such a name) is a process that no
// longer runs: a decimal number, not this process, and no process with it
// now (one of another user that runs counts as running).
bool LeftByEndedProcess(FileSystem& files, std::string_view digits);

}  // namespace kvt
