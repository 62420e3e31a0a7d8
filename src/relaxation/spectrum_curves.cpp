/*
 * Evaluates a fitted model on a frequency grid, part by part, and sums the parts and eps_inf into
 * the whole curve. The named parts are laid out first and then filled by position at every
 * frequency, so the layout and the frequency loop must keep the same order and the same
 * conditions.
 */
#include "relaxation/spectrum_curves.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace kvt {

SpectrumCurves ComputeSpectrumCurves(const SpectrumModel& model, const SpectrumValues& values,
                                     std::span<const double> frequencies) {
  SpectrumCurves curves;
  curves.f.assign(frequencies.begin(), frequencies.end());
  for (std::size_t k = 0; k < values.terms.size() && k < model.terms.size(); ++k) {
    curves.parts.push_back({"term " + std::to_string(k + 1) + " (" + TermShapeName(model.terms[k]) + ")", {}, {}});
  }
  if (model.conductivity) curves.parts.push_back({"conductivity", {}, {}});
  if (model.electrode) curves.parts.push_back({"electrode", {}, {}});
  for (double f : frequencies) {
    const double omega = 2.0 * std::numbers::pi * f;
    std::vector<std::complex<double>> parts;
    for (std::size_t k = 0; k < values.terms.size() && k < model.terms.size(); ++k) {
      parts.push_back(TermPermittivity(model.terms[k], values.terms[k], omega));
    }
    if (model.conductivity) parts.push_back(ConductivityPermittivity(values.sigma, values.sigmaExponent, omega));
    if (model.electrode) {
      parts.push_back(ElectrodePermittivity(values.electrodeAmplitude, values.electrodeExponent, omega));
    }
    std::complex<double> whole = values.epsInfinity;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      whole += parts[p];
      curves.parts[p].epsReal.push_back(parts[p].real());
      // The imaginary parts change sign here and in the whole curve, so the stored values are
      // eps'' of eps = eps' - i eps''.
      curves.parts[p].epsImag.push_back(-parts[p].imag());
    }
    curves.epsReal.push_back(whole.real());
    curves.epsImag.push_back(-whole.imag());
  }
  return curves;
}

// The exponent i / (n - 1) runs from 0 to 1, so both ends are included: 1 to 1000 with n = 4 gives
// 1, 10, 100, 1000.
std::vector<double> LogSpacedFrequencies(double fLow, double fHigh, int n) {
  std::vector<double> f;
  for (int i = 0; i < n; ++i) f.push_back(fLow * std::pow(fHigh / fLow, static_cast<double>(i) / (n - 1)));
  return f;
}

}  // namespace kvt
