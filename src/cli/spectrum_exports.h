// What a sum-of-terms fit leaves for a report: the measured rows beside the
// fitted curve and each part of it, as CSV.
#pragma once

#include <span>
#include <string>

#include "model/material.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

// One line per measured row, by rising f:
// f_hz,eps_real,eps_imag,model_real,model_imag, then <part>_real,<part>_imag for
// term1, term2, …, conductivity, electrode (eps_inf is in the model alone).
std::string CurvesCsv(std::span<const MeasurementPoint> rows, const SpectrumFit& fit);

}  // namespace kvt
