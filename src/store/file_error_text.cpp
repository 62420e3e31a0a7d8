#include "store/file_error_text.h"

#include "model/charset.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace {

// The causes the data file's reader and writer give, as the user reads them.
constexpr const char* kCauses[] = {
    TrMark("\"{}\" is not a number"),
    TrMark("\"{}\" is out of range"),
    TrMark("there is no material {}"),
    TrMark("the file is UTF-16 text; save it as DOS text (code page 852)"),
    TrMark("is read-only for this user; nothing was written"),
    TrMark("cannot lock it: {}"),
    TrMark("is in use by another program (waited {} s); nothing was written, try again"),
    TrMark("is in use by {} (waited {} s); nothing was written, try again"),
    TrMark("material number {} is outside 1 to {}"),
};

}  // namespace

std::string DescribeForUser(const MaterialFileError& error) {
  // The file's name is the user's, the cause may quote the file: neither may
  // act on the terminal.
  const std::string file = EscapeForMessage(error.file().string());
  const std::string cause = TrMatching(EscapeForMessage(Cp852ToUtf8(error.cause())), kCauses);
  if (error.line() > 0) return Tr("{}, line {}: {}", file, error.line(), cause);
  return file + ": " + cause;
}

}  // namespace kvt
