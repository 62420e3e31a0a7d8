#include "platform/program_module.h"

#include <stdexcept>
#include <system_error>

namespace kvt {

std::filesystem::path OwnExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

std::filesystem::path FindProgramModule(const std::filesystem::path& executable, const std::string& file,
                                        const std::string& what) {
  // Never a relative path: dlopen would look in the current folder, a
  // student's data folder, which is no place to load code from.
  if (executable.empty() || !executable.is_absolute()) {
    throw std::runtime_error(what + " cannot be loaded: the program's own path cannot be read");
  }
  const std::filesystem::path folder = executable.parent_path();
  const std::filesystem::path candidates[] = {
      folder / file,                                                // the build tree
      (folder / kInstalledModuleFolder / file).lexically_normal(),  // an installation
  };
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  throw std::runtime_error(what + " cannot be loaded: neither " + candidates[0].string() + " nor " +
                           candidates[1].string() + " exists");
}

}  // namespace kvt
