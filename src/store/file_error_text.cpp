#include "store/file_error_text.h"

#include "model/charset.h"

namespace kvt {

std::string DescribeForUser(const MaterialFileError& error) {
  std::string text = error.file().string();
  if (error.line() > 0) text += ", line " + std::to_string(error.line());
  return text + ": " + Cp852ToUtf8(error.cause());
}

}  // namespace kvt
