// The fitted curves of a sum of terms for a report: the whole model and each
// part of it (the terms in their order, the conductivity, the electrode
// term) at chosen frequencies.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "relaxation/spectrum_model.h"

namespace kvt {

struct CurvePart {
  std::string name;                      // "term 1 (hn)", "conductivity", "electrode"
  std::vector<double> epsReal, epsImag;  // eps_inf is in the whole model only
};

struct SpectrumCurves {
  std::vector<double> f;
  std::vector<double> epsReal, epsImag;  // the whole model
  std::vector<CurvePart> parts;
};

SpectrumCurves ComputeSpectrumCurves(const SpectrumModel& model, const SpectrumValues& values,
                                     std::span<const double> frequencies);

// n frequencies spaced evenly in log from fLow to fHigh (n >= 2).
std::vector<double> LogSpacedFrequencies(double fLow, double fHigh, int n);

}  // namespace kvt
