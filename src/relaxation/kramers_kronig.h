// A Kramers-Kronig check of eps' against eps'': eps'' is expanded in Debye
// terms at fixed relaxation times spread over the measured window
// (plus a dc conduction, which has no eps'), each of which obeys the
// relations; the eps' that expansion implies is compared with the measured
// one. Data that obey the relations give a misfit near the noise; a
// distorted eps' (a wrong calibration, a stray capacitance) a large one.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/material.h"

namespace kvt {

struct KramersKronigRow {
  double f = 0.0;
  double epsReal = 0.0;    // measured
  double predicted = 0.0;  // from eps''
  bool breaks = false;     // the difference exceeds the limit
};

struct KramersKronigCheck {
  bool ran = false;
  std::string failure;                 // why not: too few rows, a value that is not a number
  std::vector<KramersKronigRow> rows;  // sorted by f
  double epsInfinity = 0.0;            // the constant the expansion needs (the median difference)
  double rmsMisfit = 0.0;              // rms of eps' - predicted over the spread of eps'
  double limit = 0.0;                  // |eps' - predicted| above this breaks the relations
  int broken = 0;                      // rows that break them
};

KramersKronigCheck CheckKramersKronig(std::span<const MeasurementPoint> rows);

}  // namespace kvt
