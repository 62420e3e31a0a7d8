#include "cli/lab_analysis_commands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/guarded_command.h"
#include "cli/lab_option.h"
#include "cli/lab_source.h"
#include "model/command_error.h"
#include "relaxation/kramers_kronig.h"
#include "relaxation/loss_derivative.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

namespace fs = std::filesystem;

struct AnalysisOptions {
  std::int64_t id = 0;
  fs::path lab = kDefaultLabFile;
  std::string format = "csv";  // derivative: csv | json
  bool json = false;           // kk
};

std::string Number(double value, const char* format = "%.10g") {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

nlohmann::json Finite(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr); }

// The rows by rising f.
std::vector<MeasurementPoint> SortedRows(const Measurement& measurement) {
  std::vector<MeasurementPoint> rows = measurement.rows;
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  return rows;
}

int RunDerivative(const AnalysisOptions& options, std::ostream& out) {
  const LabRecord record = LoadLabMeasurement(options.lab, options.id);
  const std::vector<MeasurementPoint> rows = SortedRows(record.measurement);
  if (rows.size() < 2 || rows.front().f == rows.back().f) {
    throw CommandError(DescribeLabMeasurement(record.entry) + " holds fewer than two frequencies: no derivative");
  }
  const std::vector<double> loss = ConductionFreeLoss(rows);
  if (options.format == "json") {
    nlohmann::json json = {{"measurement", record.entry.id}, {"sample", record.entry.sample}};
    json["rows"] = nlohmann::json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      json["rows"].push_back({{"f", Finite(rows[i].f)}, {"eps_imag_der", Finite(loss[i])}});
    }
    out << json.dump(2) << '\n';
  } else {
    out << "f,eps_imag_der\n";
    for (std::size_t i = 0; i < rows.size(); ++i) out << Number(rows[i].f) << ',' << Number(loss[i]) << '\n';
  }
  return 0;
}

int RunKramersKronig(const AnalysisOptions& options, std::ostream& out) {
  const LabRecord record = LoadLabMeasurement(options.lab, options.id);
  const KramersKronigCheck check = CheckKramersKronig(record.measurement.rows);
  if (!check.ran) throw CommandError(DescribeLabMeasurement(record.entry) + ": " + check.failure);
  if (options.json) {
    nlohmann::json json = {{"measurement", record.entry.id},
                           {"sample", record.entry.sample},
                           {"rms_misfit", Finite(check.rmsMisfit)},
                           {"limit", Finite(check.limit)},
                           {"eps_infinity", Finite(check.epsInfinity)},
                           {"broken", check.broken}};
    json["rows"] = nlohmann::json::array();
    for (const KramersKronigRow& row : check.rows) {
      json["rows"].push_back({{"f", Finite(row.f)},
                              {"eps_real", Finite(row.epsReal)},
                              {"eps_real_from_loss", Finite(row.predicted)},
                              {"breaks", row.breaks}});
    }
    out << json.dump(2) << '\n';
  } else {
    out << "Kramers-Kronig check of " << DescribeLabMeasurement(record.entry) << ", " << check.rows.size() << " rows\n";
    out << "  eps' against the eps' that eps'' implies: rms misfit " << Number(100.0 * check.rmsMisfit, "%.2g")
        << " % of the spread of eps'\n";
    if (check.broken == 0) {
      out << "  every row agrees within " << Number(check.limit, "%.4g") << " (2 % of the spread)\n";
    } else {
      out << "  " << check.broken << (check.broken == 1 ? " row breaks" : " rows break")
          << " the relations (eps' off by more than " << Number(check.limit, "%.4g") << "):\n";
      out << "        f [Hz]    eps' measured   eps' from eps''\n";
      for (const KramersKronigRow& row : check.rows) {
        if (!row.breaks) continue;
        out << Number(row.f, "%14.6g") << Number(row.epsReal, "%17.6g") << Number(row.predicted, "%18.6g") << '\n';
      }
    }
  }
  return check.broken == 0 ? 0 : 4;
}

}  // namespace

void AddLabAnalysisCommands(CLI::App& lab, int& exitCode) {
  auto derivative = std::make_shared<AnalysisOptions>();
  CLI::App* cmd = lab.add_subcommand("derivative",
                                     "The conduction-free loss -(pi/2) d eps'/d ln omega of one measurement, per row");
  cmd->add_option("ID", derivative->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  cmd->add_option("--format", derivative->format, "csv (default) or json")->check(CLI::IsMember({"csv", "json"}));
  AddLabOption(*cmd, derivative->lab);
  cmd->callback([derivative, &exitCode] {
    exitCode = Guarded("kvt lab derivative", [&] { return RunDerivative(*derivative, std::cout); });
  });

  auto kk = std::make_shared<AnalysisOptions>();
  cmd = lab.add_subcommand("kk",
                           "Check eps' of one measurement against its eps'' (Kramers-Kronig); exit 4 when rows "
                           "break the relations");
  cmd->add_option("ID", kk->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  cmd->add_flag("--json", kk->json, "Print one JSON object");
  AddLabOption(*cmd, kk->lab);
  cmd->callback(
      [kk, &exitCode] { exitCode = Guarded("kvt lab kk", [&] { return RunKramersKronig(*kk, std::cout); }); });
}

}  // namespace kvt
