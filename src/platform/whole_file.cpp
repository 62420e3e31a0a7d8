#include "platform/whole_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace kvt {

void WriteWholeFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& fill) {
  std::filesystem::path part = file;
  part += "." + std::to_string(::getpid()) + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wbx");
  if (out == nullptr) {
    throw std::runtime_error(file.string() + ": cannot be created: " + std::strerror(errno));
  }
  try {
    fill(out);
    const bool failed = std::fflush(out) != 0 || std::ferror(out) != 0;
    const int error = errno;
    if (std::fclose(std::exchange(out, nullptr)) != 0 || failed) {
      throw std::runtime_error(file.string() + ": cannot be written: " + std::strerror(failed ? error : errno));
    }
    if (std::rename(part.c_str(), file.c_str()) != 0) {
      throw std::runtime_error(file.string() + ": cannot be written: " + std::strerror(errno));
    }
  } catch (...) {
    if (out != nullptr) std::fclose(out);
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw;
  }
}

void WriteWholeFile(const std::filesystem::path& file, const std::string& content) {
  WriteWholeFile(file, [&](std::FILE* out) { std::fwrite(content.data(), 1, content.size(), out); });
}

}  // namespace kvt
