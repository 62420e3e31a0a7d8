// Loads the window back end's module from beside the kvt executable.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace kvt {

// Throws std::runtime_error with a message for the user when the module is
// missing or the window cannot be opened.
std::unique_ptr<Backend> MakeWindowBackend();

}  // namespace kvt
