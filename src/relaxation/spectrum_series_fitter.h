// The series' fit of one temperature by the sum of terms (FitSpectrum):
// every term with its tau, the conduction and electrode terms beside them.
#pragma once

#include "relaxation/series_fit.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

// The fitter for FitSeries; `settings.start` is replaced by the series'
// starts, and from a neighbour's start that start alone is run.
TemperatureFitter MakeSpectrumTemperatureFitter(const SpectrumFitSettings& settings);

// The TemperatureFit of one SpectrumFit: its parameters in SpectrumParameters
// order (a term's own ones tagged with the term), each term's tau and error.
TemperatureFit TemperatureFitOf(const SpectrumFit& fit);

}  // namespace kvt
