/*
 * Opens a shared library with dlopen on first need and looks up functions in it, with one mutex
 * for the whole process guarding the load and its remembered outcome.
 */
#include "system/on_demand_library.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

namespace kvt {

namespace {
std::mutex& LoadLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void* OnDemandLibrary::Handle() {
  const std::lock_guard<std::mutex> guard(LoadLock());
  // A failed load is not tried again: failure_ stays set, so later calls throw the same text.
  if (handle_ == nullptr && failure_.empty()) {
    handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* why = ::dlerror();
      failure_ = std::string(what_) + " (" + soname_ + ") cannot be loaded: " + (why != nullptr ? why : "unknown");
    }
  }
  if (handle_ == nullptr) throw std::runtime_error(failure_);
  return handle_;
}

bool OnDemandLibrary::Available() {
  try {
    Handle();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

void* OnDemandLibrary::Symbol(const char* name) {
  void* handle = Handle();
  // Handle() has released this mutex by now; taking it before that call would deadlock, since
  // std::mutex is not recursive.
  const std::lock_guard<std::mutex> guard(LoadLock());
  ::dlerror();
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) throw std::runtime_error(std::string(what_) + " (" + soname_ + ") lacks " + name);
  return symbol;
}

}  // namespace kvt
