// The quantities a measurement table's two value columns may hold besides
// eps' and eps'', the units they are written in, and their names as the
// lab file and --quantity write them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvt {

enum class TableQuantity {
  Permittivity,            // eps', eps''
  PermittivityTanDelta,    // eps', tan delta
  Impedance,               // Z', Z'' (ohm)
  ImpedancePolar,          // |Z| (ohm), phase (degrees or rad)
  CapacitanceLoss,         // C_p (F), D = tan delta
  CapacitanceConductance,  // C_p (F), G (S), parallel
  Modulus,                 // M', M''
  Conductivity,            // sigma', sigma'' (S/m, S/cm)
};

// "permittivity", "permittivity-tan-delta", "impedance", "impedance-polar",
// "capacitance-loss", "capacitance-conductance", "modulus", "conductivity".
std::string_view QuantityName(TableQuantity quantity);
std::optional<TableQuantity> QuantityNamed(std::string_view name);

// The two columns as messages name them: "Z', Z''", "C_p, D", ...
std::string_view QuantityColumns(TableQuantity quantity);
// "impedance (Z', Z'')".
std::string QuantityText(TableQuantity quantity);

// Eps', eps'' or tan delta: read as they are, no geometry.
inline bool IsPermittivity(TableQuantity q) {
  return q == TableQuantity::Permittivity || q == TableQuantity::PermittivityTanDelta;
}
// Impedance and capacitance describe the cell, not the material: they need its geometry.
inline bool NeedsGeometry(TableQuantity q) {
  return q == TableQuantity::Impedance || q == TableQuantity::ImpedancePolar || q == TableQuantity::CapacitanceLoss ||
         q == TableQuantity::CapacitanceConductance;
}

enum class UnitKind { None, Ohm, Farad, Siemens, SiemensPerMetre, Angle };

// The unit of column 0 or 1 of the quantity.
UnitKind UnitKindOf(TableQuantity quantity, int column);

struct QuantityUnit {
  double toSi = 1.0;   // a value times this is in ohm, F, S, S/m or rad
  std::string name;    // as understood: "kOhm", "pF", "S/cm", "deg"
  bool given = false;  // false: the header names none, the SI unit (degrees for a phase) taken
};

// The unit a column's header text names for a kind: in [..], (..), after a
// slash, or the whole text of a units line's field ("kOhm", "[pF]", "/S cm^-1",
// "(deg)"). Without one, the SI unit (degrees for a phase), not given.
// Nullopt for a unit in [..] or after a slash that is none of the kind's;
// text in (..) that is no unit is a label ("Z'(a)") and passed over.
std::optional<QuantityUnit> QuantityUnitIn(std::string_view text, UnitKind kind);

// "ohm", "F", "S", "S/m", "deg".
std::string_view SiUnitName(UnitKind kind);

}  // namespace kvt
