// The one error a failing file step is reported by: which file, what could
// not be done, and the operating system's reason.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kvt {

// what() reads like "rep/fit.json: cannot be written: No space left on device".
class FileError : public std::runtime_error {
 public:
  FileError(std::filesystem::path file, std::string cause, std::error_code code = {});

  const std::filesystem::path& file() const noexcept { return file_; }
  const std::string& cause() const noexcept { return cause_; }
  // The operating system's error of the failing step (none for a refusal).
  const std::error_code& code() const noexcept { return code_; }

 protected:
  // For errors that tell more than file and cause (a line of the file).
  FileError(std::string what, std::filesystem::path file, std::string cause, std::error_code code);

 private:
  std::filesystem::path file_;
  std::string cause_;
  std::error_code code_;
};

}  // namespace kvt
