// A model of several terms on the explore screen (kvt explore --terms): the
// sum-of-terms fit it starts from and L repeats, its rms, one press of the
// model panel on one parameter, and each term's colour.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "explore/live_model.h"
#include "model/material.h"
#include "relaxation/spectrum_model.h"

namespace kvt {

struct LiveSpectrum {
  SpectrumModel model;
  SpectrumValues values;
  std::vector<ParameterSlot> slots;  // what the panel edits, in SpectrumParameters order
  int selected = 0;                  // into slots
};

// The fit of the terms (the model with its terms in the order of their tau,
// as the fit gives them); nothing when it did not converge (the message says why).
struct LiveSpectrumFit {
  SpectrumModel model;
  std::optional<SpectrumValues> values;
  std::string message;  // code page 852, fits the message line
};
LiveSpectrumFit FitLiveSpectrum(std::span<const MeasurementPoint> rows, const SpectrumModel& model);

// The spectrum at f as the screen draws it: eps' and eps'' (eps* = eps' - j eps'').
ModelPoint LiveSpectrumAt(const LiveSpectrum& spectrum, double f);
// eps_inf and term k alone, as the screen draws the term.
ModelPoint LiveTermAt(const LiveSpectrum& spectrum, int term, double f);
double LiveSpectrumRms(std::span<const MeasurementPoint> rows, const LiveSpectrum& spectrum);

// One press on the selected parameter: direction +1 or -1, with the steps of
// the single-term model (strengths and eps_inf as permittivities, tau and
// sigma by decades, exponents by 0.05 or 0.01 within their ranges). Returns
// whether the value changed.
bool StepSpectrum(LiveSpectrum& spectrum, int direction, bool fine, const ModelSteps& steps);

// Term k's colour (the sum is drawn in the model's light green).
int TermColour(int term);

}  // namespace kvt
