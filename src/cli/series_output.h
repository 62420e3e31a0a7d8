// The table of a temperature series and its tau(T) laws: text, CSV, JSON.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "cli/series_analysis.h"

namespace kvt {

// One row per temperature: T, the measurement, the verdict, where the fit
// started (own, neighbour), each parameter with its error (none when held),
// each term's place in the window and, with a law, whether it was fitted.
// Then the laws and the warnings.
void PrintSeriesText(std::ostream& out, const SeriesAnalysis& analysis);
// The table alone, one header line with the units in the names (tau_s,
// sigma_s_per_m, each error as NAME_error): plain CSV that any reader takes.
// With `comments` the laws and warnings follow as lines starting with #.
void PrintSeriesCsv(std::ostream& out, const SeriesAnalysis& analysis, bool comments = false);
nlohmann::json SeriesJson(const SeriesAnalysis& analysis);

}  // namespace kvt
