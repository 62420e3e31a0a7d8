#include "store/file_error_text.h"

#include "model/charset.h"
#include "model/quoted_text.h"

namespace kvt {

std::string DescribeForUser(const MaterialFileError& error) {
  // The file's name is the user's, the cause may quote the file: neither may
  // act on the terminal.
  std::string text = EscapeForMessage(error.file().string());
  if (error.line() > 0) text += ", line " + std::to_string(error.line());
  return text + ": " + EscapeForMessage(Cp852ToUtf8(error.cause()));
}

}  // namespace kvt
