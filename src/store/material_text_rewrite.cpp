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

// A line of the readable content and where it starts in the whole bytes.
struct Line {
  std::string_view text;
  std::size_t start = 0;
};

std::vector<Line> Lines(std::string_view bytes) {
  const std::string_view readable = ReadableContent(bytes);
  const auto offset = static_cast<std::size_t>(readable.data() - bytes.data());
  TextCursor cursor(readable);
  std::vector<Line> lines;
  while (!AtEnd(cursor)) {
    const std::size_t start = offset + cursor.pos;
    lines.push_back({ReadLine(cursor), start});
  }
  return lines;
}

void WriteLine(std::string& out, std::string_view line) {
  out += line;
  out += LineEnd;
}

// Copies the lines before material k's header, writes `replacement` (if any)
// in place of material k, drops material k's lines up to the next header line
// and copies the rest. For k = 1 the lines before the first header go too;
// for k > 1 they are kept, and with them a byte-order mark the file begins
// with (the readers pass over it, so a rewrite must not take it away).
std::string Rewrite(std::string_view bytes, int k, const std::optional<std::string>& replacement,
                    const std::filesystem::path& source) {
  const std::vector<Line> lines = Lines(bytes);
  std::size_t i = 0;
  std::string out;
  int headers = 0;
  if (k > 1) {
    out.assign(bytes.substr(0, static_cast<std::size_t>(ReadableContent(bytes).data() - bytes.data())));
    for (; i < lines.size() && headers < k; ++i) {
      if (IsHeaderLine(lines[i].text)) ++headers;
      if (headers < k) WriteLine(out, lines[i].text);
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
    if (IsHeaderLine(lines[i].text)) {
      if (pastOwnHeader) break;
      pastOwnHeader = true;
    }
  }
  for (; i < lines.size(); ++i) WriteLine(out, lines[i].text);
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
  // The content as it is, a byte-order mark included.
  const std::string_view readable = ReadableContent(bytes);
  std::string out(bytes.substr(0, static_cast<std::size_t>(readable.data() - bytes.data()) + readable.size()));
  if (!out.empty() && out.back() != '\r' && out.back() != '\n') out += LineEnd;
  out += FormatMaterial(material.name, material.points);
  return out;
}

}  // namespace kvt

namespace kvt {

std::optional<std::string_view> MaterialText(std::string_view bytes, int k) {
  if (k < 1) return std::nullopt;
  const std::vector<Line> lines = Lines(bytes);
  const std::string_view readable = ReadableContent(bytes);
  const std::size_t end = static_cast<std::size_t>(readable.data() - bytes.data()) + readable.size();
  int headers = 0;
  std::size_t first = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsHeaderLine(lines[i].text)) continue;
    if (++headers == k) {
      first = i;
    } else if (headers == k + 1) {
      return bytes.substr(lines[first].start, lines[i].start - lines[first].start);
    }
  }
  if (first == lines.size()) return std::nullopt;
  return bytes.substr(lines[first].start, end - lines[first].start);
}

}  // namespace kvt
