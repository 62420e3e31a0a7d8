// Loads the window back end's module from beside the kvt executable (the
// build tree) or from the installed module folder (kInstalledModuleFolder); never from the current
// folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace kvt {

// The module file for the program at `executable` (an absolute path).
// Throws std::runtime_error with a message for the user when the path is
// empty or relative (the program's own path could not be read) or no module
// lies where one belongs.
std::filesystem::path FindWindowModule(const std::filesystem::path& executable);

// Why the module `file` cannot be used (it does not load, lacks an entry
// point, or states another interface version or screen record size), or ""
// when it can. The module stays loaded only when it can be used.
std::string CheckWindowModule(const std::filesystem::path& file);

// Throws std::runtime_error with a message for the user when the module is
// missing or the window cannot be opened. wholeScale: 0 for the picture
// scaled sharp to any size, N for N times the natural size, nearest-neighbour.
std::unique_ptr<Backend> MakeWindowBackend(int wholeScale = 0);

// Whether the back end is the window.
bool IsWindowBackend(const Backend& backend);

// Shows a fatal error (UTF-8) in a message box, for a window user who may see
// no terminal; call it after the window has closed.
void ShowWindowErrorBox(const std::string& message);

}  // namespace kvt
