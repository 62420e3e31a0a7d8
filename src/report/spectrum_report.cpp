#include "report/spectrum_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>

namespace kvt {

namespace {

std::string Number(double value, const char* format = "%.4g") {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string Percent(double fraction) { return Number(100.0 * fraction, "%.2g %%"); }

const char* SymbolOf(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::EpsInfinity: return "ε∞";
    case ParameterKind::Strength: return "Δε";
    case ParameterKind::Tau: return "τ";
    case ParameterKind::Alpha: return "α";
    case ParameterKind::Beta: return "β";
    case ParameterKind::Sigma: return "σ";
    case ParameterKind::SigmaExponent: return "N";
    case ParameterKind::ElectrodeAmplitude: return "A";
    case ParameterKind::ElectrodeExponent: return "λ";
  }
  return "";
}

const char* UnitOf(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Tau: return "s";
    case ParameterKind::Sigma: return "S/m";
    case ParameterKind::ElectrodeAmplitude: return "(rad/s)^λ";
    default: return "";
  }
}

const char* RoleName(ParameterRole role) {
  switch (role) {
    case ParameterRole::Free: return "free";
    case ParameterRole::AtBound: return "at-bound";
    case ParameterRole::Unused: return "unused";
    case ParameterRole::Held: return "held";
  }
  return "";
}

SpectrumReportRow RowOf(const ParameterFit& p) {
  SpectrumReportRow row;
  row.name = ParameterLabel(p.slot);
  row.symbol = SymbolOf(p.slot.kind);
  row.unit = UnitOf(p.slot.kind);
  row.value = p.value;
  if (p.role != ParameterRole::Unused && p.role != ParameterRole::Held) row.error = p.error;
  row.role = RoleName(p.role);
  if (p.role == ParameterRole::AtBound) row.bound = p.upperBound ? "upper" : "lower";
  row.undetermined = p.undetermined && p.role != ParameterRole::Unused;
  row.lower = p.lower;
  row.upper = p.upper;
  return row;
}

// Which part a parameter belongs to: its term, or -1 for eps_inf, -2 conductivity, -3 electrode.
int PartIndex(const ParameterSlot& slot) {
  switch (slot.kind) {
    case ParameterKind::EpsInfinity: return -1;
    case ParameterKind::Sigma:
    case ParameterKind::SigmaExponent: return -2;
    case ParameterKind::ElectrodeAmplitude:
    case ParameterKind::ElectrodeExponent: return -3;
    default: return slot.term;
  }
}

std::string BoundWords(const SpectrumReportRow& row) {
  if (row.role != "at-bound") return "";
  if (row.name.rfind("delta_eps", 0) == 0 || row.name == "sigma" || row.name == "electrode_amplitude") {
    return row.symbol + " = 0";
  }
  return row.symbol + " on its " + row.bound + " bound";
}

std::string ListOf(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::string Headline(const SpectrumFit& fit, const SpectrumReport& report) {
  if (!fit.ran) return "The fit could not run: " + fit.failure + ".";
  const std::string verdict = std::string("Verdict: ") + FitVerdictName(fit.verdict) + " — ";
  std::vector<std::string> loose, atBound;
  for (const SpectrumReportPart& part : report.parts) {
    if (!part.name.empty() && (part.undetermined || part.notSignificant)) loose.push_back(part.name);
    for (const SpectrumReportRow& row : part.rows) {
      if (row.undetermined && (part.name.empty() || !(part.undetermined || part.notSignificant))) {
        loose.push_back(row.symbol + (part.name.empty() ? "" : " of " + part.name));
      }
      if (row.role == "at-bound")
        atBound.push_back(BoundWords(row) + (part.name.empty() ? "" : " (" + part.name + ")"));
    }
  }
  switch (fit.verdict) {
    case FitVerdict::Trustworthy:
      return verdict + "the model describes the data and the data determine every fitted parameter.";
    case FitVerdict::AtBound:
      return verdict + "not trustworthy as it stands: " + ListOf(atBound) + " at the edge of the physical range.";
    case FitVerdict::Undetermined: return verdict + "not trustworthy: the data do not determine " + ListOf(loose) + ".";
    case FitVerdict::PoorFit:
      return verdict + "not trustworthy: the model does not describe these data (it misses them by " +
             Percent(fit.misfit) + " of their spread).";
    case FitVerdict::DidNotConverge: return verdict + "not trustworthy: the fit did not converge.";
  }
  return verdict;
}

std::vector<std::string> Warnings(const SpectrumFit& fit, const SpectrumReport& report) {
  std::vector<std::string> warnings;
  if (!fit.ran) return warnings;
  if (fit.verdict == FitVerdict::DidNotConverge) warnings.push_back("The solver stopped: " + fit.failure + ".");
  if (fit.systematicMiss) {
    warnings.push_back(std::string("The residuals of ") + (fit.systematicMiss->real ? "ε'" : "ε''") +
                       " keep one sign from " + Number(fit.systematicMiss->fLow) + " to " +
                       Number(fit.systematicMiss->fHigh) + " Hz far longer than chance allows (runs test z = " +
                       Number(fit.systematicMiss->z, "%.1f") + "): the model misses the data systematically there.");
  }
  if (fit.conductionElectrodeInterchangeable) {
    warnings.push_back(
        "Conduction and the electrode term are interchangeable here (λ near 1 with N = 1 give the same loss): the "
        "data cannot share the loss between them; leave one out.");
  }
  for (const CorrelatedPair& c : fit.correlations) {
    warnings.push_back(ParameterLabel(c.a) + " and " + ParameterLabel(c.b) + " are strongly correlated (r = " +
                       Number(c.r, "%+.3f") + "): the data fix a combination of them better than either.");
  }
  if (fit.verdict == FitVerdict::PoorFit && fit.misfit > 0.03) {
    warnings.push_back("The model misses the measured values by " + Percent(fit.misfit) +
                       " of their spread on average: a part may be missing (another term, --conductivity, "
                       "--electrode); the parameters below mean little.");
  }
  for (const ComponentCheck& c : fit.components) {
    if (c.notSignificant && c.bicWithout) {
      warnings.push_back(c.name + ": without it the fit is as good (BIC " + Number(*c.bicWithout, "%.1f") +
                         " without it, " + Number(fit.bic, "%.1f") +
                         " with it; the Bayesian information criterion): " + "the data do not need it.");
    } else if (c.undetermined) {
      warnings.push_back(c.name + ": the data do not determine it (its size is 0 or its error above half its value).");
    }
    if (c.outsideWindow && c.term >= 0) {
      const double tau = fit.values.terms[static_cast<std::size_t>(c.term)].tau;
      warnings.push_back(c.name + ": τ = " + Number(tau) + " s lies outside the measured window (" +
                         Number(1.0 / (2.0 * std::numbers::pi * fit.fMax)) + " to " +
                         Number(1.0 / (2.0 * std::numbers::pi * fit.fMin)) + " s): only a flank of it is measured.");
    }
  }
  for (std::size_t k = 0; k < fit.model.terms.size(); ++k) {
    const ParameterFit* alpha = FindParameter(fit, ParameterKind::Alpha, static_cast<int>(k));
    const ParameterFit* beta = FindParameter(fit, ParameterKind::Beta, static_cast<int>(k));
    const bool alphaZero = !alpha || (alpha->role == ParameterRole::AtBound && !alpha->upperBound);
    const bool betaOne = !beta || (beta->role == ParameterRole::AtBound && beta->upperBound);
    if ((alpha || beta) && alphaZero && betaOne) {
      warnings.push_back("term " + std::to_string(k + 1) +
                         ": α = 0 and β = 1, a Debye term; try debye for it in --model.");
    }
  }
  std::vector<std::string> held;
  for (const SpectrumReportPart& part : report.parts) {
    for (const SpectrumReportRow& row : part.rows) {
      if (row.role == "at-bound") held.push_back(BoundWords(row) + (part.name.empty() ? "" : " (" + part.name + ")"));
    }
  }
  if (fit.conditionalErrors) {
    warnings.push_back("The errors are conditional on the held values (" + ListOf(held) +
                       "): with those free too the covariance is singular.");
  }
  if (fit.startsTried > 1 && !fit.startsAgreed) {
    warnings.push_back("Only " + std::to_string(fit.startsAtBest) + " of " + std::to_string(fit.startsTried) +
                       " starts reached the best χ², too few to agree: a lower minimum may lie elsewhere; try "
                       "--starts " +
                       std::to_string(2 * std::max(fit.startsBudget, fit.startsTried)) + ".");
  }
  for (const std::string& w : fit.warnings) warnings.push_back(w + ".");
  return warnings;
}

nlohmann::json Finite(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr); }

nlohmann::json OptionalNumber(const std::optional<double>& value) {
  return value ? Finite(*value) : nlohmann::json(nullptr);
}

nlohmann::json RowJson(const SpectrumReportRow& row) {
  nlohmann::json json = {{"value", Finite(row.value)},
                         {"error", OptionalNumber(row.error)},
                         {"role", row.role},
                         {"bound", row.bound.empty() ? nlohmann::json(nullptr) : nlohmann::json(row.bound)},
                         {"undetermined", row.undetermined}};
  if (row.lower && row.upper) json["interval"] = {Finite(*row.lower), Finite(*row.upper)};
  return json;
}

// The parameter's name without the term's number: "tau_2" -> "tau".
std::string PlainName(const std::string& name, bool term) {
  if (!term) return name;
  const std::size_t underscore = name.rfind('_');
  return underscore == std::string::npos ? name : name.substr(0, underscore);
}

nlohmann::json PartJson(const SpectrumReportPart& part, bool term) {
  nlohmann::json parameters = nlohmann::json::object();
  for (const SpectrumReportRow& row : part.rows) parameters[PlainName(row.name, term)] = RowJson(row);
  return {{"name", part.name},
          {"shape", part.shape.empty() ? nlohmann::json(nullptr) : nlohmann::json(part.shape)},
          {"undetermined", part.undetermined},
          {"not_significant", part.notSignificant},
          {"outside_window", part.outsideWindow},
          {"bic_without", OptionalNumber(part.bicWithout)},
          {"parameters", parameters}};
}

std::string Padded(const std::string& text, std::size_t columns) {
  // Characters, not bytes: UTF-8 continuation bytes do not count.
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count >= columns ? text + " " : text + std::string(columns - count, ' ');
}

}  // namespace

SpectrumReport MakeSpectrumReport(const SpectrumFit& fit) {
  SpectrumReport report;
  report.ran = fit.ran;
  report.failure = fit.failure;
  for (TermShape shape : fit.model.terms) report.terms.push_back(TermShapeName(shape));
  report.conductivity = fit.model.conductivity;
  report.conductivityExponentFree = fit.model.conductivityExponentFree;
  report.electrode = fit.model.electrode;
  for (std::size_t k = 0; k < report.terms.size(); ++k) report.model += (k > 0 ? "+" : "") + report.terms[k];
  if (report.conductivity) report.model += std::string(report.model.empty() ? "" : " + ") + "conductivity";
  if (report.electrode) report.model += std::string(report.model.empty() ? "" : " + ") + "electrode";
  report.weighting = WeightingName(fit.weighting);
  report.intervals = fit.intervals == IntervalMethod::Profile ? "profile" : "covariance";
  report.errors = fit.conditionalErrors ? "conditional" : "full";
  report.startsTried = fit.startsTried;
  report.startsAtBest = fit.startsAtBest;
  report.startsAgreed = fit.startsAgreed;
  report.correlations = nlohmann::json::array();
  for (const CorrelatedPair& c : fit.correlations) {
    report.correlations.push_back({{"a", ParameterLabel(c.a)}, {"b", ParameterLabel(c.b)}, {"r", Finite(c.r)}});
  }
  if (fit.systematicMiss) {
    report.systematicMiss = {{"part", fit.systematicMiss->real ? "eps_real" : "eps_imag"},
                             {"z", Finite(fit.systematicMiss->z)},
                             {"f_range", {Finite(fit.systematicMiss->fLow), Finite(fit.systematicMiss->fHigh)}}};
  }
  report.conductionElectrodeInterchangeable = fit.conductionElectrodeInterchangeable;
  report.startsBudget = fit.startsBudget;
  report.subModelStarts = fit.subModelStarts;
  report.rowsUsed = fit.rowsUsed;
  report.fMin = fit.fMin;
  report.fMax = fit.fMax;
  report.tauMin = fit.tauMin;
  report.tauMax = fit.tauMax;
  report.chiSquare = fit.chiSquare;
  report.rms = fit.rms;
  report.misfit = fit.misfit;
  report.bic = fit.bic;
  report.iterations = fit.iterations;
  if (fit.ran) {
    report.verdict = FitVerdictName(fit.verdict);
    report.trustworthy = fit.verdict == FitVerdict::Trustworthy;
    report.parts.push_back({});
    for (const ComponentCheck& c : fit.components) {
      SpectrumReportPart part;
      part.name = c.name;
      if (c.term >= 0) part.shape = TermShapeName(fit.model.terms[static_cast<std::size_t>(c.term)]);
      part.undetermined = c.undetermined;
      part.notSignificant = c.notSignificant;
      part.outsideWindow = c.outsideWindow;
      part.bicWithout = c.bicWithout;
      report.parts.push_back(part);
    }
    for (const ParameterFit& p : fit.parameters) {
      const int index = PartIndex(p.slot);
      const std::size_t terms = fit.model.terms.size();
      std::size_t part = 0;
      if (index >= 0) part = 1 + static_cast<std::size_t>(index);
      if (index == -2) part = 1 + terms;
      if (index == -3) part = 1 + terms + (fit.model.conductivity ? 1 : 0);
      SpectrumReportRow row = RowOf(p);
      if (fit.conditionalErrors && p.role == ParameterRole::AtBound) row.error.reset();
      if (part < report.parts.size()) report.parts[part].rows.push_back(row);
    }
  }
  report.headline = Headline(fit, report);
  report.warnings = Warnings(fit, report);
  return report;
}

void PrintSpectrumReport(std::ostream& out, const SpectrumReport& report) {
  out << report.headline << '\n';
  for (const std::string& warning : report.warnings) out << "  - " << warning << '\n';
  if (!report.ran) return;
  out << "\nLeast-squares fit, model " << report.model << ", weighting " << report.weighting << ", " << report.rowsUsed
      << " rows from " << Number(report.fMin, "%.6g") << " to " << Number(report.fMax, "%.6g") << " Hz\n";
  out << "  " << report.startsAtBest << " of " << report.startsTried << " starts reached the best χ²";
  if (report.subModelStarts > 0) out << " (" << report.subModelStarts << " from the models with one part less)";
  out << (report.startsAgreed ? ", enough to agree" : ", too few to agree") << "; errors "
      << (report.errors == "full" ? "with every parameter free" : "conditional on the held values")
      << (report.intervals == "profile" ? ", with profile intervals (χ² up by one scaled unit)" : "") << '\n';
  for (const SpectrumReportPart& part : report.parts) {
    const std::string indent = part.name.empty() ? "  " : "    ";
    if (!part.name.empty()) {
      out << "  " << part.name << (part.notSignificant ? "  (not needed by the data)" : "")
          << (part.undetermined && !part.notSignificant ? "  (undetermined)" : "") << '\n';
    }
    for (const SpectrumReportRow& row : part.rows) {
      const std::string label = row.symbol + (row.unit.empty() ? "" : " [" + row.unit + "]");
      std::string line = indent + Padded(label, 14) + Number(row.value, "%14.6g");
      if (row.role == "unused") {
        line += "  (no meaning: its part vanished)";
      } else {
        if (row.error && *row.error > 0.0) line += "  ± " + Number(*row.error, "%.3g");
        if (row.error && !(*row.error > 0.0) && row.role == "free") line += "  (undetermined)";
        if (row.lower && row.upper) {
          line += "  [" + Number(*row.lower, "%.6g") + ", " + Number(*row.upper, "%.6g") + "]";
        }
        if (row.role == "at-bound") line += "  (at its " + row.bound + " bound)";
        if (row.undetermined) line += "  (undetermined)";
      }
      out << line << '\n';
    }
  }
  out << "  residual RMS " << Number(report.rms) << ", misfit " << Percent(report.misfit) << " of the spread, χ² "
      << Number(report.chiSquare) << " (" << report.weighting << " weighting), BIC " << Number(report.bic, "%.1f")
      << '\n';
}

nlohmann::json SpectrumReportJson(const SpectrumReport& report) {
  nlohmann::json json = {{"schema_version", kSpectrumJsonSchemaVersion},
                         {"ran", report.ran},
                         {"verdict", report.verdict.empty() ? nlohmann::json(nullptr) : nlohmann::json(report.verdict)},
                         {"trustworthy", report.trustworthy},
                         {"failure", report.failure.empty() ? nlohmann::json(nullptr) : nlohmann::json(report.failure)},
                         {"headline", report.headline},
                         {"warnings", report.warnings},
                         {"model",
                          {{"text", report.model},
                           {"terms", report.terms},
                           {"conductivity", report.conductivity},
                           {"conductivity_exponent_free", report.conductivityExponentFree},
                           {"electrode", report.electrode}}},
                         {"weighting", report.weighting},
                         {"intervals", report.intervals}};
  if (!report.ran) return json;
  json["errors"] = report.errors;
  json["correlations"] = report.correlations;
  json["systematic_miss"] = report.systematicMiss;
  json["conduction_electrode_interchangeable"] = report.conductionElectrodeInterchangeable;
  json["starts"] = {{"tried", report.startsTried},
                    {"at_best", report.startsAtBest},
                    {"agreed", report.startsAgreed},
                    {"budget", report.startsBudget},
                    {"from_sub_models", report.subModelStarts}};
  json["terms"] = nlohmann::json::array();
  json["conductivity"] = nullptr;
  json["electrode"] = nullptr;
  for (const SpectrumReportPart& part : report.parts) {
    if (part.name.empty()) {
      for (const SpectrumReportRow& row : part.rows) json[row.name] = RowJson(row);
    } else if (!part.shape.empty()) {
      json["terms"].push_back(PartJson(part, true));
    } else {
      json[part.name] = PartJson(part, false);
    }
  }
  json["rows"] = report.rowsUsed;
  json["f_range"] = {Finite(report.fMin), Finite(report.fMax)};
  json["tau_bounds"] = {Finite(report.tauMin), Finite(report.tauMax)};
  json["chi_square"] = Finite(report.chiSquare);
  json["rms"] = Finite(report.rms);
  json["misfit"] = Finite(report.misfit);
  json["bic"] = Finite(report.bic);
  json["iterations"] = report.iterations;
  return json;
}

}  // namespace kvt
