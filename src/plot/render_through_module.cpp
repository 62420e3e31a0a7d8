// RenderFigure through kvt-figures.so, opened on the first figure of a run
// and kept for the rest of it.
#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/program_module.h"
#include "plot/figure_codec.h"
#include "plot/figure_file.h"
#include "plot/figure_module.h"

namespace kvt {

namespace {

// Draws a figure by encoding it, passing the bytes to a library opened at run time and copying the
// returned buffer into a string. OpenFigureModule fills this record, ProgramFigureModule keeps one
// for the whole process, and RenderFigure reads it. A failure is carried as text in `error` with
// both pointers null, and becomes an exception when a figure is asked for.
struct FigureModule {
  std::string error;
  KvtFigureRenderFunction* render = nullptr;
  KvtFigureFreeFunction* free = nullptr;
};

FigureModule OpenFigureModule(const std::filesystem::path& file) {
  FigureModule m;
  // RTLD_NOW makes an unresolved function fail here, with a message, rather than in the middle of
  // a drawing.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    m.error = "the figures cannot be drawn (" + file.string() + "): " + (why ? why : "unknown");
    return m;
  }
  // Keeps the first error, so a later missing symbol does not replace it.
  const auto symbol = [&](auto& target, const char* name) {
    target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(dlsym(handle, name));
    if (target == nullptr && m.error.empty()) m.error = "the figure module (" + file.string() + ") lacks " + name;
  };
  KvtFigureInterfaceVersionFunction* version = nullptr;
  symbol(version, "kvt_figure_interface_version");
  // The version is compared before the other entry points are looked up or called. The test of
  // `error` comes first because `version` is null when its symbol is missing.
  if (m.error.empty() && version() != kKvtFigureInterfaceVersion)
    m.error = "the figure module (" + file.string() + ") was built for another version of kvt";
  if (m.error.empty()) {
    symbol(m.render, "kvt_figure_render");
    symbol(m.free, "kvt_figure_free");
  }
  if (!m.error.empty()) {
    // The pointers would dangle after dlclose, so they are cleared. On success the handle stays
    // open and they remain valid.
    dlclose(handle);
    m.render = nullptr;
    m.free = nullptr;
  }
  return m;
}

// The static is initialised once, even with several threads. A failed opening is kept too, so
// later figures report the same error without another try.
const FigureModule& ProgramFigureModule() {
  static const FigureModule module = [] {
    try {
      return OpenFigureModule(FindProgramModule(OwnExecutable(), kFigureModuleFile, "the figures"));
    } catch (const std::runtime_error& e) {
      FigureModule m;
      m.error = e.what();
      return m;
    }
  }();
  return module;
}

}  // namespace

std::string RenderFigure(const Figure& figure, FigureFileType type) {
  const FigureModule& module = ProgramFigureModule();
  if (!module.error.empty()) throw std::runtime_error(module.error);
  const std::string encoded = EncodeFigure(figure);
  std::size_t length = 0;
  char error[256] = "";
  // The module's own free function is the deleter, so the buffer is released even if copying it
  // into the string throws.
  const std::unique_ptr<char, KvtFigureFreeFunction*> bytes(
      module.render(encoded.data(), encoded.size(), static_cast<int>(type), &length, error, sizeof error), module.free);
  if (bytes == nullptr) throw std::runtime_error(error[0] ? error : "the figure could not be drawn");
  // The length is passed because the file's bytes may contain zeros.
  return std::string(bytes.get(), length);
}

}  // namespace kvt
