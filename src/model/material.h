// The materials of the teaching format in memory: names and the rows of the
// current material. Plain types, no I/O. Indices of materials and rows start at 1.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kvt {

inline constexpr int RowsPerMaterial = 20;
inline constexpr int MaxMaterials = 20;
inline constexpr int MaxNameLength = 20;

// A fixed table indexed 1..N, so code reads like "row i of material k".
template <typename T, int N>
class OneBasedArray {
 public:
  constexpr T& operator[](int i) { return items_[static_cast<std::size_t>(i - 1)]; }
  constexpr const T& operator[](int i) const { return items_[static_cast<std::size_t>(i - 1)]; }
  static constexpr int size() { return N; }
  constexpr auto begin() { return items_.begin(); }
  constexpr auto end() { return items_.end(); }
  constexpr auto begin() const { return items_.begin(); }
  constexpr auto end() const { return items_.end(); }
  friend constexpr bool operator==(const OneBasedArray&, const OneBasedArray&) = default;

 private:
  std::array<T, static_cast<std::size_t>(N)> items_{};
};

// One measured row: frequency in Hz, real and imaginary part of the permittivity.
struct MeasurementPoint {
  double f = 0.0;
  double epsReal = 0.0;
  double epsImag = 0.0;
  friend constexpr bool operator==(const MeasurementPoint&, const MeasurementPoint&) = default;
};

// Names are code page 852 bytes, at most MaxNameLength of them.
using MaterialNameTable = OneBasedArray<std::string, MaxMaterials>;
using MaterialPoints = OneBasedArray<MeasurementPoint, RowsPerMaterial>;

// The tables the store's operations fill and write and the dialogues show.
struct MaterialTables {
  MaterialNameTable MaterialNames;
  MaterialPoints CurrentPoints;
  int MaterialCount = 0;
};

}  // namespace kvt
