/*
 * Runs a spectrum fit from the command line: the options are checked into settings, the rows
 * loaded, the fit made, and the report, curves and figure written. RunSpectrumFitCommand takes
 * these steps in that order, so contradictory options end with code 2 before any measurement is
 * read. FitProgress lives only while the fit runs and wipes its line, if it showed one, before the
 * report is printed.
 */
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
#include "model/translation.h"
#include "plot/spectrum_figure.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/spectrum_fit.h"
#include "report/spectrum_report.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

// Raising this above 9999 also means raising the limit of four digits in ReadSearchOptions.
constexpr int kMostStarts = 1000;
// A fit shows its progress on a terminal once it has taken this long.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);

SpectrumFitSettings SettingsFrom(const FitOptions& options) {
  // Both sides are true when neither source is given and both are false when both are given, so
  // only exactly one of the two gets past.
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
  const SearchOptions search = ReadSearchOptions(options);
  settings.weighting = search.weighting;
  settings.starts = search.starts;
  settings.intervals = search.intervals;
  // RunSpectrumFitCommand catches only UsageError around this function, so a bad number is thrown
  // again as one and ends with code 2.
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

}  // namespace

SearchOptions ReadSearchOptions(const FitOptions& options) {
  SearchOptions search;
  if (options.weight) {
    const auto weighting = WeightingNamed(*options.weight);
    if (!weighting) throw UsageError("--weight: use none, relative or modulus");
    search.weighting = *weighting;
  }
  if (options.starts) {
    const std::string& text = *options.starts;
    int starts = 0;
    // At most four digits keep stoi within range: "1001" passes this test and fails the range
    // check, "0016" is 16, and "-3" or "1e2" fail here. As 0 is refused, starts = 0 in the result
    // means that the option was not given.
    const bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) starts = std::stoi(text);
    if (!digits || starts < 1 || starts > kMostStarts) {
      throw UsageError("--starts: a whole number from 1 to " + std::to_string(kMostStarts));
    }
    search.starts = starts;
  }
  if (options.intervals) {
    if (*options.intervals == "profile") {
      search.intervals = IntervalMethod::Profile;
    } else if (*options.intervals != "covariance") {
      throw UsageError("--intervals: use covariance or profile");
    }
  }
  if (options.picture && options.curves && IsStandardStream(*options.picture) && IsStandardStream(*options.curves))
    throw UsageError("--picture - and --curves - would both write to standard output");
  return search;
}

// isatty asks about standard error itself, so its answer counts only when err is std::cerr;
// another stream gets no progress line and no control codes.
FitProgress::FitProgress(std::ostream& err, bool profile)
    : err_(err),
      terminal_(&err == &std::cerr && isatty(STDERR_FILENO) != 0),
      profile_(profile),
      begun_(std::chrono::steady_clock::now()) {}

FitProgress::~FitProgress() {
  if (shown_) err_ << "\r\033[K" << std::flush;
}

void FitProgress::Show(int done, int total) {
  // The starts come first, then the profile fits, counted anew.
  if (done < last_) ++phase_;
  // Kept up to date even while nothing is shown, so that the phase is right when the display
  // begins late. Counts of 15, 16, 1 fall once and move phase_ to 1.
  last_ = done;
  if (!terminal_ || std::chrono::steady_clock::now() - begun_ < kProgressDelay) return;
  shown_ = true;
  // With a single start and profile intervals the counts can run 1, 1, 2: nothing falls, phase_
  // stays 0, and the wording has to cover both kinds.
  const char* what = phase_ == 0 && !profile_ ? "start" : phase_ == 0 ? "start or profile fit" : "profile fit";
  // The rest of the line is erased after the text, as a shorter text would otherwise leave the
  // tail of a longer one.
  err_ << "\rkvt fit: " << what << ' ' << done << " of " << total << "\033[K" << std::flush;
}

bool UsesSpectrumFit(const FitOptions& options) {
  // kww, jonscher and none are kinds of the sum alone.
  return !IsOneTermFit(options) || options.weight || options.starts || options.intervals || options.curves ||
         options.picture;
}

bool IsOneTermFit(const FitOptions& options) {
  return RelaxationModelNamed(options.model).has_value() && !options.electrode;
}

FitRows RowsOfMaterial(const LoadedMaterial& material) {
  FitRows rows;
  rows.rows.assign(material.points.begin(), material.points.end());
  rows.heading = Tr("Material {}: {}", material.number, Cp852ToUtf8(material.name));
  rows.title = "Material " + std::to_string(material.number);
  rows.source = {{"material", Cp852ToUtf8(material.name)}};
  return rows;
}

FitRows RowsOfLabMeasurement(const FitOptions& options) {
  LabRecord record = LoadLabMeasurement(options.labFile, *options.measurement);
  FitRows rows;
  rows.rows = std::move(record.measurement.rows);
  // The description is taken to begin with "measurement ": those 12 characters are cut off and
  // written again with a capital.
  const std::string described = DescribeLabMeasurement(record.entry);
  rows.heading = "Measurement " + described.substr(std::string("measurement ").size()) + ", " +
                 std::to_string(rows.rows.size()) + " rows";
  rows.title = "Measurement " + std::to_string(record.entry.id);
  // The key temperature_k is present even without a temperature, then as null.
  rows.source = {{"measurement", record.entry.id},
                 {"sample", record.entry.sample},
                 {"temperature_k",
                  record.entry.temperatureK ? nlohmann::json(*record.entry.temperatureK) : nlohmann::json(nullptr)}};
  return rows;
}

int WriteFitOutputs(const FitOptions& options, const FitRows& rows, const SpectrumFit& fit,
                    const SpectrumReport& report, std::ostream& out, std::ostream& err) {
  // A picture or the curves on standard output: the report goes to standard error.
  const bool outputTaken =
      (options.picture && IsStandardStream(*options.picture)) || (options.curves && IsStandardStream(*options.curves));
  std::ostream& said = outputTaken ? err : out;
  // JSON goes out before the check of report.ran, so its reader gets a report of a failed fit too;
  // the text report is printed only for a fit that ran.
  if (options.json) {
    nlohmann::json json = SpectrumReportJson(report);
    json.update(rows.source);
    // Bytes that are not valid UTF-8 become U+FFFD; the default handler would throw instead.
    said << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
  if (!report.ran) {
    err << "kvt fit: " << Tr("the fit could not run: {}", report.failure) << '\n';
    return 1;
  }
  if (!options.json) {
    said << rows.heading << '\n';
    PrintSpectrumReport(said, report);
  }
  if (options.curves) WriteOutputFile(*options.curves, CurvesCsv(rows.rows, fit), out);
  if (options.picture) {
    WriteFigureOutput(SpectrumFigure(SpectrumFitFigureData(rows.rows, fit, rows.title + ", model " + report.model)),
                      *options.picture, out);
  }
  // 4 tells a calling script that the fit ran and its outputs were written, but that the report
  // does not hold it trustworthy.
  return report.trustworthy ? 0 : 4;
}

int RunSpectrumFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err) {
  SpectrumFitSettings settings;
  try {
    settings = SettingsFrom(options);
  } catch (const UsageError& error) {
    err << "kvt fit: " << error.what() << '\n';
    return 2;
  }
  try {
    const FitRows rows = options.measurement ? RowsOfLabMeasurement(options)
                                             : RowsOfMaterial(LoadMaterialFor(options.dataFile, options.material));
    SpectrumFit fit;
    {
      FitProgress progress(err, settings.intervals == IntervalMethod::Profile);
      // The callback holds progress by reference, so it must not be called after this block.
      // Leaving the block clears the progress line before the report is written, and a throw from
      // FitSpectrum clears it before the handlers print.
      settings.progress = [&](int done, int total) { progress.Show(done, total); };
      fit = FitSpectrum(rows.rows, settings);
    }
    return WriteFitOutputs(options, rows, fit, MakeSpectrumReport(fit), out, err);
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
