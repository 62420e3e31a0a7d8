#include <optional>
#include <string>
#include <vector>

#include "model/real_range.h"
#include "store/header_line.h"
#include "store/line_reader.h"
#include "store/material_file_error.h"
#include "store/material_text.h"
#include "store/row_writer.h"

namespace kvt {

namespace {

std::vector<std::string_view> Lines(std::string_view bytes) {
  TextCursor cursor(ReadableContent(bytes));
  std::vector<std::string_view> lines;
  while (!AtEnd(cursor)) lines.push_back(ReadLine(cursor));
  return lines;
}

void WriteLine(std::string& out, std::string_view line) {
  out += line;
  out += LineEnd;
}

// Copies the lines before material k's header, writes `replacement` (if any)
// in place of material k, drops material k's lines up to the next header line
// and copies the rest. For k = 1 the lines before the first header go too.
std::string Rewrite(std::string_view bytes, int k, const std::optional<std::string>& replacement,
                    const std::filesystem::path& source) {
  const std::vector<std::string_view> lines = Lines(bytes);
  std::size_t i = 0;
  std::string out;
  int headers = 0;
  if (k > 1) {
    for (; i < lines.size() && headers < k; ++i) {
      if (IsHeaderLine(lines[i])) ++headers;
      if (headers < k) WriteLine(out, lines[i]);
    }
  }
  if (k < 1 || (k > 1 && headers < k)) {
    throw MaterialFileError(source, 0, "there is no material " + std::to_string(k));
  }
  if (replacement) out += *replacement;
  // Material k's rows and any other lines up to the next header are dropped;
  // for k = 1 that includes everything before the first header.
  bool pastOwnHeader = k > 1;
  for (; i < lines.size(); ++i) {
    if (IsHeaderLine(lines[i])) {
      if (pastOwnHeader) break;
      pastOwnHeader = true;
    }
  }
  for (; i < lines.size(); ++i) WriteLine(out, lines[i]);
  return out;
}

}  // namespace

void CheckMaterialWritable(const Material& material, int k, const std::filesystem::path& source) {
  const std::string which = k > 0 ? "material " + std::to_string(k) : std::string("the new material");
  if (material.name.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string::npos) {
    throw MaterialFileError(source, 0, "the name of " + which + " holds a line end or Ctrl-Z", material.name);
  }
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    const MeasurementPoint& p = material.points[r];
    if (!IsWithinRealRange(p.f) || !IsWithinRealRange(p.epsReal) || !IsWithinRealRange(p.epsImag)) {
      throw MaterialFileError(source, 0, "row " + std::to_string(r) + " of " + which + " is out of range");
    }
  }
}

std::string ReplaceMaterialInText(std::string_view bytes, int k, const Material& material,
                                  const std::filesystem::path& source) {
  CheckMaterialWritable(material, k, source);
  return Rewrite(bytes, k, FormatMaterial(material.name, material.points), source);
}

std::string DeleteMaterialFromText(std::string_view bytes, int k, const std::filesystem::path& source) {
  if (k == 1 && CountHeaderLines(bytes) == 0) {
    throw MaterialFileError(source, 0, "there is no material 1");
  }
  return Rewrite(bytes, k, std::nullopt, source);
}

std::string AppendMaterialToText(std::string_view bytes, const Material& material,
                                 const std::filesystem::path& source) {
  CheckMaterialWritable(material, 0, source);
  std::string out(ReadableContent(bytes));
  if (!out.empty() && out.back() != '\r' && out.back() != '\n') out += LineEnd;
  out += FormatMaterial(material.name, material.points);
  return out;
}

}  // namespace kvt
