// Loads the window back end's module from beside the kvt executable.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace kvt {

// Throws std::runtime_error with a message for the user when the module is
// missing or the window cannot be opened.
std::unique_ptr<Backend> MakeWindowBackend();

// Whether the back end is the window.
bool IsWindowBackend(const Backend& backend);

// Shows a fatal error (UTF-8) in a message box, for a window user who may see
// no terminal; call it after the window has closed.
void ShowWindowErrorBox(const std::string& message);

}  // namespace kvt
