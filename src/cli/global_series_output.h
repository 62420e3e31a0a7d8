// kvt lab series --global: every temperature fitted at once with shared
// shape parameters and tau(T) by its law inside the fit; text, CSV, JSON.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/series_analysis.h"
#include "relaxation/global_fit.h"

namespace kvt {

struct GlobalSeries {
  std::string sample;
  std::vector<NamedMeasurement> measurements;  // in temperature order
  GlobalFitSettings settings;
  GlobalFit fit;
};

void PrintGlobalText(std::ostream& out, const GlobalSeries& series);
// One row per temperature; with `comments` the verdict, the shared parameters, the law and the
// comparison as # lines after it.
void PrintGlobalCsv(std::ostream& out, const GlobalSeries& series, bool comments = false);
nlohmann::json GlobalJson(const GlobalSeries& series);

}  // namespace kvt
