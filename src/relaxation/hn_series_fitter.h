// The series' fit of one temperature by the one-term relaxation fit
// (FitRelaxation): one term, its conduction term beside it.
#pragma once

#include "relaxation/hn_least_squares.h"
#include "relaxation/series_fit.h"

namespace kvt {

// The fitter for FitSeries; `settings.start` is ignored (the series gives starts).
TemperatureFitter MakeHnTemperatureFitter(const FitSettings& settings);

// The TemperatureFit of one FitResult: the five relaxation parameters, and
// sigma and its exponent when `settings` fit the conduction term.
TemperatureFit TemperatureFitOf(const FitResult& result, const FitSettings& settings);

}  // namespace kvt
