// The one error the store reports: a failing file step or malformed content.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "files/file_error.h"

namespace kvt {

// what() reads like
//   KVT.DAT, line 23: "[Sklo]" is not a number
// or, without a line (line() == 0),
//   KVT.DAT: cannot open for reading: No such file or directory
// Text taken from the file (cause(), and fileText() alone) is code page 852;
// callers that print it convert cause() and put the parts together again.
class MaterialFileError : public FileError {
 public:
  MaterialFileError(std::filesystem::path file, int line, std::string cause, std::string fileText = {},
                    std::error_code code = {});

  int line() const noexcept { return line_; }
  // The offending text from the file, if the cause quotes one.
  const std::string& fileText() const noexcept { return fileText_; }

 private:
  int line_;
  std::string fileText_;
};

// The data file is no longer what this process read: another program changed
// it. Nothing was written; the caller reads the file again.
class MaterialFileChanged : public MaterialFileError {
 public:
  // `writing`: found before a rewrite (nothing was written), else while reading.
  MaterialFileChanged(std::filesystem::path file, bool writing);
};

}  // namespace kvt
