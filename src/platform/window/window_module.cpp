/*
 * Wraps a WindowBackend in C functions, so that the caller holds an opaque KvtWindow and sees
 * status codes. The present, key and pause calls run through Guarded, which keeps a failure's text
 * in the window for kvt_window_error to hand out.
 */
#include "platform/window/window_module.h"

#include <SDL.h>

#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/window/window_backend.h"
#include "platform/window/window_closed.h"

struct KvtWindow {
  std::unique_ptr<kvt::WindowBackend> backend;
  std::string error;
};

namespace {

// WindowClosed is caught first: it is a std::exception too, and the second handler would report it
// as a failure. Closing leaves the error text as it was.
template <typename Step>
int Guarded(KvtWindow* window, Step step) {
  try {
    step();
    return kKvtWindowDone;
  } catch (const kvt::WindowClosed&) {
    return kKvtWindowClosed;
  } catch (const std::exception& e) {
    window->error = e.what();
    return kKvtWindowFailed;
  }
}

}  // namespace

extern "C" {

// Keeps the entry points findable by name when the module is built with hidden symbols.
#define KVT_EXPORT __attribute__((visibility("default")))

KVT_EXPORT int kvt_window_interface_version() { return kKvtWindowInterfaceVersion; }

KVT_EXPORT std::size_t kvt_window_screen_size() { return sizeof(kvt::Screen); }

KVT_EXPORT KvtWindow* kvt_window_open(int wholeScale, char* error, std::size_t errorSize) {
  try {
    auto window = std::make_unique<KvtWindow>();
    kvt::WindowOptions options;
    options.wholeScale = wholeScale;
    window->backend = std::make_unique<kvt::WindowBackend>(options);
    // The caller owns the window from here and must return it through kvt_window_free.
    return window.release();
  } catch (const std::exception& e) {
    if (errorSize > 0) {
      // strncpy adds no terminator when the message fills the space, so the last byte is set by
      // hand.
      std::strncpy(error, e.what(), errorSize - 1);
      error[errorSize - 1] = '\0';
    }
    return nullptr;
  }
}

KVT_EXPORT void kvt_window_free(KvtWindow* window) { delete window; }

KVT_EXPORT int kvt_window_present(KvtWindow* window, const kvt::Screen* screen) {
  return Guarded(window, [&] { window->backend->present(*screen); });
}

KVT_EXPORT int kvt_window_wait_key(KvtWindow* window, const kvt::Screen* screen, kvt::KeyStroke* key) {
  // When the wait throws, the key is left unwritten.
  return Guarded(window, [&] { *key = window->backend->waitKey(*screen); });
}

KVT_EXPORT int kvt_window_key_available(KvtWindow* window, const kvt::Screen* screen, int* available) {
  return Guarded(window, [&] { *available = window->backend->keyAvailable(*screen) ? 1 : 0; });
}

KVT_EXPORT int kvt_window_pause(KvtWindow* window, int milliseconds, const kvt::Screen* screen) {
  return Guarded(window, [&] { window->backend->pause(milliseconds, *screen); });
}

// The pointer goes into the window's own string: the next failure or kvt_window_free ends its
// validity.
KVT_EXPORT const char* kvt_window_error(KvtWindow* window) { return window->error.c_str(); }

KVT_EXPORT void kvt_window_error_box(const char* message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "kvt", message, nullptr);
}
}
