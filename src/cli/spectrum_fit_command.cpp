#include "cli/spectrum_fit_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <stdexcept>

#include "classroom/material_source.h"
#include "cli/figure_data.h"
#include "cli/lab_source.h"
#include "cli/option_number.h"
#include "cli/output_file.h"
#include "cli/spectrum_exports.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "plot/spectrum_figure.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/spectrum_fit.h"
#include "report/spectrum_report.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

constexpr int kMostStarts = 1000;
// A fit shows its progress on a terminal once it has taken this long.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);

SpectrumFitSettings SettingsFrom(const FitOptions& options) {
  if (options.material.empty() == !options.measurement) {
    throw UsageError("give --material (of the data file) or --measurement (of the lab file)");
  }
  if (options.fixed) throw UsageError("--fix holds parameters of the one-term fit; it does not go with a sum");
  if (options.epsReal || options.epsImag || options.tau) {
    throw UsageError("--eps-real, --eps-imag and --tau compare a reading with the one-term fit, not with a sum");
  }
  SpectrumFitSettings settings;
  const auto terms = ParseTermList(options.model);
  if (const auto* why = std::get_if<std::string>(&terms)) throw UsageError("--model: " + *why);
  settings.model.terms = std::get<std::vector<TermShape>>(terms);
  settings.model.conductivity = options.conductivity;
  settings.model.electrode = options.electrode;
  if (options.conductivityExponent) {
    if (!options.conductivity) throw UsageError("--conductivity-exponent needs --conductivity");
    if (*options.conductivityExponent == "free") {
      settings.model.conductivityExponentFree = true;
    } else if (*options.conductivityExponent != "1") {
      throw UsageError("--conductivity-exponent: use 1 or free");
    }
  }
  if (options.weight) {
    const auto weighting = WeightingNamed(*options.weight);
    if (!weighting) throw UsageError("--weight: use none, relative or modulus");
    settings.weighting = *weighting;
  }
  if (options.starts) {
    const std::string& text = *options.starts;
    int starts = 0;
    const bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) starts = std::stoi(text);
    if (!digits || starts < 1 || starts > kMostStarts) {
      throw UsageError("--starts: a whole number from 1 to " + std::to_string(kMostStarts));
    }
    settings.starts = starts;
  }
  if (options.intervals) {
    if (*options.intervals == "profile") {
      settings.intervals = IntervalMethod::Profile;
    } else if (*options.intervals != "covariance") {
      throw UsageError("--intervals: use covariance or profile");
    }
  }
  try {
    if (options.fMin) settings.fMin = ParseOptionNumber("--f-min", *options.fMin);
    if (options.fMax) settings.fMax = ParseOptionNumber("--f-max", *options.fMax);
  } catch (const CommandError& error) {
    throw UsageError(error.what());
  }
  if (settings.fMin && settings.fMax && *settings.fMin > *settings.fMax) {
    throw UsageError("--f-min must not lie above --f-max");
  }
  return settings;
}

// "kvt fit: start 3 of 16" on the same line of a terminal, once the fit takes long.
class Progress {
 public:
  explicit Progress(std::ostream& err)
      : err_(err),
        terminal_(&err == &std::cerr && isatty(STDERR_FILENO) != 0),
        begun_(std::chrono::steady_clock::now()) {}
  ~Progress() {
    if (shown_) err_ << "\r\033[K" << std::flush;
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Show(const char* what, int done, int total) {
    if (!terminal_ || std::chrono::steady_clock::now() - begun_ < kProgressDelay) return;
    shown_ = true;
    err_ << "\rkvt fit: " << what << ' ' << done << " of " << total << "\033[K" << std::flush;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point begun_;
};

}  // namespace

bool UsesSpectrumFit(const FitOptions& options) {
  // kww, jonscher and none are kinds of the sum alone.
  // --weight none is the default weighting, the same fit as without the option.
  const bool weighted = options.weight && *options.weight != "none";
  return !RelaxationModelNamed(options.model) || options.electrode || weighted || options.starts || options.intervals ||
         options.curves || options.picture;
}

int RunSpectrumFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err) {
  SpectrumFitSettings settings;
  try {
    settings = SettingsFrom(options);
    if (options.picture && options.curves && IsStandardStream(*options.picture) && IsStandardStream(*options.curves))
      throw UsageError("--picture - and --curves - would both write to standard output");
  } catch (const UsageError& error) {
    err << "kvt fit: " << error.what() << '\n';
    return 2;
  }
  try {
    // The rows: a material of the data file, or every row of a lab measurement.
    std::vector<MeasurementPoint> rows;
    std::string heading, title;
    nlohmann::json source;
    if (options.measurement) {
      const LabRecord record = LoadLabMeasurement(options.labFile, *options.measurement);
      rows = record.measurement.rows;
      const std::string described = DescribeLabMeasurement(record.entry);
      heading = "Measurement " + described.substr(std::string("measurement ").size()) + ", " +
                std::to_string(rows.size()) + " rows";
      title = "Measurement " + std::to_string(record.entry.id);
      source = {{"measurement", record.entry.id},
                {"sample", record.entry.sample},
                {"temperature_k",
                 record.entry.temperatureK ? nlohmann::json(*record.entry.temperatureK) : nlohmann::json(nullptr)}};
    } else {
      const LoadedMaterial material = LoadMaterialFor(options.dataFile, options.material);
      rows.assign(material.points.begin(), material.points.end());
      heading = "Material " + std::to_string(material.number) + ": " + Cp852ToUtf8(material.name);
      title = "Material " + std::to_string(material.number);
      source = {{"material", Cp852ToUtf8(material.name)}};
    }
    SpectrumFit fit;
    {
      Progress progress(err);
      int phase = 0, last = 0;
      settings.progress = [&](int done, int total) {
        // The starts come first, then the profile fits, counted anew.
        if (done < last) ++phase;
        last = done;
        progress.Show(phase == 0 && settings.intervals == IntervalMethod::Covariance ? "start"
                      : phase == 0                                                   ? "start or profile fit"
                                                                                     : "profile fit",
                      done, total);
      };
      fit = FitSpectrum(rows, settings);
    }
    const SpectrumReport report = MakeSpectrumReport(fit);
    // A picture or the curves on standard output: the report goes to standard error.
    const bool outputTaken = (options.picture && IsStandardStream(*options.picture)) ||
                             (options.curves && IsStandardStream(*options.curves));
    std::ostream& said = outputTaken ? err : out;
    if (options.json) {
      nlohmann::json json = SpectrumReportJson(report);
      json.update(source);
      said << json.dump(2) << '\n';
    }
    if (!fit.ran) {
      err << "kvt fit: the fit could not run: " << fit.failure << '\n';
      return 1;
    }
    if (!options.json) {
      said << heading << '\n';
      PrintSpectrumReport(said, report);
    }
    if (options.curves) WriteOutputFile(*options.curves, CurvesCsv(rows, fit), out);
    if (options.picture) {
      WriteFigureOutput(SpectrumFigure(SpectrumFitFigureData(rows, fit, title + ", model " + report.model)),
                        *options.picture, out);
    }
    return fit.verdict == FitVerdict::Trustworthy ? 0 : 4;
  } catch (const MaterialFileError& error) {
    err << "kvt fit: " << DescribeForUser(error) << '\n';
  } catch (const CommandError& error) {
    err << "kvt fit: " << error.what() << '\n';
  } catch (const std::runtime_error& error) {
    err << "kvt fit: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace kvt
