/*
 * Sends the framebuffer through a separately loaded module that returns it as an iTerm2 inline
 * image. OpenItermModule resolves the entry points, ProgramItermModule keeps one result for the
 * process, and EncodeItermImage uses it. Loading failures travel as text in ItermModule::error and
 * become an exception only when an image is requested.
 */
#include "platform/terminal/iterm_image.h"

#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/program_module.h"

namespace kvt {

ItermModule OpenItermModule(const std::filesystem::path& file) {
  ItermModule m;
  // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
  // the module's symbols from resolving those of libraries loaded later.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    m.error = "the iTerm2 images cannot be loaded (" + file.string() + "): " + (why ? why : "unknown");
    return m;
  }
  const auto symbol = [&](auto& target, const char* name) {
    target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(dlsym(handle, name));
    // The first error is kept, since later ones may only follow from it.
    if (target == nullptr && m.error.empty()) m.error = "the iTerm2 images (" + file.string() + ") lack " + name;
  };
  KvtItermInterfaceVersionFunction* version = nullptr;
  symbol(version, "kvt_iterm_interface_version");
  // The version is checked before the other entry points are looked up, and called only if it was
  // found.
  if (m.error.empty() && version() != kKvtItermInterfaceVersion) {
    m.error = "the iTerm2 images (" + file.string() + ") were built for another version of kvt";
  }
  if (m.error.empty()) {
    symbol(m.encode, "kvt_iterm_encode");
    symbol(m.free, "kvt_iterm_free");
  }
  if (!m.error.empty()) {
    dlclose(handle);
    m.encode = nullptr;
    m.free = nullptr;
  }
  // On success the handle stays open, as closing it could leave the two pointers dangling.
  return m;
}

const ItermModule& ProgramItermModule() {
  static const ItermModule module = [] {
    try {
      return OpenItermModule(FindProgramModule(OwnExecutable(), kItermModuleFile, "the iTerm2 images"));
    } catch (const std::runtime_error& e) {
      // A failure is kept like a success, so later calls report it without trying again.
      ItermModule m;
      m.error = e.what();
      return m;
    }
  }();
  return module;
}

std::string EncodeItermImage(const ItermModule& module, const Screen& screen, int columns, int rows) {
  if (!module.error.empty()) throw std::runtime_error(module.error);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Screen::Width) * Screen::Height * 4);
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    const Rgb8 c = screen.ShownColor(screen.pixels[i]);
    rgba[4 * i] = c.red;
    rgba[4 * i + 1] = c.green;
    rgba[4 * i + 2] = c.blue;
    rgba[4 * i + 3] = 255;
  }
  std::size_t length = 0;
  // The buffer goes back to the module's own free function, also if copying it into the string
  // throws.
  const std::unique_ptr<char, KvtItermFreeFunction*> bytes(
      module.encode(rgba.data(), Screen::Width, Screen::Height, columns, rows, &length), module.free);
  if (bytes == nullptr) throw std::runtime_error("the iTerm2 image could not be made");
  return std::string(bytes.get(), length);
}

}  // namespace kvt
