// Thrown from a wait when the user closes the window: the program ends at
// once, and main turns it into a normal exit.
#pragma once

#include <stdexcept>

namespace kvt {

class WindowClosed : public std::runtime_error {
 public:
  WindowClosed() : std::runtime_error("the window was closed") {}
};

}  // namespace kvt
