// The figures of one measured spectrum: ε′ and ε″ against f with the fitted
// curve, its parts and a panel of residuals under them; the complex plane
// (ε″ against ε′ at equal scales); the conduction-free loss beside the
// measured one; and ε′ beside the ε′ that ε″ implies.
#pragma once

#include <string>
#include <vector>

#include "model/material.h"
#include "plot/figure.h"

namespace kvt {

// A computed curve: the whole model or one part of it, at frequencies of its own.
struct SpectrumCurve {
  std::string name;  // UTF-8, for the legend
  std::vector<double> f, epsReal, epsImag;
};

struct SpectrumFigureData {
  std::string title;
  std::vector<MeasurementPoint> fitted;   // the rows the fit used
  std::vector<MeasurementPoint> leftOut;  // rows outside the fitted window: shown, not fitted
  std::vector<SpectrumCurve> models;      // the whole fit first (the residuals are against it)
  std::vector<SpectrumCurve> parts;       // its terms, conductivity and electrode term
  // measured − model at each fitted row (f, Δε′, Δε″); empty without a fit.
  std::vector<MeasurementPoint> residuals;
};

// ε′ (above), ε″ and the residuals against f, on a logarithmic f axis;
// ε″ logarithmic when it is positive throughout, ε′ when it spans more than
// two decades (an electrode rise).
Figure SpectrumFigure(const SpectrumFigureData& data);

// ε″ against ε′, one unit as long across as up, so that a Debye arc is a
// half circle and angles can be read.
Figure ComplexPlaneFigure(const SpectrumFigureData& data);

// The measured loss and the conduction-free one, −(π/2) dε′/d ln f.
Figure DerivativeFigure(const std::string& title, const std::vector<MeasurementPoint>& rows,
                        const std::vector<double>& derivedLoss);

struct KramersKronigPoint {
  double f = 0.0, epsReal = 0.0, predicted = 0.0;
  double z = 0.0;  // (epsReal − predicted) over the noise
  bool breaks = false;
};
// Measured ε′, the ε′ that ε″ implies, the rows that break the relations;
// under them z with the lines at ±limit.
Figure KramersKronigFigure(const std::string& title, const std::vector<KramersKronigPoint>& rows, double limit);

}  // namespace kvt
