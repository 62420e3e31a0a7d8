// What a header's column name says the column holds.
#pragma once

#include <string_view>

namespace kvt {

enum class ColumnQuantity {
  Unknown,
  Frequency,
  AngularFrequency,
  EpsReal,
  EpsImag,
  TanDelta,
  Temperature,
  ImpedanceReal,       // Z'
  ImpedanceImag,       // Z'', -Z''
  ImpedanceMagnitude,  // |Z|
  Phase,               // phase, theta, phi
  Capacitance,         // C_p
  Conductance,         // G
  ModulusReal,
  ModulusImag,
  ConductivityReal,
  ConductivityImag,
  // Named without saying which part: a table of them alone is refused with what it holds.
  Impedance,
  Modulus,
  Conductivity,
};

// Names such as f, Freq, Frequency (Hz), f/Hz, f_Hz, Hz, omega; eps', Eps',
// e', e1, Re(eps), eps_real, epsilon_real, Dk, "eps' at 25.0"; eps'', e'',
// e", eps2, Im(eps), eps_imag; tan d, tan(delta), tan δ, loss tangent, Df;
// T, Temp, Temperature [K]; Z', Z'', -Z'', |Z|, Re(Z), Z'(a); phase, theta;
// Cp, C; D (tan delta); G; M', M''; sigma', Sig'', σ'' [S/cm].
// Case, blanks, underscores, a unit in brackets and a trailing "at ..." do
// not matter; the Greek letters and the typographic primes of UTF-8 count as
// their Latin spellings.
ColumnQuantity ClassifyColumnName(std::string_view name);

}  // namespace kvt
