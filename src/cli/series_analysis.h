// kvt lab series, without the lab file: the measurements of one sample
// checked as a temperature series, fitted in temperature order, and the
// tau(T) laws of a term over the trustworthy temperatures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/measurement.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/series_fit.h"
#include "relaxation/temperature_laws.h"

namespace kvt {

// One measurement as the series names it in messages ("measurement 12 (pzo_250K.txt)").
struct NamedMeasurement {
  std::string label;
  Measurement measurement;
};

struct SeriesRequest {
  std::string sample;                         // UTF-8, for messages
  TemperatureFitter fitter;                   // the fit of one temperature
  std::optional<int> arrheniusTerm, vftTerm;  // 1-based
  bool conductivityLaw = false;               // Arrhenius of sigma_dc(T)
  bool all = false;                           // fit the laws over every temperature, trusted or not
  unsigned threads = 0;                       // 0: the machine's cores
};

struct SeriesAnalysis {
  std::vector<NamedMeasurement> measurements;  // in temperature order
  std::vector<SeriesTemperature> temperatures;
  SeriesFit fit;
  std::optional<ArrheniusFit> arrhenius;
  std::optional<VftFit> vft;
  std::vector<TauPoint> lawPoints;  // the points of the term the laws were fitted to
  int lawTerm = 0;                  // 1-based; 0 when no law was asked for
  std::optional<ConductivityArrheniusFit> conductivity;
  std::vector<ConductivityPoint> conductivityPoints;
  std::vector<std::string> warnings;
};

// The checks, in this order, each a CommandError naming what is wrong: no
// measurement of the sample; a measurement without a temperature (named; set
// it when importing); a temperature at or below 0 K (degrees Celsius given as
// kelvin?); fewer than two temperatures; two measurements at the same
// temperature (both named). Then the fits and the laws; a law asked for
// over no trustworthy temperature (without `all`) is refused. Warnings: every
// temperature at most 100 K (Celsius?), terms followed outside the window,
// temperatures left out of the laws, the laws' own warnings.
SeriesAnalysis AnalyseSeries(std::vector<NamedMeasurement> measurements, const SeriesRequest& request);

// The measurements in temperature order after the checks above (no fits).
std::vector<NamedMeasurement> CheckedSeries(std::vector<NamedMeasurement> measurements, const std::string& sample);

}  // namespace kvt
