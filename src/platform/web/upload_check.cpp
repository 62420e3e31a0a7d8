#include "platform/web/upload_check.h"

#include <cstddef>

#include "model/charset.h"

namespace kvt {

namespace {
bool LooksLikeUtf16(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  // Without a mark: ASCII text in UTF-16 has a NUL in every other byte.
  std::size_t evenNuls = 0, oddNuls = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? evenNuls : oddNuls);
  }
  const std::size_t half = bytes.size() / 2;
  return half > 0 && (evenNuls * 10 >= half * 9 || oddNuls * 10 >= half * 9);
}

// Letters a text of the data file's kind may hold: Latin with diacritics and
// Greek, and the degree sign among them. Code page 852 bytes that happen to
// form UTF-8 sequences decode to other scripts.
bool IsPlausibleLetter(char32_t cp) { return (cp >= 0xA0 && cp <= 0x24F) || (cp >= 0x370 && cp <= 0x3FF); }

bool IsUtf8Text(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  bool beyondAscii = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const char32_t cp = charset_detail::DecodeUtf8(bytes, i);
    if (cp == 0xFFFFFFFF || !IsPlausibleLetter(cp)) return false;
    beyondAscii = true;
  }
  return beyondAscii;
}
}  // namespace

UploadProblem CheckUpload(std::string_view bytes) {
  if (LooksLikeUtf16(bytes)) return UploadProblem::Utf16;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != 0x1A) return UploadProblem::Binary;
  }
  if (IsUtf8Text(bytes)) return UploadProblem::Utf8;
  return UploadProblem::None;
}

}  // namespace kvt
