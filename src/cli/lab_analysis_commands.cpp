/*
 * Adds two subcommands that work on a single measurement of the lab file: the conduction-free loss
 * from the derivative of eps', and the Kramers-Kronig check. Each callback runs its body through
 * Guarded, which turns data-file and command errors into a message and exit code 1. The body loads
 * the measurement, computes, writes its table or JSON and then the figure if one was asked for. If
 * the figure goes to standard output, the table moves to standard error so that the two do not
 * mix. The check also gives its answer as the exit code.
 */
#include "cli/lab_analysis_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/guarded_command.h"
#include "cli/lab_source.h"
#include "cli/output_file.h"
#include "cli/shared_options.h"
#include "model/command_error.h"
#include "model/translation.h"
#include "plot/spectrum_figure.h"
#include "relaxation/kramers_kronig.h"
#include "relaxation/loss_derivative.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

namespace fs = std::filesystem;

// Each subcommand fills an instance of its own, so the fields meant for the other keep their
// defaults.
struct AnalysisOptions {
  // 0 is only a start value: ID is required and must be positive.
  std::int64_t id = 0;
  fs::path lab = kDefaultLabFile;
  std::string format = "csv";  // derivative: csv | json
  bool json = false;           // kk
  bool electrode = false;      // kk: fit and subtract an electrode term
  std::optional<fs::path> picture;
};

// A figure on standard output leaves the table for standard error.
std::ostream& TableStream(const AnalysisOptions& options, std::ostream& out) {
  return options.picture && IsStandardStream(*options.picture) ? std::cerr : out;
}

// The format must take exactly one double, which is why counts are printed through "%.0f" forms.
// snprintf cuts off at the buffer's size; the widths used here, 19 at most, stay well below it.
std::string Number(double value, const char* format = "%.10g") {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// JSON has no NaN or infinity, so a value that is not finite becomes null.
nlohmann::json Finite(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr); }

// The rows by rising f.
std::vector<MeasurementPoint> SortedRows(const Measurement& measurement) {
  // Sorts a copy and leaves the measurement in its stored order; rows with equal f keep their
  // order among themselves.
  std::vector<MeasurementPoint> rows = measurement.rows;
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  return rows;
}

int RunDerivative(const AnalysisOptions& options, std::ostream& standardOutput) {
  std::ostream& out = TableStream(options, standardOutput);
  const LabRecord record = LoadLabMeasurement(options.lab, options.id);
  const std::vector<MeasurementPoint> rows = SortedRows(record.measurement);
  // After sorting, equal first and last frequencies mean that all rows share one: three rows at
  // 1000 Hz are refused, two at 100 and 1000 Hz pass. The size is tested first because front()
  // needs a row. Throwing here comes before any output, so no half table is left behind.
  if (rows.size() < 2 || rows.front().f == rows.back().f) {
    throw CommandError(Tr("{} holds fewer than two frequencies: no derivative", DescribeLabMeasurement(record.entry)));
  }
  // Ohmic conduction adds to eps'' but not to eps', so a loss taken from the slope of eps' is free
  // of it. The slope is between neighbours in frequency, hence the sorted rows; loss[i] belongs to
  // rows[i].
  const std::vector<double> loss = ConductionFreeLoss(rows);
  if (options.format == "json") {
    nlohmann::json json = {{"measurement", record.entry.id}, {"sample", record.entry.sample}};
    json["rows"] = nlohmann::json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      json["rows"].push_back({{"f", Finite(rows[i].f)}, {"eps_imag_der", Finite(loss[i])}});
    }
    out << json.dump(2) << '\n';
  } else {
    out << "f_hz,eps_imag_der\n";
    for (std::size_t i = 0; i < rows.size(); ++i) out << Number(rows[i].f) << ',' << Number(loss[i]) << '\n';
  }
  if (options.picture) {
    // The figure gets standardOutput and not `out`, which is standard error when the picture goes
    // to "-".
    WriteFigureOutput(DerivativeFigure("Conduction-free loss of measurement " + std::to_string(record.entry.id) + " (" +
                                           record.entry.sample + ")",
                                       rows, loss),
                      *options.picture, standardOutput);
  }
  return 0;
}

// Exit status of each answer: consistent 0, inconsistent 4, inconclusive 5.
int ExitOf(KramersKronigAnswer answer) {
  switch (answer) {
    case KramersKronigAnswer::Consistent: return 0;
    case KramersKronigAnswer::Inconsistent: return 4;
    case KramersKronigAnswer::Inconclusive: return 5;
  }
  // Reached only by a value outside the enum, which then counts as inconclusive. Exit code 1 is
  // not used here because Guarded returns it for errors.
  return 5;
}

nlohmann::json KramersKronigJson(const LabRecord& record, const KramersKronigCheck& check) {
  // Version 2: one answer with its reason and the ranges that break the relations, each row's noise and z.
  nlohmann::json json = {{"schema_version", 2},
                         {"measurement", record.entry.id},
                         {"sample", record.entry.sample},
                         {"answer", KramersKronigAnswerName(check.answer)},
                         {"reason", check.reason},
                         {"rows_per_decade", Finite(check.rowsPerDecade)},
                         {"sigma_subtracted", Finite(check.sigma)},
                         {"eps_infinity", Finite(check.epsInfinity)},
                         {"noise_eps_real", Finite(check.noiseReal)},
                         {"noise_eps_imag", Finite(check.noiseImag)},
                         {"quantum_eps_real", Finite(check.quantumReal)},
                         {"quantum_eps_imag", Finite(check.quantumImag)},
                         {"extrapolation", {{"tau_low", Finite(check.tauLow)}, {"tau_high", Finite(check.tauHigh)}}},
                         {"rms_z", Finite(check.rmsZ)},
                         {"rms_misfit", Finite(check.rmsMisfit)},
                         {"broken", check.broken}};
  // The key is there only if an electrode term was subtracted; asking for one with --electrode
  // does not by itself add it.
  if (check.electrodeSubtracted) {
    json["electrode_subtracted"] = {{"amplitude", Finite(check.electrodeAmplitude)},
                                    {"exponent", Finite(check.electrodeExponent)}};
  }
  // Set before the loop so that a check without ranges prints [] instead of lacking the key.
  json["ranges"] = nlohmann::json::array();
  for (const KramersKronigRange& range : check.ranges) {
    json["ranges"].push_back({{"f_low", Finite(range.fLow)},
                              {"f_high", Finite(range.fHigh)},
                              {"rows", range.rows},
                              {"largest_z", Finite(range.largestZ)},
                              {"at_edge", range.atEdge}});
  }
  json["rows"] = nlohmann::json::array();
  for (const KramersKronigRow& row : check.rows) {
    json["rows"].push_back({{"f", Finite(row.f)},
                            {"eps_real", Finite(row.epsReal)},
                            {"eps_real_from_loss", Finite(row.predicted)},
                            {"noise", Finite(row.noise)},
                            {"z", Finite(row.z)},
                            {"breaks", row.breaks}});
  }
  return json;
}

// Three neighbouring rows beyond this |z| break the relations (kramers_kronig.h).
constexpr double kKramersKronigZLimit = 3.0;

// The check's figure, when asked for.
void WriteKramersKronigFigure(const AnalysisOptions& options, const LabRecord& record, const KramersKronigCheck& check,
                              std::ostream& standardOutput) {
  if (!options.picture) return;
  std::vector<KramersKronigPoint> points;
  for (const KramersKronigRow& row : check.rows)
    points.push_back({row.f, row.epsReal, row.predicted, row.z, row.breaks});
  // The limit serves only the figure here. Which rows break was settled by the check and comes in
  // row.breaks, so changing the constant would not change the answer.
  WriteFigureOutput(KramersKronigFigure("Kramers–Kronig check of measurement " + std::to_string(record.entry.id) +
                                            " (" + record.entry.sample + ")",
                                        points, kKramersKronigZLimit),
                    *options.picture, standardOutput);
}

// Text and JSON end alike, with the figure last and the exit code from the answer, so scripts can
// rely on the code in both forms.
int RunKramersKronig(const AnalysisOptions& options, std::ostream& standardOutput) {
  std::ostream& out = TableStream(options, standardOutput);
  const LabRecord record = LoadLabMeasurement(options.lab, options.id);
  // The rows go in as stored, without the sorting that RunDerivative does.
  const KramersKronigCheck check = CheckKramersKronig(record.measurement.rows, {options.electrode});
  // A check that could not run ends as an error with exit code 1, apart from the 5 of a check that
  // ran and was inconclusive.
  if (!check.ran) throw CommandError(DescribeLabMeasurement(record.entry) + ": " + check.failure);
  // Nothing else is written to `out` in this branch, so the output stays one JSON object.
  if (options.json) {
    out << KramersKronigJson(record, check).dump(2) << '\n';
    WriteKramersKronigFigure(options, record, check, standardOutput);
    return ExitOf(check.answer);
  }
  out << "Kramers-Kronig check of " << DescribeLabMeasurement(record.entry) << ", " << check.rows.size() << " rows ("
      << Number(check.rowsPerDecade, "%.3g") << " a decade)\n";
  out << "  " << KramersKronigAnswerName(check.answer) << ": " << check.reason << '\n';
  out << "  subtracted first: the conduction, sigma = " << Number(check.sigma, "%.4g") << " S/m";
  if (check.electrodeSubtracted) {
    out << "; the electrode term, A = " << Number(check.electrodeAmplitude, "%.4g")
        << ", lambda = " << Number(check.electrodeExponent, "%.3g");
  }
  out << '\n';
  out << "  noise from a smooth fit (median): eps' " << Number(check.noiseReal, "%.3g") << ", eps'' "
      << Number(check.noiseImag, "%.3g");
  // The step the values were written in, where it matters beside the noise.
  if (check.quantumReal / std::sqrt(12.0) > 0.1 * check.noiseReal ||
      check.quantumImag / std::sqrt(12.0) > 0.1 * check.noiseImag) {
    // Rounding to a step q spreads values by q/√12. The steps are told once that exceeds a tenth
    // of the noise in either part: a step of 0.01 gives about 0.0029, so it is told for noise
    // below about 0.029.
    out << "; written in steps of " << Number(check.quantumReal, "%.3g") << " and "
        << Number(check.quantumImag, "%.3g");
  }
  out << '\n';
  out << "  eps'' beyond the window extrapolated by relaxations from tau = " << Number(check.tauLow, "%.3g") << " s to "
      << Number(check.tauHigh, "%.3g") << " s (a decade beyond each end)\n";
  if (!check.ranges.empty()) {
    // The heading's columns are 19, 15, 7 and 12 wide, the same as in the formats of the rows
    // below; change them together.
    out << "        f from [Hz]      f to [Hz]   rows   largest z\n";
    for (const KramersKronigRange& range : check.ranges) {
      out << Number(range.fLow, "%19.6g") << Number(range.fHigh, "%15.6g") << Number(range.rows, "%7.0f")
          << Number(range.largestZ, "%12.3g") << (range.atEdge ? "   at the edge" : "") << '\n';
    }
  }
  WriteKramersKronigFigure(options, record, check, standardOutput);
  return ExitOf(check.answer);
}

}  // namespace

// The options live in shared pointers that the callbacks copy, because CLI11 writes to them and
// runs the callbacks after this function has returned. exitCode is captured by reference and must
// still exist when the command line is parsed.
void AddLabAnalysisCommands(CLI::App& lab, int& exitCode) {
  auto derivative = std::make_shared<AnalysisOptions>();
  CLI::App* cmd = lab.add_subcommand("derivative",
                                     "The conduction-free loss -(pi/2) d eps'/d ln omega of one measurement, per row");
  cmd->add_option("ID", derivative->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  cmd->add_option("--format", derivative->format, "csv (default) or json")->check(CLI::IsMember({"csv", "json"}));
  AddLabOption(*cmd, derivative->lab);
  cmd->add_option("--picture", derivative->picture,
                  "Also a figure of both losses against f (.png, .svg, .pdf, - for standard output)")
      ->check(FigureFileName());
  // Runs only when the subcommand was given, so exitCode keeps its value otherwise. The inner
  // lambda may capture by reference since Guarded calls it at once.
  cmd->callback([derivative, &exitCode] {
    exitCode = Guarded("kvt lab derivative", [&] { return RunDerivative(*derivative, std::cout); });
  });

  auto kk = std::make_shared<AnalysisOptions>();
  // `cmd` is only a handle and can be reused; the subcommand before it belongs to `lab`.
  cmd = lab.add_subcommand("kk",
                           "Check eps' of one measurement against its eps'' (Kramers-Kronig): exit 0 consistent, "
                           "4 inconsistent, 5 inconclusive");
  cmd->add_option("ID", kk->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  cmd->add_flag("--json", kk->json, "Print one JSON object");
  cmd->add_flag("--electrode", kk->electrode, "Fit an electrode term and subtract it with the conduction");
  AddLabOption(*cmd, kk->lab);
  cmd->add_option("--picture", kk->picture,
                  "Also a figure of eps' beside the eps' from eps'' (.png, .svg, .pdf, - for standard output)")
      ->check(FigureFileName());
  cmd->callback(
      [kk, &exitCode] { exitCode = Guarded("kvt lab kk", [&] { return RunKramersKronig(*kk, std::cout); }); });
}

}  // namespace kvt
