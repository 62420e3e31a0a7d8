// The measuring cell of a sample between two electrodes: what turns an
// impedance, a capacitance or a conductance into the sample's permittivity.
#pragma once

#include <optional>

namespace kvt {

// The permittivity of vacuum, F/m.
inline constexpr double kElectricConstant = 8.8541878128e-12;

// Either the electrodes' area and the sample's thickness, or the empty
// cell's capacitance C0 = eps0 A / d given directly. SI units.
struct CellGeometry {
  std::optional<double> areaM2, thicknessM, c0F;

  bool given() const { return c0F.has_value() || (areaM2.has_value() && thicknessM.has_value()); }
  // C0 in farads; 0 when not given.
  double EmptyCapacitance() const {
    if (c0F) return *c0F;
    return areaM2 && thicknessM ? kElectricConstant * *areaM2 / *thicknessM : 0.0;
  }
  friend bool operator==(const CellGeometry&, const CellGeometry&) = default;
};

}  // namespace kvt
