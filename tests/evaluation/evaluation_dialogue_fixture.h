// Data files and key scripts for the evaluation dialogue's scripted runs.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/diagram_fixture.h"
#include "store/material.h"
#include "support/headless_run.h"

namespace kvt::test {

struct FixtureMaterial {
  std::string name;  // code page 852
  MaterialPoints rows;
};

// "[" name "]" and 20 rows of f, eps', eps'', each line ended by CR LF.
inline std::string MaterialBlock(const FixtureMaterial& material) {
  std::string text = "[" + material.name + "]\r\n";
  for (const MeasurementPoint& row : material.rows) {
    char line[128];
    std::snprintf(line, sizeof line, "%.10g %.10g %.10g\r\n", row.f, row.epsReal, row.epsImag);
    text += line;
  }
  return text;
}

inline void WriteDataFile(const std::filesystem::path& file, const std::vector<FixtureMaterial>& materials) {
  std::ofstream out(file, std::ios::binary);
  for (const FixtureMaterial& m : materials) out << MaterialBlock(m);
}

// Materials "Material 01" .. with the fixture rows, eps' of row 1 raised by
// the material's number so that each material's rows differ.
inline std::vector<FixtureMaterial> NumberedMaterials(int count) {
  std::vector<FixtureMaterial> materials;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Material %02d", i);
    FixtureMaterial m{name, FixtureRows()};
    m.rows[2].epsReal += i * 0.001;
    materials.push_back(m);
  }
  return materials;
}

inline std::string Repeat(std::string_view key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) (keys += key) += ' ';
  return keys;
}

// The three readings of the fixture's point at omega * tau = 1, typed with
// Enter after each.
inline constexpr std::string_view kGoodReadings = "\"7.876\" Enter \"1.931\" Enter \"0.001\" Enter ";

}  // namespace kvt::test
