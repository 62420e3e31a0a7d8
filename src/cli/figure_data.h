// What the figures show of a fit: the fit results turned into curves and
// residuals for the plot layer. The only place that knows both.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "model/material.h"
#include "plot/spectrum_figure.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/series_fit.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

// The rows split into those fitted and those left out, the whole fit and its
// parts over the rows' decades, and the residuals. Without a fit: the rows alone.
SpectrumFigureData SpectrumFitFigureData(std::span<const MeasurementPoint> rows, const SpectrumFit& fit,
                                         const std::string& title);

// The relaxation eps_s, eps_inf, tau, alpha, beta (and the conductivity of a
// fit) over the rows' frequencies, finely.
SpectrumCurve HnCurve(const std::string& name, const FitValues& values, std::span<const MeasurementPoint> rows);
// measured − model of `values` at each row.
std::vector<MeasurementPoint> HnResiduals(const FitValues& values, std::span<const MeasurementPoint> rows);

// The curve of one temperature's fit of a series, from its parameters by
// name; none when it did not run or has parameters no curve knows.
std::optional<SpectrumCurve> TemperatureFitCurve(const TemperatureFit& fit, std::span<const MeasurementPoint> rows);

}  // namespace kvt
