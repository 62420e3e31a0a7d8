// The program's own modules (the window back end, the iTerm2 images): code
// loaded only by the runs that use it, so that every other run starts
// without its libraries.
#pragma once

#include <filesystem>
#include <string>

namespace kvt {

// Where an installed module lies, relative to the folder of the installed kvt.
inline constexpr const char* kInstalledModuleFolder = KVT_INSTALLED_MODULE_FOLDER;

// The running program's own path, or an empty path when it cannot be read.
std::filesystem::path OwnExecutable();

// The module `file` of the program at `executable` (an absolute path): beside
// it (the build tree) or in kInstalledModuleFolder relative to it (an
// installation), never in the current folder. Throws std::runtime_error with
// a message for the user, starting "<what> cannot be loaded: ", when the path
// is empty or relative (the program's own path could not be read) or no
// module lies where one belongs.
std::filesystem::path FindProgramModule(const std::filesystem::path& executable, const std::string& file,
                                        const std::string& what);

}  // namespace kvt
