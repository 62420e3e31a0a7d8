/*
 * Binds the window back end at run time. WindowModule opens the shared library on first use,
 * Symbol looks up a function in it, and MakeWindowBackend calls the factory found that way. A
 * failed load is stored as text and thrown by Symbol.
 */
#include "window_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/window/window_module.h"

namespace kvt {

namespace {

// Either handle is set or error says why it is not.
struct LoadedModule {
  void* handle = nullptr;
  std::string error;
};

// Loaded once and kept for the whole run: the back end's code lives in it.
const LoadedModule& WindowModule() {
  // Initialised on the first call only, so a failed load is not tried again.
  static const LoadedModule module = [] {
    LoadedModule loaded;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the link the current directory serves.
    const std::filesystem::path file = (ec ? std::filesystem::path(".") : exe.parent_path()) / kWindowModuleFile;
    loaded.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded.handle == nullptr) {
      // dlerror clears its message on return, hence the single call.
      const char* why = dlerror();
      loaded.error = "the window back end cannot be loaded (" + file.string() + "): " + (why ? why : "unknown");
    }
    return loaded;
  }();
  return module;
}

// Function is a plain function type; the cast adds the pointer.
template <typename Function>
Function* Symbol(const char* name) {
  const LoadedModule& module = WindowModule();
  if (module.handle == nullptr) throw std::runtime_error(module.error);
  void* address = dlsym(module.handle, name);
  if (address == nullptr) throw std::runtime_error(std::string("the window back end lacks ") + name);
  return reinterpret_cast<Function*>(address);
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() {
  std::string error;
  // The factory reports failure by returning null and filling error.
  Backend* backend = Symbol<MakeWindowBackendFunction>(kMakeWindowBackendSymbol)(&error);
  if (backend == nullptr) throw std::runtime_error(error);
  return std::unique_ptr<Backend>(backend);
}

}  // namespace kvt
