// A file chosen on the page to become the data file, looked at before the
// reader: bytes no text file holds, or text in an encoding other than the
// data file's (code page 852), which the reader would take as other letters.
#pragma once

#include <string_view>

namespace kvt {

enum class UploadProblem {
  None,
  Binary,  // a NUL or another control byte than tab, CR, LF and the DOS end of file
  Utf16,   // a UTF-16 byte-order mark, or every other byte NUL
  Utf8,    // well-formed UTF-8 with letters beyond ASCII (Czech, Greek), a byte-order mark or not
};

UploadProblem CheckUpload(std::string_view bytes);

}  // namespace kvt
