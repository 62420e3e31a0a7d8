/*
 * Writes a finished global fit as a text table, as CSV or as JSON; the fitting is done before it
 * gets here. Text and CSV share PrintSummary for the verdict, the shared parameters and the law,
 * while JSON builds the same facts as keys. An optional alpha or beta that is set in the fit
 * counts as shared and decides which columns appear. The CSV and JSON rows take their label from
 * the measurement with the same index as the temperature, so both vectors must be in the same
 * order.
 */
#include "cli/global_series_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/text_columns.h"
#include "relaxation/relaxation_terms.h"

namespace kvt {

namespace {

// Six significant digits for the text output and the summary; the CSV cells go through
// ShortestNumber and JSON takes the doubles as they are.
std::string Number(double v) { return SignificantNumber(v, 6); }

// An error of 0 (a singular covariance leaves one so) is no error: it is
// said as undetermined, never as "± 0".
bool Determined(double error) { return std::isfinite(error) && error > 0.0; }
bool HasError(const ValueWithError& v) { return Determined(v.error); }
// The error in the table ("-" when there is none) and in the CSV (an empty cell).
std::string ErrorText(double error) { return Determined(error) ? SignificantNumber(error, 6) : std::string("-"); }
std::string ErrorCell(double error) { return Determined(error) ? ShortestNumber(error) : std::string(); }

// The unit follows either form, after the error or after the remark that there is none, so callers
// pass it with its own leading space.
std::string WithError(const ValueWithError& v, const char* unit = "") {
  return Number(v.value) + (HasError(v) ? " ± " + Number(v.error) : std::string(" (error undetermined)")) + unit;
}

// Also the "model" value in the JSON, so a change of wording here changes that output too.
std::string ModelWords(const GlobalSeries& s) {
  std::string words = TermShapeName(s.settings.shape);
  if (s.settings.conductivity) words += " + conductivity";
  return words;
}

// Goes by what the fit holds, not by the settings: "α", "β", "α and β", or "no shape parameter"
// when neither is set.
std::string SharedWords(const GlobalSeries& s) {
  std::string words;
  if (s.fit.alpha) words = "α";
  if (s.fit.beta) words += std::string(words.empty() ? "" : " and ") + "β";
  return words.empty() ? "no shape parameter" : words;
}

// Each line written here starts with the prefix; with "# " the whole block becomes comment lines
// behind the CSV. A new line of output needs the prefix as well, or it would read as a data row.
void PrintSummary(std::ostream& out, const GlobalSeries& s, const std::string& prefix) {
  const GlobalFit& f = s.fit;
  out << prefix << "Verdict: " << FitVerdictName(f.verdict) << " — " << f.verdictReason << '\n';
  if (f.alpha) out << prefix << "  α = " << WithError(*f.alpha) << " (shared)\n";
  if (f.beta) out << prefix << "  β = " << WithError(*f.beta) << " (shared)\n";
  if (s.settings.law == GlobalLaw::Arrhenius) {
    out << prefix << "  Arrhenius: Ea = " << WithError(f.energyKjPerMol, " kJ/mol") << " = "
        << WithError(f.energyEv, " eV") << ", τ∞ = " << WithError(f.tauInfinity, " s") << '\n';
  } else {
    out << prefix << "  VFT: τ0 = " << WithError(f.tau0, " s") << ", B = " << WithError(f.b, " K")
        << ", T0 = " << WithError(f.t0, " K");
    // In the usual VFT form D is B/T0, which means nothing for a T0 of 0 or below; GlobalJson
    // leaves it out under the same condition.
    if (f.t0.value > 0.0) out << ", D = " << WithError(f.strengthD);
    out << '\n';
  }
  // The BIC charges for each parameter, so the shared model can win with the larger χ². The
  // smaller BIC is the better one, and a tie goes to the separate fits because the comparison is
  // strict.
  out << prefix << "  χ² = " << Number(f.chiSquare) << " with " << f.parameters << " parameters against "
      << Number(f.separateChiSquare) << " with " << f.separateParameters << " for the separate fits (relative "
      << "weighting); BIC " << Number(f.bic) << " against " << Number(f.separateBic)
      << (f.bic < f.separateBic ? ": the shared model is the better" : ": the separate fits are the better") << '\n';
  // Two residuals are counted for each row, so 120 residuals are told as 60 rows.
  out << prefix << "  " << f.residuals / 2 << " rows, " << f.iterations << " iterations"
      << (f.singularCovariance ? ", singular covariance" : "") << '\n';
}

// The "error" key is there in either case, with null for an undetermined error, so a reader can
// tell it from a real 0.
nlohmann::json ValueJson(const ValueWithError& v) {
  return {{"value", v.value}, {"error", HasError(v) ? nlohmann::json(v.error) : nlohmann::json(nullptr)}};
}

}  // namespace

// Needs at least one temperature, since front() and back() are read at once; they give the range
// only because the temperatures are in order.
void PrintGlobalText(std::ostream& out, const GlobalSeries& s) {
  out << "Sample " << s.sample << ": global fit of " << s.fit.temperatures.size() << " temperatures from "
      << FormatFixed(s.fit.temperatures.front().kelvin, 2) << " to " << FormatFixed(s.fit.temperatures.back().kelvin, 2)
      << " K, " << ModelWords(s) << ", " << SharedWords(s) << " shared, τ(T) by "
      << (s.settings.law == GlobalLaw::Arrhenius ? "Arrhenius" : "VFT") << " inside the fit\n\n";
  PrintSummary(out, s, "");
  out << '\n';
  std::string header = PadLeft("T [K]", 9) + PadLeft("ε∞", 14) + PadLeft("±", 12) + PadLeft("Δε", 14) +
                       PadLeft("±", 12) + PadLeft("τ [s]", 14) + PadLeft("±", 12);
  // A shared parameter stands once in the summary and gets no column. The conditions and their
  // order must match those in the row loop below, or the values slide under the wrong headings.
  if (!s.fit.alpha && KindOf(s.settings.shape).hasAlpha) header += PadLeft("α", 14) + PadLeft("±", 12);
  if (!s.fit.beta && KindOf(s.settings.shape).hasBeta) header += PadLeft("β", 14) + PadLeft("±", 12);
  if (s.settings.conductivity) header += PadLeft("σ [S/m]", 14) + PadLeft("±", 12);
  header += PadLeft("χ²", 12) + PadLeft("χ² alone", 12) + "  alone";
  out << header << '\n';
  for (const GlobalTemperature& t : s.fit.temperatures) {
    std::string line = PadLeft(FormatFixed(t.kelvin, 2), 9) + PadLeft(Number(t.epsInfinity.value), 14) +
                       PadLeft(ErrorText(t.epsInfinity.error), 12) + PadLeft(Number(t.strength.value), 14) +
                       PadLeft(ErrorText(t.strength.error), 12) + PadLeft(Number(t.tau), 14) +
                       PadLeft(ErrorText(t.tauError), 12);
    if (!s.fit.alpha && KindOf(s.settings.shape).hasAlpha)
      line += PadLeft(Number(t.alpha.value), 14) + PadLeft(ErrorText(t.alpha.error), 12);
    if (!s.fit.beta && KindOf(s.settings.shape).hasBeta)
      line += PadLeft(Number(t.beta.value), 14) + PadLeft(ErrorText(t.beta.error), 12);
    // A conductivity of exactly 0 is shown as "held" in place of an error; a tiny fitted value
    // such as 1e-18 still shows its own error.
    if (s.settings.conductivity) {
      line +=
          PadLeft(Number(t.sigma.value), 14) + PadLeft(t.sigma.value == 0.0 ? "held" : ErrorText(t.sigma.error), 12);
    }
    line += PadLeft(Number(t.chiSquare), 12) + PadLeft(Number(t.separateChiSquare), 12) + "  " + t.separateVerdict;
    out << line << '\n';
  }
}

void PrintGlobalCsv(std::ostream& out, const GlobalSeries& s, bool comments) {
  // Worked out once for the header and the rows, so both have the same columns.
  const bool ownAlpha = !s.fit.alpha && KindOf(s.settings.shape).hasAlpha;
  const bool ownBeta = !s.fit.beta && KindOf(s.settings.shape).hasBeta;
  out << "temperature_k,measurement,eps_infinity,eps_infinity_error,delta_eps,delta_eps_error,tau,tau_error";
  if (ownAlpha) out << ",alpha,alpha_error";
  if (ownBeta) out << ",beta,beta_error";
  if (s.settings.conductivity) out << ",sigma,sigma_error";
  out << ",chi2,chi2_alone,verdict_alone\n";
  // Runs by index because the label comes from s.measurements[i]; there must be a measurement for
  // each temperature.
  for (std::size_t i = 0; i < s.fit.temperatures.size(); ++i) {
    const GlobalTemperature& t = s.fit.temperatures[i];
    std::string label = s.measurements[i].label;
    // A label with a comma or a quote is put in quotes and its own quotes are doubled: a"b,c
    // becomes "a""b,c".
    if (label.find_first_of(",\"") != std::string::npos) {
      std::string quoted = "\"";
      for (char c : label) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      label = quoted + '"';
    }
    out << ShortestNumber(t.kelvin) << ',' << label << ',' << ShortestNumber(t.epsInfinity.value) << ','
        << ErrorCell(t.epsInfinity.error) << ',' << ShortestNumber(t.strength.value) << ','
        << ErrorCell(t.strength.error) << ',' << ShortestNumber(t.tau) << ',' << ErrorCell(t.tauError);
    if (ownAlpha) out << ',' << ShortestNumber(t.alpha.value) << ',' << ErrorCell(t.alpha.error);
    if (ownBeta) out << ',' << ShortestNumber(t.beta.value) << ',' << ErrorCell(t.beta.error);
    if (s.settings.conductivity) {
      // The held conductivity keeps its value of 0 and gets an empty error cell, as an
      // undetermined error does.
      out << ',' << ShortestNumber(t.sigma.value) << ',' << (t.sigma.value == 0.0 ? "" : ErrorCell(t.sigma.error));
    }
    out << ',' << ShortestNumber(t.chiSquare) << ',' << ShortestNumber(t.separateChiSquare) << ',' << t.separateVerdict
        << '\n';
  }
  // The comments come after the table, so the first line stays the header.
  if (comments) PrintSummary(out, s, "# ");
}

nlohmann::json GlobalJson(const GlobalSeries& s) {
  const GlobalFit& f = s.fit;
  nlohmann::json out = {
      {"schema_version", 1},
      {"sample", s.sample},
      {"model", ModelWords(s)},
      {"verdict", FitVerdictName(f.verdict)},
      {"verdict_reason", f.verdictReason},
      {"law", s.settings.law == GlobalLaw::Arrhenius ? "arrhenius" : "vft"},
      {"chi2", f.chiSquare},
      {"parameters", f.parameters},
      {"bic", f.bic},
      {"separate", {{"chi2", f.separateChiSquare}, {"parameters", f.separateParameters}, {"bic", f.separateBic}}},
      {"rows", f.residuals / 2},
      {"iterations", f.iterations},
      {"singular_covariance", f.singularCovariance}};
  // Starts as an object so that a fit with nothing shared gives {} and not null.
  nlohmann::json shared = nlohmann::json::object();
  if (f.alpha) shared["alpha"] = ValueJson(*f.alpha);
  if (f.beta) shared["beta"] = ValueJson(*f.beta);
  out["shared"] = shared;
  // Only the key of the law in use is written; "law" tells a reader which one to look for.
  if (s.settings.law == GlobalLaw::Arrhenius) {
    out["arrhenius"] = {{"tau_infinity", ValueJson(f.tauInfinity)},
                        {"ea_kj_per_mol", ValueJson(f.energyKjPerMol)},
                        {"ea_ev", ValueJson(f.energyEv)}};
  } else {
    out["vft"] = {{"tau0", ValueJson(f.tau0)}, {"b", ValueJson(f.b)}, {"t0", ValueJson(f.t0)}};
    if (f.t0.value > 0.0) out["vft"]["d"] = ValueJson(f.strengthD);
  }
  nlohmann::json rows = nlohmann::json::array();
  for (std::size_t i = 0; i < f.temperatures.size(); ++i) {
    const GlobalTemperature& t = f.temperatures[i];
    nlohmann::json row = {{"temperature_k", t.kelvin},
                          {"measurement", s.measurements[i].label},
                          {"eps_infinity", ValueJson(t.epsInfinity)},
                          {"delta_eps", ValueJson(t.strength)},
                          {"tau", ValueJson({t.tau, t.tauError})},
                          {"chi2", t.chiSquare},
                          {"chi2_alone", t.separateChiSquare},
                          {"verdict_alone", t.separateVerdict}};
    // Unlike the table and the CSV, each row carries alpha and beta whenever the shape has them,
    // shared or not.
    if (KindOf(s.settings.shape).hasAlpha) row["alpha"] = ValueJson(t.alpha);
    if (KindOf(s.settings.shape).hasBeta) row["beta"] = ValueJson(t.beta);
    if (s.settings.conductivity) {
      row["sigma"] = ValueJson(t.sigma);
      // The flag is added only for a held conductivity, so a missing "held" means that it was not.
      if (t.sigma.value == 0.0) row["sigma"]["held"] = true;
    }
    rows.push_back(row);
  }
  out["temperatures"] = rows;
  return out;
}

}  // namespace kvt
