/*
 * Opens one X connection on the first call and keeps it, retrying every 20 ms while the server
 * refuses.
 */
#include "support/x_server_hold.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kvt::test {

// The static is initialised once, so a null result is kept too and later calls don't wait again.
void HoldXServer() {
  // Never closed: the connection ends with the process.
  [[maybe_unused]] static Display* const held = []() -> Display* {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      if (Display* display = XOpenDisplay(nullptr)) return display;
      if (std::chrono::steady_clock::now() >= deadline) return nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }();
}

}  // namespace kvt::test
