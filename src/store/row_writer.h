// Writing materials in the data file's format, to the character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/fixed_point.h"
#include "model/material.h"

namespace kvt {

inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr std::size_t FrequencyFieldWidth = 10;

// f to a whole number right-aligned in 10 columns (wider numbers whole), a
// blank, eps' with 3 decimals, a blank, eps'' with 3 decimals; no line end:
//   {1000, 12.3456, 0.1} -> "      1000 12.346 0.100"
std::string FormatMeasurementRow(const MeasurementPoint& point);

// The 21 lines of a material, each ended by CR LF: "[" name "]", then the
// rows 1 to 20.
std::string FormatMaterial(std::string_view name, const MaterialPoints& points);

}  // namespace kvt
