#include "platform/window/window_module.h"

#include <exception>

#include "platform/window/window_backend.h"

extern "C" {

__attribute__((visibility("default"))) kvt::Backend* kvt_make_window_backend(std::string* error) {
  try {
    return new kvt::WindowBackend();
  } catch (const std::exception& e) {
    *error = e.what();
    return nullptr;
  }
}
}
