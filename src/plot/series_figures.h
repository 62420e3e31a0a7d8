// The figures of a temperature series: the loss of every temperature with
// its fit, coloured along a scale of temperature; and τ against 1000/T with
// error bars, the temperatures left out of the laws drawn over the lines,
// and each law drawn only where it means something.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/material.h"
#include "plot/figure.h"
#include "plot/spectrum_figure.h"
#include "relaxation/temperature_laws.h"

namespace kvt {

struct LossAtTemperature {
  double kelvin = 0.0;
  std::vector<MeasurementPoint> rows;
  std::optional<SpectrumCurve> fit;  // none where the fit did not run
};

Figure LossFigure(const std::string& title, const std::vector<LossAtTemperature>& temperatures);

// `points` with `used[i]` telling whether a law was fitted to point i.
Figure ArrheniusFigure(const std::string& title, const std::vector<TauPoint>& points, const std::vector<bool>& used,
                       const ArrheniusFit* arrhenius, const VftFit* vft);

// A VFT law means something only with T₀ above 0 K and below every
// temperature it was fitted to.
bool VftWorthDrawing(const VftFit& vft);

}  // namespace kvt
