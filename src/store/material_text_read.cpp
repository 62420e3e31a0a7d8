/*
 * Reads the data file's text in memory by walking a TextCursor over ReadableContent line by line.
 * A material's number is the count of header lines up to its own, from 1, and each reader starts
 * again at the top and keeps nothing between calls. CheckTextEncoding stands apart: no reader here
 * calls it.
 */
#include <string>

#include "store/header_line.h"
#include "store/line_reader.h"
#include "store/material_file_error.h"
#include "store/material_text.h"
#include "store/number_reader.h"

namespace kvt {

namespace {

// Reads rows 1 to 20 from the cursor, which stands at the line after a header.
MaterialPoints ReadRows(TextCursor cursor, const std::filesystem::path& source) {
  MaterialPoints points;
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    points[r].f = ReadNumber(cursor, source);
    points[r].epsReal = ReadNumber(cursor, source);
    points[r].epsImag = ReadNumber(cursor, source);
    SkipRestOfLine(cursor);
  }
  return points;
}

}  // namespace

void CheckTextEncoding(std::string_view bytes, const std::filesystem::path& source) {
  if (bytes.size() < 2) return;
  const bool byteOrderMark = (bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF');
  // Catches UTF-16 without a mark, such as 41 00 or 00 41 for "A"; two NULs are not refused.
  const bool nulBesideCharacter = (bytes[0] == '\0') != (bytes[1] == '\0');
  if (byteOrderMark || nulBesideCharacter) {
    throw MaterialFileError(source, 0, "the file is UTF-16 text; save it as DOS text (code page 852)");
  }
}

int CountHeaderLines(std::string_view bytes) {
  TextCursor cursor(ReadableContent(bytes));
  int count = 0;
  while (!AtEnd(cursor)) {
    if (IsHeaderLine(ReadLine(cursor))) ++count;
  }
  return count;
}

std::vector<std::string> ReadMaterialNames(std::string_view bytes, int limit) {
  TextCursor cursor(ReadableContent(bytes));
  std::vector<std::string> names;
  while (!AtEnd(cursor) && static_cast<int>(names.size()) < limit) {
    const std::string_view line = ReadLine(cursor);
    if (IsHeaderLine(line)) names.push_back(MaterialNameOf(line));
  }
  return names;
}

MaterialPoints ReadMaterialPoints(std::string_view bytes, int k, const std::filesystem::path& source) {
  TextCursor cursor(ReadableContent(bytes));
  int headers = 0;
  while (headers < k && !AtEnd(cursor)) {
    if (IsHeaderLine(ReadLine(cursor))) ++headers;
  }
  // k below 1 needs its own test: for k = 0 the loop ends at once with headers equal to k.
  if (k < 1 || headers < k) {
    throw MaterialFileError(source, 0, "there is no material " + std::to_string(k));
  }
  return ReadRows(cursor, source);
}

std::vector<Material> ParseMaterialFile(std::string_view bytes, const std::filesystem::path& source) {
  TextCursor cursor(ReadableContent(bytes));
  std::vector<Material> materials;
  while (!AtEnd(cursor)) {
    const std::string_view line = ReadLine(cursor);
    // ReadRows moves only its copy of the cursor, so the rows are scanned again here as lines. A
    // material with 19 rows before "[Sklo]" throws, because its 20th row would begin with that
    // header.
    if (IsHeaderLine(line)) materials.push_back({MaterialNameOf(line), ReadRows(cursor, source)});
  }
  return materials;
}

}  // namespace kvt
