// Data files for tests, built from materials in one of three layouts: every
// digit kept, as the store writes them, or hand-written in a layout the store
// never writes (so that any rewrite shows in the bytes).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/material.h"
#include "store/material_text.h"
#include "store/row_writer.h"
#include "support/file_bytes.h"

namespace kvt::test {

// "[" name "]" and 20 rows of f, eps', eps'' with ten significant digits, each
// line ended by CR LF.
inline std::string ExactText(const Material& material) {
  std::string text = "[" + material.name + "]\r\n";
  for (const MeasurementPoint& row : material.points) {
    char line[128];
    std::snprintf(line, sizeof line, "%.10g %.10g %.10g\r\n", row.f, row.epsReal, row.epsImag);
    text += line;
  }
  return text;
}

// The 21 lines the store writes.
inline std::string WrittenText(const Material& material) { return FormatMaterial(material.name, material.points); }

// Extra blanks, whole frequencies, three decimals and a remark after the numbers.
inline std::string HandWrittenText(const Material& material) {
  std::string text = "[" + material.name + "]\r\n";
  char line[128];
  for (const MeasurementPoint& point : material.points) {
    std::snprintf(line, sizeof line, "  %.0f   %.3f  %.3f  note\r\n", point.f, point.epsReal, point.epsImag);
    text += line;
  }
  return text;
}

using MaterialLayout = std::string (*)(const Material&);

inline std::string DataFileText(const std::vector<Material>& materials, MaterialLayout layout) {
  std::string text;
  for (const Material& material : materials) text += layout(material);
  return text;
}

inline void WriteDataFile(const std::filesystem::path& file, const std::vector<Material>& materials,
                          MaterialLayout layout = ExactText) {
  WriteBytes(file, DataFileText(materials, layout));
}

}  // namespace kvt::test
