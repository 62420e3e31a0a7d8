// The measuring cell's geometry as people write it on the command line:
// --area 1e-4, 78.5mm^2, 0.785 cm²; --thickness 0.1mm, 100 µm, 1e-4;
// --c0 12pF, 1.2e-11. A bare number is in SI units (m², m, F).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "model/cell_geometry.h"

namespace kvt {

enum class GeometryValue { Area, Thickness, EmptyCapacitance };

// The value in SI units, above 0 and finite; nullopt for anything else.
std::optional<double> ParseGeometryValue(GeometryValue what, std::string_view text);

struct GeometryWords {
  std::optional<std::string> area, thickness, c0;
};

// --area and --thickness (each needing the other), or --c0; a value that is
// no such quantity above 0 is a usage error.
void AddGeometryOptions(CLI::App& command, GeometryWords& words);

// The geometry the words give (they were checked by the options' validators).
CellGeometry ToCellGeometry(const GeometryWords& words);

}  // namespace kvt
