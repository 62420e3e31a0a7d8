// Data files and key scripts for the evaluation dialogue's scripted runs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/diagram_fixture.h"
#include "model/material.h"
#include "support/data_file_builder.h"
#include "support/headless_run.h"

namespace kvt::test {

// Materials "Material 01" .. with the fixture rows, eps' of row 1 raised by
// the material's number so that each material's rows differ.
inline std::vector<Material> NumberedMaterials(int count) {
  std::vector<Material> materials;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Material %02d", i);
    Material m{name, FixtureRows()};
    m.points[2].epsReal += i * 0.001;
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
