/*
 * Converts the two value columns of a table from impedance, capacitance, modulus or conductivity
 * to eps' and eps''. CheckGeometryFor first settles whether the cell's geometry is required or out
 * of place. ConvertToPermittivity then makes two passes: one checks and saves the raw values, the
 * other overwrites the rows, using a sign convention found from all rows in between. The rows'
 * frequencies must be checked as above 0 by the caller, because omega is a divisor in several
 * formulas.
 */
#include "import/quantity_conversion.h"

#include <cmath>
#include <numbers>

#include "import/table_message.h"
#include "model/command_error.h"
#include "model/translation.h"

namespace kvt {

namespace {

// "file, line 7: ", or "file, row 7: " for a measurement's rows.
std::string RowAt(const std::string& file, std::string_view lineWord, int line) {
  return lineWord == "row" ? Tr("{}, row {}: ", file, line) : Tr("{}, line {}: ", file, line);
}

// "on line 7", "on row 7".
std::string OnLine(std::string_view lineWord, int line) {
  return lineWord == "row" ? Tr("on row {}", line) : Tr("on line {}", line);
}

// The value names of a quantity's two columns.
std::array<const char*, 2> ValueNames(TableQuantity q) {
  // A name wrapped in TrMark is only marked here; the users of this table pass it through Tr when
  // they build a message.
  switch (q) {
    case TableQuantity::Impedance: return {"Z'", "Z''"};
    case TableQuantity::ImpedancePolar: return {"|Z|", TrMark("the phase")};
    case TableQuantity::CapacitanceLoss: return {"C_p", "D"};
    case TableQuantity::CapacitanceConductance: return {"C_p", "G"};
    case TableQuantity::Modulus: return {"M'", "M''"};
    case TableQuantity::Conductivity: return {"sigma'", "sigma''"};
    case TableQuantity::PermittivityTanDelta: return {"eps'", "tan delta"};
    case TableQuantity::Permittivity: break;
  }
  return {"eps'", "eps''"};
}

// +1 or -1: the sign the convention-carrying value has throughout (0 counts
// as either); both signs are refused with two rows named.
double SignThroughout(const std::vector<TableRow>& rows, int column, const char* name, const std::string& file,
                      std::string_view lineWord) {
  // Remembers the first row of each sign, so the refusal can name both. Values of 3, 0 and 5 give
  // +1, values of -3 and 0 give -1, and a column of zeros gives +1.
  const TableRow* positive = nullptr;
  const TableRow* negative = nullptr;
  for (const TableRow& row : rows) {
    const double v = column == 0 ? row.point.epsReal : row.point.epsImag;
    if (v > 0.0 && positive == nullptr) positive = &row;
    if (v < 0.0 && negative == nullptr) negative = &row;
    if (positive != nullptr && negative != nullptr) {
      throw CommandError(
          Tr("{}: {} is positive {} but negative {}; a measurement has one sign convention "
             "throughout (check those rows, or cut them off with --f-min/--f-max)",
             file, Tr(name), OnLine(lineWord, positive->line), OnLine(lineWord, negative->line)));
    }
  }
  return negative != nullptr ? -1.0 : 1.0;
}

}  // namespace

std::string DescribeGeometry(const CellGeometry& g) {
  std::string s = "C0 = " + Shown(g.EmptyCapacitance()) + " F";
  // Area and thickness are named only when C0 was not given directly, since a given C0 leaves them
  // without a part in the text.
  if (!g.c0F && g.areaM2 && g.thicknessM) {
    s += Tr(" (area {} m^2, thickness {} m)", Shown(*g.areaM2), Shown(*g.thicknessM));
  }
  return s;
}

void CheckGeometryFor(TableQuantity quantity, const CellGeometry& geometry, const std::string& source) {
  // Wider than geometry.given(): a lone area or thickness counts too, so even half a geometry is
  // refused for a quantity that needs none.
  const bool given = geometry.given() || geometry.areaM2 || geometry.thicknessM;
  if (NeedsGeometry(quantity) && !geometry.given()) {
    throw CommandError(
        Tr("{}: the columns hold {}, which describe the cell, not the material: converting them to "
           "eps', eps'' needs the cell's geometry; give --area A --thickness d (the electrodes' area "
           "and the sample's thickness) or --c0 C (the empty cell's capacitance)",
           source, QuantityText(quantity)));
  }
  if (!NeedsGeometry(quantity) && given) {
    throw CommandError(
        Tr("{}: the columns hold {}, which need no cell geometry; leave --area, --thickness and "
           "--c0 out",
           source, QuantityText(quantity)));
  }
}

QuantityConversion ConvertToPermittivity(TableQuantity q, std::vector<TableRow>& rows, const CellGeometry& geometry,
                                         const std::string& file, std::string_view lineWord) {
  QuantityConversion conversion;
  conversion.said = QuantityText(q);
  const std::array<const char*, 2> names = ValueNames(q);
  conversion.raw.reserve(rows.size());
  for (const TableRow& row : rows) {
    for (std::size_t k = 0; k < 2; ++k) {
      const double v = k == 0 ? row.point.epsReal : row.point.epsImag;
      if (std::isnan(v))
        throw CommandError(RowAt(file, lineWord, row.line) + Tr("{} is not a number (NaN)", Tr(names[k])));
      if (std::isinf(v)) {
        throw CommandError(RowAt(file, lineWord, row.line) +
                           Tr("{} is infinite or beyond the range of numbers", Tr(names[k])));
      }
    }
    // Saved before the second pass, which overwrites these same two fields.
    conversion.raw.push_back({row.point.epsReal, row.point.epsImag});
  }
  // Used below only by the impedance and capacitance cases, which CheckGeometryFor lets through
  // only with a geometry.
  const double c0 = geometry.EmptyCapacitance();
  if (NeedsGeometry(q)) conversion.said += Tr(" with {}", DescribeGeometry(geometry));

  // The sign conventions.
  double sign = 1.0;
  if (q == TableQuantity::Impedance || q == TableQuantity::ImpedancePolar) {
    const char* what = q == TableQuantity::Impedance ? "Z''" : TrMark("the phase");
    // The reactance -Z'' is sign * Z'': a capacitive sample's, positive.
    sign = SignThroughout(rows, 1, what, file, lineWord);
    conversion.said += sign < 0 ? Tr("; {} negative throughout (capacitive), as measured", Tr(what))
                                : Tr("; {} positive throughout: read as its negative (capacitive)", Tr(what));
  } else if (q == TableQuantity::Modulus || q == TableQuantity::Conductivity) {
    const char* what = q == TableQuantity::Modulus ? "M''" : "sigma''";
    sign = SignThroughout(rows, 1, what, file, lineWord);
    conversion.said += sign < 0 ? Tr("; {} was negative throughout: its sign was turned", what)
                                : Tr("; {} positive throughout, as measured", what);
  }

  // A throw in this loop leaves the earlier rows already converted, so the rows are of no use to a
  // caller that catches it.
  for (TableRow& row : rows) {
    const double a = row.point.epsReal, b = row.point.epsImag;
    const double omega = 2.0 * std::numbers::pi * row.point.f;
    const std::string at = RowAt(file, lineWord, row.line);
    double real = 0.0, imag = 0.0;
    switch (q) {
      case TableQuantity::ImpedancePolar:
      case TableQuantity::Impedance: {
        const double zReal = q == TableQuantity::Impedance ? a : a * std::cos(b);
        // Multiplying by the common sign makes the reactance positive under either convention. For
        // |Z| = 100 and a phase of -pi/3, sign is -1, Z' is 50 and the reactance is about +86.6.
        const double reactance = sign * (q == TableQuantity::Impedance ? b : a * std::sin(b));
        if (q == TableQuantity::ImpedancePolar && !(a > 0.0)) {
          throw CommandError(at + Tr("|Z| = {} ohm is not above 0", Shown(a)));
        }
        // For polar values this also catches a phase whose cosine is not positive, although |Z|
        // itself passed.
        if (!(zReal > 0.0)) {
          throw CommandError(at + Tr("Z' = {} ohm is not above 0: a sample's impedance has a positive real part "
                                     "(check the columns, or cut such rows off with --f-min/--f-max)",
                                     Shown(zReal)));
        }
        // 1/(omega C0 |Z|^2) computed as two divisions by |Z|: no overflow of |Z|^2 for large impedances.
        const double magnitude = std::hypot(zReal, reactance);
        // With omega = 1e3, C0 = 1e-12, Z' = 3e8 and reactance 4e8, |Z| is 5e8 and scale is 1 /
        // 0.5 / 5e8 = 4e-9, giving eps' = 1.6 and eps'' = 1.2.
        const double scale = 1.0 / (omega * c0 * magnitude) / magnitude;
        real = reactance * scale;
        imag = zReal * scale;
        break;
      }
      case TableQuantity::CapacitanceLoss:
        if (b < 0.0) throw CommandError(at + Tr("D = {} is negative; a loss factor is not", Shown(b)));
        real = a / c0;
        // Uses eps' just computed: C_p = 5e-12, C0 = 1e-12 and D = 0.02 give eps' = 5 and eps'' =
        // 0.1.
        imag = real * b;
        break;
      case TableQuantity::CapacitanceConductance:
        if (b < 0.0) throw CommandError(at + Tr("G = {} S is negative; a conductance is not", Shown(b)));
        real = a / c0;
        imag = b / (omega * c0);
        break;
      case TableQuantity::Modulus: {
        const double magnitude = std::hypot(a, b);
        if (!(magnitude > 0.0)) throw CommandError(at + Tr("M' and M'' are both 0; the modulus is 1/eps*, never 0"));
        // Dividing twice avoids squaring the magnitude, as for impedance. M' = 0.3 and M'' = 0.4
        // have magnitude 0.5 and give eps' = 1.2, eps'' = 1.6.
        real = a / magnitude / magnitude;
        imag = sign * b / magnitude / magnitude;
        break;
      }
      case TableQuantity::Conductivity:
        if (a < 0.0) {
          throw CommandError(at + Tr("sigma' = {} S/m is negative; a conductivity's real part is not", Shown(a)));
        }
        // The parts change places: the imaginary part of sigma* gives eps' and the real part gives
        // the loss, so the sign convention bears on eps' here.
        real = sign * b / (omega * kElectricConstant);
        imag = a / (omega * kElectricConstant);
        break;
      case TableQuantity::Permittivity:
      case TableQuantity::PermittivityTanDelta: real = a, imag = b; break;
    }
    // Finite inputs can still overflow in the divisions, for example with a very small C0 or
    // omega.
    if (!std::isfinite(real) || !std::isfinite(imag)) {
      throw CommandError(at + Tr("the eps', eps'' of these values lie beyond the range of numbers"));
    }
    row.point.epsReal = real;
    // Replaces a negative zero, which a sign of -1 times 0 produces, by plain 0.
    row.point.epsImag = imag == 0.0 ? 0.0 : imag;
  }
  return conversion;
}

}  // namespace kvt
