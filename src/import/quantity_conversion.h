// Turning a table's values of another quantity into eps', eps'' (the
// convention eps* = eps' - j eps'', omega = 2 pi f, C0 the empty cell's
// capacitance):
//   Z* = Z' + j Z'':        eps' = -Z''/(omega C0 |Z|^2), eps'' = Z'/(omega C0 |Z|^2)
//   |Z|, phase:             Z' = |Z| cos phase, Z'' = |Z| sin phase, then as Z*
//   C_p, D:                 eps' = C_p/C0, eps'' = eps' D
//   C_p, G (parallel):      eps' = C_p/C0, eps'' = G/(omega C0)
//   M* = 1/eps*:            eps' = M'/|M|^2, eps'' = M''/|M|^2
//   sigma* = j omega eps0 eps*: eps' = sigma''/(omega eps0), eps'' = sigma'/(omega eps0)
// The sign of Z'' (and the phase), M'' and sigma'' depends on the
// instrument's convention: it is found from the values, one sign throughout.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "import/table_quantity.h"
#include "import/table_row.h"
#include "model/cell_geometry.h"

namespace kvt {

struct QuantityConversion {
  std::vector<std::array<double, 2>> raw;  // the two values of each row as read, in SI units (ohm, F, S, S/m, rad)
  std::string said;                        // "impedance (Z', Z'') with C0 = 1.2e-12 F; Z'' negative throughout"
};

// Throws CommandError (starting with `source`) for a geometry given with
// eps', eps'', M* or sigma* (they need none), and for impedance or
// capacitance without one, naming the options that would read it.
void CheckGeometryFor(TableQuantity quantity, const CellGeometry& geometry, const std::string& source);

// The rows' two values (epsReal, epsImag holding them, already in SI units;
// a phase in rad) turned into eps', eps'' in place, for any quantity but the
// permittivity's. Throws CommandError naming the row ("line 7" or "row 7" as
// `lineWord` says) for a value that is not finite, Z' or |Z| not above 0, a
// negative D, G or sigma', M' and M'' both 0, a convention's sign that
// changes between rows, and a result that is not finite.
QuantityConversion ConvertToPermittivity(TableQuantity quantity, std::vector<TableRow>& rows,
                                         const CellGeometry& geometry, const std::string& source,
                                         std::string_view lineWord = "line");

// "C0 = 1.2e-12 F (area 1e-4 m^2, thickness 1e-3 m)".
std::string DescribeGeometry(const CellGeometry& geometry);

}  // namespace kvt
