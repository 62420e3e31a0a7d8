/*
 * Loads the window back end from a shared module at run time and wraps its C functions as a
 * Backend. OpenModule turns a file into a table of function pointers or an error text.
 * LoadWindowModule does that once per process, and both MakeWindowBackend and ShowWindowErrorBox
 * use its result. A table's pointers may be called only while its error is empty. The backend
 * holds the window handle, passes it to each module call and turns the returned status codes into
 * exceptions.
 */
#include "app/window_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/program_module.h"
#include "platform/window/window_closed.h"
#include "platform/window/window_module.h"

namespace kvt {

namespace {

// The module's entry points; loaded once and kept for the whole run.
struct WindowModule {
  std::string error;
  KvtWindowOpenFunction* open = nullptr;
  KvtWindowFreeFunction* free = nullptr;
  KvtWindowPresentFunction* present = nullptr;
  KvtWindowWaitKeyFunction* waitKey = nullptr;
  KvtWindowKeyAvailableFunction* keyAvailable = nullptr;
  KvtWindowPauseFunction* pause = nullptr;
  KvtWindowErrorFunction* lastError = nullptr;
  KvtWindowErrorBoxFunction* errorBox = nullptr;
};

// Opens the module file and takes its entry points, or says why it cannot be
// used; a refused module is closed again.
WindowModule OpenModule(const std::filesystem::path& file) {
  WindowModule m;
  // RTLD_NOW makes a module with unresolved symbols fail here, with a message, and not later at
  // the first call into it. RTLD_LOCAL keeps its symbols from resolving those of libraries loaded
  // afterwards.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    m.error = "the window back end cannot be loaded (" + file.string() + "): " + (why ? why : "unknown");
    return m;
  }
  const auto symbol = [&](auto& target, const char* name) {
    target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(dlsym(handle, name));
    // Only the first missing name is reported, since later calls find the error already set.
    if (target == nullptr && m.error.empty()) {
      m.error = "the window back end (" + file.string() + ") lacks " + std::string(name);
    }
  };
  // The interface is checked before any other entry point is looked at.
  KvtWindowInterfaceVersionFunction* version = nullptr;
  KvtWindowScreenSizeFunction* screenSize = nullptr;
  symbol(version, "kvt_window_interface_version");
  symbol(screenSize, "kvt_window_screen_size");
  // The empty error proves that both pointers were found, so they can be called. Comparing the
  // size of Screen matters because its address is passed straight to the module, which must read
  // the same layout.
  if (m.error.empty() && (version() != kKvtWindowInterfaceVersion || screenSize() != sizeof(Screen))) {
    m.error = "the window back end (" + file.string() + ") was built for another version of kvt (interface " +
              std::to_string(version()) + ", screen record of " + std::to_string(screenSize()) +
              " bytes; this kvt needs interface " + std::to_string(kKvtWindowInterfaceVersion) + " and " +
              std::to_string(sizeof(Screen)) + " bytes)";
  }
  if (m.error.empty()) {
    symbol(m.open, "kvt_window_open");
    symbol(m.free, "kvt_window_free");
    symbol(m.present, "kvt_window_present");
    symbol(m.waitKey, "kvt_window_wait_key");
    symbol(m.keyAvailable, "kvt_window_key_available");
    symbol(m.pause, "kvt_window_pause");
    symbol(m.lastError, "kvt_window_error");
    symbol(m.errorBox, "kvt_window_error_box");
  }
  // This comes last because the messages above still call into the module. After it, pointers
  // already taken are stale, so users of the table look at the error first.
  if (!m.error.empty()) dlclose(handle);
  return m;
}

const WindowModule& LoadWindowModule() {
  // The static is set on the first call and a failure is kept too: a module missing then is not
  // looked for again in this run.
  static const WindowModule module = [] {
    try {
      return OpenModule(FindWindowModule(OwnExecutable()));
    } catch (const std::runtime_error& e) {
      WindowModule m;
      m.error = e.what();
      return m;
    }
  }();
  return module;
}

// The program's side of the module: turns its status codes back into the
// program's own exceptions.
class ModuleWindowBackend : public Backend {
 public:
  ModuleWindowBackend(const WindowModule& module, KvtWindow* window) : module_(module), window_(window) {}
  ~ModuleWindowBackend() override { module_.free(window_); }
  ModuleWindowBackend(const ModuleWindowBackend&) = delete;
  ModuleWindowBackend& operator=(const ModuleWindowBackend&) = delete;

  void present(const Screen& screen) override { Check(module_.present(window_, &screen)); }
  KeyStroke waitKey(const Screen& screen) override {
    KeyStroke key;
    Check(module_.waitKey(window_, &screen, &key));
    return key;
  }
  bool keyAvailable(const Screen& screen) override {
    int available = 0;
    Check(module_.keyAvailable(window_, &screen, &available));
    return available != 0;
  }
  void pause(int milliseconds, const Screen& screen) override { Check(module_.pause(window_, milliseconds, &screen)); }
  GraphicsAdapter graphicsAdapter() const override { return GraphicsAdapter::Vga; }

 private:
  // The closed status is tested first so that callers can tell a closed window from a real
  // failure. The runtime_error copies the module's text, so it stays valid after the window is
  // freed.
  void Check(int status) {
    if (status == kKvtWindowClosed) throw WindowClosed();
    if (status != kKvtWindowDone) throw std::runtime_error(module_.lastError(window_));
  }

  // Held by reference, so the table must outlive the backend; the static in LoadWindowModule does.
  const WindowModule& module_;
  KvtWindow* window_;
};

}  // namespace

std::filesystem::path FindWindowModule(const std::filesystem::path& executable) {
  return FindProgramModule(executable, kWindowModuleFile, "the window back end");
}

std::string CheckWindowModule(const std::filesystem::path& file) {
  const WindowModule module = OpenModule(file);
  return module.error;
}

std::unique_ptr<Backend> MakeWindowBackend(int wholeScale) {
  const WindowModule& module = LoadWindowModule();
  if (!module.error.empty()) throw std::runtime_error(module.error);
  // Zeroed, so that the exception below has a terminated text even if the module writes nothing.
  char error[512] = {};
  KvtWindow* window = module.open(wholeScale, error, sizeof error);
  if (window == nullptr) throw std::runtime_error(error);
  return std::make_unique<ModuleWindowBackend>(module, window);
}

bool IsWindowBackend(const Backend& backend) { return dynamic_cast<const ModuleWindowBackend*>(&backend) != nullptr; }

void ShowWindowErrorBox(const std::string& message) {
  const WindowModule& module = LoadWindowModule();
  // Without a usable module nothing is shown and nothing is thrown.
  if (module.error.empty()) module.errorBox(message.c_str());
}

}  // namespace kvt
