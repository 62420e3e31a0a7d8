/*
 * Reads the stored measurements of one sample into memory, labels each with its id and source, and
 * passes them with the parsed options to RunSeriesCommand, whose result becomes the exit code. The
 * options live in one shared object that the parser fills before the callback reads it.
 */
#include "cli/lab_series_command.h"

#include <iostream>
#include <memory>

#include "cli/lab_source.h"
#include "cli/series_command.h"
#include "cli/shared_options.h"
#include "lab/lab_file.h"
#include "model/quoted_text.h"

namespace kvt {

namespace {

struct LabSeriesOptions {
  SeriesOptions series;
  std::filesystem::path lab = kDefaultLabFile;
};

// "measurement 7 (pzo_250K.txt)": the id and the file it came from.
std::string LabelOf(const LabEntry& entry) {
  std::string label = "measurement " + std::to_string(entry.id);
  if (!entry.sourceName.empty()) label += " (" + EscapeForMessage(entry.sourceName) + ")";
  return label;
}

int RunLabSeries(const LabSeriesOptions& o) {
  // Declared outside the try block, so the series runs after the lab file object has gone out of
  // scope.
  std::vector<NamedMeasurement> measurements;
  try {
    const LabFile lab = LabFile::Open(o.lab, LabFile::Access::Read);
    for (const LabEntry& entry : lab.MeasurementsOfSample(o.series.sample)) {
      std::optional<LabRecord> record = lab.Get(entry.id);
      if (!record) continue;  // removed meanwhile by another process
      measurements.push_back({LabelOf(entry), std::move(record->measurement)});
    }
  } catch (const CommandError& error) {
    std::cerr << "kvt lab series: " << error.what() << '\n';
    return 1;
  }
  return RunSeriesCommand(o.series, std::move(measurements), std::cout, std::cerr);
}

}  // namespace

void AddLabSeriesCommand(CLI::App& lab, int& exitCode) {
  auto o = std::make_shared<LabSeriesOptions>();
  CLI::App* cmd = lab.add_subcommand(
      "series", "Fit every measurement of a sample in temperature order: one table, tau(T) laws, pictures");
  AddSeriesOptions(*cmd, o->series);
  AddLabOption(*cmd, o->lab);
  // The lambda's copy of the shared pointer keeps the options alive after this function returns;
  // exitCode is held by reference and must outlive the parsing.
  cmd->callback([o, &exitCode] { exitCode = RunLabSeries(*o); });
}

}  // namespace kvt
