// kvt fit --auto: the options of the engine's search, the rows of a material
// or a lab measurement, and the one report every --auto fit prints (JSON or
// text, with its curves and figure). A sum of terms (--model a+b,
// --electrode) runs here whole; the one-term fit (fit_command.cpp) adds its
// holds and the student's reading and reports through the same writer.
#pragma once

#include <chrono>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "classroom/material_source.h"
#include "cli/fit_command.h"
#include "relaxation/spectrum_fit.h"
#include "report/spectrum_report.h"

namespace kvt {

// Whether the options are those only --auto takes (the engine's search,
// sums, --electrode, --curves, --picture).
bool UsesSpectrumFit(const FitOptions& options);

// Whether the model is one term without an electrode: the fit that takes
// --fix and a student's reading.
bool IsOneTermFit(const FitOptions& options);

// --weight, --starts and --intervals; throws UsageError.
struct SearchOptions {
  Weighting weighting = Weighting::None;
  int starts = 0;
  IntervalMethod intervals = IntervalMethod::Covariance;
};
SearchOptions ReadSearchOptions(const FitOptions& options);

// The rows fitted, with what the report says of where they come from.
struct FitRows {
  std::vector<MeasurementPoint> rows;
  std::string heading, title;  // "Material 2: …" above the text; "Material 2" above the figure
  nlohmann::json source;       // {"material"} or {"measurement", "sample", "temperature_k"}
};
FitRows RowsOfMaterial(const LoadedMaterial& material);
FitRows RowsOfLabMeasurement(const FitOptions& options);

// "kvt fit: start 3 of 16" on the same line of a terminal, once the fit takes long.
class FitProgress {
 public:
  explicit FitProgress(std::ostream& err, bool profile);
  ~FitProgress();
  FitProgress(const FitProgress&) = delete;
  FitProgress& operator=(const FitProgress&) = delete;
  // Called by the engine after each start and each profile fit.
  void Show(int done, int total);

 private:
  std::ostream& err_;
  bool terminal_, profile_;
  bool shown_ = false;
  int phase_ = 0, last_ = 0;
  std::chrono::steady_clock::time_point begun_;
};

// The report as --json or text, then --curves and --picture. Returns the
// exit code of RunFitCommand.
int WriteFitOutputs(const FitOptions& options, const FitRows& rows, const SpectrumFit& fit,
                    const SpectrumReport& report, std::ostream& out, std::ostream& err);

// The exit codes of RunFitCommand.
int RunSpectrumFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kvt
