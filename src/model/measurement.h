// A whole measurement as an instrument gives it: every row at full precision,
// the sample, the temperature when known and where it came from.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/cell_geometry.h"
#include "model/material.h"

namespace kvt {

// A temperature a dielectric can be measured at: finite, not below absolute
// zero, and below 10 000 K (past which no sample is a solid or a liquid);
// anything else in a file or an option is a misreading, not a temperature.
inline bool IsMeasurableKelvin(double kelvin) { return kelvin >= 0.0 && kelvin < 1.0e4; }

struct Measurement {
  std::string sample;                  // UTF-8
  std::optional<double> temperatureK;  // absent when neither the file nor the user gave it
  std::vector<MeasurementPoint> rows;  // in the file's order, f in Hz
  std::string sourceName;              // the file it was read from (UTF-8), empty when none
  std::string sourceHash;              // SHA-256 of the file's bytes (64 hex digits), empty when none
  std::string importOptions;           // how it was read: the import's options as the user gave them
  // What the table's columns held ("permittivity", "impedance", ...; see
  // import/table_quantity.h), and for any other quantity than eps', eps''
  // the two values of each row as read, in SI units (ohm, F, S, S/m, rad),
  // with the cell's geometry that turned them into the rows.
  std::string quantity = "permittivity";
  std::vector<std::array<double, 2>> raw;
  CellGeometry geometry;
  friend bool operator==(const Measurement&, const Measurement&) = default;
};

}  // namespace kvt
