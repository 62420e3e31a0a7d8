/*
 * Fits a sum of terms to the measured rows, evaluates it at a frequency for drawing, and moves one
 * parameter per press. Model and values are matched by term index, and a fit may reorder the
 * terms, so both must be taken from the same result. A step changes the values in place and
 * nothing is cached, so the curve and rms have to be computed again after it.
 */
#include "explore/live_spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "explore/fit_verdict_text.h"
#include "explore/readout_text.h"
#include "model/charset.h"
#include "platform/colours.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

namespace {
// The complex value carries the loss as a negative imaginary part; the sign is turned so that
// eps'' is drawn upward.
ModelPoint PointOf(std::complex<double> e) { return {e.real(), -e.imag()}; }
}  // namespace

LiveSpectrumFit FitLiveSpectrum(std::span<const MeasurementPoint> rows, const SpectrumModel& model) {
  SpectrumFitSettings settings;
  settings.model = model;
  const SpectrumFit fit = FitSpectrum(rows, settings);
  // The caller's model goes back without values, which tells it to keep what it has.
  if (!fit.ran || fit.verdict == FitVerdict::DidNotConverge) {
    return {model, std::nullopt, std::string("Součet členů: výpočet nekonvergoval, model zůstává."_cp)};
  }
  const char* verdict = fit.verdict == FitVerdict::Trustworthy ? "spolehlivý výsledek" : "nespolehlivé";
  return {fit.model, fit.values,
          std::string("Součet členů (nejm. čtverce): "_cp) + std::string(Utf8ToCp852(verdict).value_or(verdict)) +
              ", rms = " + ReadoutNumber(fit.rms, 4)};
}

ModelPoint LiveSpectrumAt(const LiveSpectrum& s, double f) {
  return PointOf(SpectrumPermittivity(s.model, s.values, f));
}

ModelPoint LiveTermAt(const LiveSpectrum& s, int term, double f) {
  const TermValues& t = s.values.terms[static_cast<std::size_t>(term)];
  // Adding eps_inf puts the term's arc at the same high-frequency end as the sum's.
  return PointOf(s.values.epsInfinity +
                 TermPermittivity(s.model.terms[static_cast<std::size_t>(term)], t, 2.0 * std::numbers::pi * f));
}

double LiveSpectrumRms(std::span<const MeasurementPoint> rows, const LiveSpectrum& s) {
  double sum = 0.0;
  for (const MeasurementPoint& p : rows) {
    const ModelPoint q = LiveSpectrumAt(s, p.f);
    sum += (q.epsReal - p.epsReal) * (q.epsReal - p.epsReal) + (q.epsImag - p.epsImag) * (q.epsImag - p.epsImag);
  }
  // Two deviations per row, hence the 2; without rows this is 0/0, not a number.
  return std::sqrt(sum / (2.0 * static_cast<double>(rows.size())));
}

bool StepSpectrum(LiveSpectrum& s, int direction, bool fine, const ModelSteps& steps) {
  if (s.slots.empty()) return false;
  const ParameterSlot& slot = s.slots[static_cast<std::size_t>(s.selected)];
  double& value = ValueOf(s.values, slot);
  // Copied before the switch, since value refers into s.values.
  const double before = value;
  const double sign = direction < 0 ? -1.0 : 1.0;
  switch (slot.kind) {
    case ParameterKind::EpsInfinity:
    case ParameterKind::Strength:
    case ParameterKind::ElectrodeAmplitude:
      value = std::max(0.0, value + sign * (fine ? steps.permittivityFine : steps.permittivityCoarse));
      break;
    case ParameterKind::Tau:
    case ParameterKind::Sigma: {
      const double decades = fine ? ModelSteps::kTauFineDecades : ModelSteps::kTauCoarseDecades;
      // Zero stays zero: no factor can move it, and the clamp would lift it to kTauMin.
      value = value > 0.0 ? std::clamp(value * std::pow(10.0, sign * decades), kTauMin, kTauMax) : value;
      break;
    }
    case ParameterKind::Alpha:
    case ParameterKind::Beta:
    case ParameterKind::SigmaExponent:
    case ParameterKind::ElectrodeExponent: {
      const double step = fine ? ModelSteps::kExponentFine : ModelSteps::kExponentCoarse;
      // Snaps to multiples of 0.01, so a fitted 0.333 goes to 0.38 on a coarse press up.
      const double moved = std::round((value + sign * step) / ModelSteps::kExponentFine) * ModelSteps::kExponentFine;
      value =
          slot.kind == ParameterKind::Alpha ? std::clamp(moved, kAlphaMin, kAlphaMax) : std::clamp(moved, 0.01, 1.0);
      break;
    }
  }
  // A press against a bound leaves the value equal and reports no change.
  return value != before;
}

int TermColour(int term) {
  // Colours repeat after six terms: term 6 looks like term 0.
  static constexpr int kColours[] = {kLightCyan, kLightMagenta, kYellow, kLightBlue, kBrown, kWhite};
  return kColours[static_cast<std::size_t>(term) % std::size(kColours)];
}

}  // namespace kvt
