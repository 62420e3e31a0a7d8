// kvt lab series: every measurement of a sample fitted in temperature order,
// one table of the parameters against temperature, the tau(T) laws and the
// pictures.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/fit_command.h"
#include "cli/series_analysis.h"

namespace kvt {

struct SeriesOptions {
  std::string sample;
  FitOptions fit;  // --model, --fix (with values), --conductivity, --conductivity-exponent, --f-min, --f-max
  bool json = false, csv = false;
  bool comments = false;                          // --comments: with --csv, the laws as # lines after the table
  std::optional<std::filesystem::path> metadata;  // --metadata FILE: with --csv, the whole result as JSON
  std::optional<std::filesystem::path> out;       // --out DIR: the pictures
  std::string figures = "png";                    // --figures png|svg|pdf
  std::optional<std::string> arrhenius, vft;      // --arrhenius [TERM], --vft [TERM]: "" for the first
  std::optional<std::string> laws;                // --laws sigma: Arrhenius of sigma_dc(T)
  bool global = false;                            // --global: every temperature at once
  std::optional<std::string> share;               // --share alpha,beta | alpha | beta | none
  bool all = false;
  std::optional<std::string> threads;  // --threads N (default: the machine's cores)
};

// Exit codes: 0 the series and every law asked for were fitted; 1 an error
// (told on err, nothing written); 2 a usage error; 4 the table was written
// but a law asked for could not be fitted or a temperature has no fit.
int RunSeriesCommand(const SeriesOptions& options, std::vector<NamedMeasurement> measurements, std::ostream& out,
                     std::ostream& err);

// The options of kvt lab series on `command` (the caller adds the lab file's
// own option and calls RunSeriesCommand).
void AddSeriesOptions(CLI::App& command, SeriesOptions& options);

}  // namespace kvt
