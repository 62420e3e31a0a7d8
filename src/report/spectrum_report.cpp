/*
 * Turns the result of a least-squares fit into a single report value, then writes that value as
 * aligned text or as JSON. MakeSpectrumReport fills the parts with their parameter rows first and
 * builds the headline and warnings last, because both read the finished parts. The overload with a
 * one-term report runs the plain one and then replaces its verdict and words. Both writers take
 * the finished report rather than the fit, so they print the same findings. Roles travel between
 * these steps as plain strings, and parts are found by position, with the unnamed eps_inf part
 * first.
 */
#include "report/spectrum_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>

#include "model/translation.h"

namespace kvt {

namespace {

// The format must take exactly one double. With the default, 1234567 gives "1.235e+06"; snprintf
// cuts anything beyond 63 characters instead of overrunning the buffer.
std::string Number(double value, const char* format = "%.4g") {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Takes a fraction, not a percentage: 0.034 gives "3.4 %", with two significant digits.
std::string Percent(double fraction) { return Number(100.0 * fraction, "%.2g %%"); }

// The symbols are UTF-8 and take more than one byte per character, which is why the text columns
// go through Padded and not a printf width.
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

// The unit of the electrode amplitude contains λ because its dimension changes with the fitted
// exponent. An empty unit marks a pure number, and the text writer then leaves out the brackets.
const char* UnitOf(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Tau: return "s";
    case ParameterKind::Sigma: return "S/m";
    case ParameterKind::ElectrodeAmplitude: return "(rad/s)^λ";
    default: return "";
  }
}

// These strings are more than output: BoundWords, Headline, Warnings and both writers compare
// against them literally. Changing one here without the others silently turns off their branches.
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
  // The error stays empty, which differs from an error of 0: the text writer marks a free
  // parameter with error 0 as undetermined, but does not do so for an empty one.
  if (p.role != ParameterRole::Unused && p.role != ParameterRole::Held) row.error = p.error;
  row.role = RoleName(p.role);
  if (p.role == ParameterRole::AtBound) row.bound = p.upperBound ? "upper" : "lower";
  // An unused parameter is not reported as undetermined, or Headline would list it among the
  // parameters the data fail to fix although its part has vanished.
  row.undetermined = p.undetermined && p.role != ParameterRole::Unused;
  row.lower = p.lower;
  row.upper = p.upper;
  return row;
}

// Which part a parameter belongs to: its term, or -1 for eps_inf, -2 conductivity, -3 electrode.
int PartIndex(const ParameterSlot& slot) {
  // The codes are negative so that they cannot collide with term numbers, which count from 0. A
  // new kind that belongs to no term needs its own case here; the default would file it under
  // slot.term.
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
  // For these sizes the bound is worded as the value 0, which says more than "lower bound". The
  // rfind call at position 0 is a prefix test, so a term number after delta_eps does not matter.
  // Others read like "τ on its upper bound".
  if (row.name.rfind("delta_eps", 0) == 0 || row.name == "sigma" || row.name == "electrode_amplitude") {
    return row.symbol + " = 0";
  }
  return row.symbol + " on its " + row.bound + " bound";
}

// Three items give "a, b and c", two give "a and b", and an empty list gives an empty string, so
// callers must check for that if their sentence needs a name.
std::string ListOf(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// The failure text is placed inside a sentence that adds its own full stop, so it should come
// without one.
std::string Headline(const SpectrumFit& fit, const SpectrumReport& report) {
  if (!fit.ran) return "The fit could not run: " + fit.failure + ".";
  const std::string verdict = std::string("Verdict: ") + FitVerdictName(fit.verdict) + " — ";
  std::vector<std::string> loose, atBound;
  for (const SpectrumReportPart& part : report.parts) {
    // A part that is loose as a whole is named once here; the row test below then skips its
    // parameters so that the headline does not blame the same thing twice.
    if (!part.name.empty() && (part.undetermined || part.notSignificant)) loose.push_back(part.name);
    for (const SpectrumReportRow& row : part.rows) {
      // Rows of the unnamed part have no part to stand for them, so they are listed by symbol
      // alone. In a named part that is otherwise sound, a single loose row reads like "β of term 1
      // (hn)".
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
    case FitVerdict::Undetermined:
      // The interchangeable wording is used when nothing else is loose. Without this case the
      // sentence below would end in an empty list.
      if (loose.empty() && fit.conductionElectrodeInterchangeable) {
        return verdict + "not trustworthy: the data cannot tell the conduction from the electrode term.";
      }
      return verdict + "not trustworthy: the data do not determine " + ListOf(loose) + ".";
    case FitVerdict::PoorFit:
      return verdict + "not trustworthy: the model does not describe these data (it misses them by " +
             Percent(fit.misfit) + " of their spread).";
    case FitVerdict::DidNotConverge: return verdict + "not trustworthy: the fit did not converge.";
  }
  // Reached when the verdict matches none of the cases above; the line then ends after the
  // verdict's name.
  return verdict;
}

std::vector<std::string> Warnings(const SpectrumFit& fit, const SpectrumReport& report) {
  std::vector<std::string> warnings;
  // The headline already gives the reason when the fit could not run, and the numbers read below
  // would have no meaning.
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
  // The advice needs a misfit above 3 % of the spread. A poor fit with a misfit of 0.02 still gets
  // its headline, but no hint that a part is missing.
  if (fit.verdict == FitVerdict::PoorFit && fit.misfit > 0.03) {
    warnings.push_back("The model misses the measured values by " + Percent(fit.misfit) +
                       " of their spread on average: a part may be missing (another term, --conductivity, "
                       "--electrode); the parameters below mean little.");
  }
  for (const ComponentCheck& c : fit.components) {
    // Both conditions are needed because the text prints the BIC without the part. A part that is
    // not significant but has no such BIC can still be reported as undetermined by the next
    // branch; a part that meets both tests gets the BIC message alone.
    if (c.notSignificant && c.bicWithout) {
      warnings.push_back(c.name + ": without it the fit is as good (BIC " + Number(*c.bicWithout, "%.1f") +
                         " without it, " + Number(fit.bic, "%.1f") +
                         " with it; the Bayesian information criterion): " + "the data do not need it.");
    } else if (c.undetermined) {
      warnings.push_back(c.name + ": the data do not determine it (its size is 0 or its error above half its value).");
    }
    // Conductivity and electrode have no τ, so the term number is checked before it is used as an
    // index.
    if (c.outsideWindow && c.term >= 0) {
      // The window comes from τ = 1/(2πf), so the highest frequency gives its short end. Rows from
      // 0.01 Hz to 1e6 Hz cover 1.592e-07 s to 15.92 s.
      const double tau = fit.values.terms[static_cast<std::size_t>(c.term)].tau;
      warnings.push_back(c.name + ": τ = " + Number(tau) + " s lies outside the measured window (" +
                         Number(1.0 / (2.0 * std::numbers::pi * fit.fMax)) + " to " +
                         Number(1.0 / (2.0 * std::numbers::pi * fit.fMin)) + " s): only a flank of it is measured.");
    }
  }
  // Looks for terms that have collapsed to a Debye shape.
  for (std::size_t k = 0; k < fit.model.terms.size(); ++k) {
    const ParameterFit* alpha = FindParameter(fit, ParameterKind::Alpha, static_cast<int>(k));
    const ParameterFit* beta = FindParameter(fit, ParameterKind::Beta, static_cast<int>(k));
    // A parameter the shape does not have counts as being at its Debye value: a missing α as 0, a
    // missing β as 1. A term with α alone therefore triggers the hint once α sits on its lower
    // bound.
    const bool alphaZero = !alpha || (alpha->role == ParameterRole::AtBound && !alpha->upperBound);
    const bool betaOne = !beta || (beta->role == ParameterRole::AtBound && beta->upperBound);
    // Requiring at least one of the two keeps the hint away from terms that have neither, since
    // those are Debye terms already.
    if ((alpha || beta) && alphaZero && betaOne) {
      warnings.push_back("term " + std::to_string(k + 1) +
                         ": α = 0 and β = 1, a Debye term; try debye for it in --model.");
    }
  }
  // Collects the rows on a bound, not those with the role "held": these are the values the
  // conditional errors take as fixed.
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
  // A single start has nothing to agree with, so it gives no warning. The suggestion doubles the
  // larger count: a budget of 20 with 24 tried gives "--starts 48". Keep "Only " at the start of
  // this text, because the overload with a one-term report finds the warning by that prefix.
  if (fit.startsTried > 1 && !fit.startsAgreed) {
    warnings.push_back("Only " + std::to_string(fit.startsAtBest) + " of " + std::to_string(fit.startsTried) +
                       " starts reached the best χ², too few to agree: a lower minimum may lie elsewhere; try "
                       "--starts " +
                       std::to_string(2 * std::max(fit.startsBudget, fit.startsTried)) + ".");
  }
  // The full stop is added here, so the fit's own warnings must come without one.
  for (const std::string& w : fit.warnings) warnings.push_back(w + ".");
  return warnings;
}

// JSON has no way to write NaN or infinity, so both become null.
nlohmann::json Finite(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr); }

// An empty optional and a non-finite value look the same to the reader: both are null.
nlohmann::json OptionalNumber(const std::optional<double>& value) {
  return value ? Finite(*value) : nlohmann::json(nullptr);
}

nlohmann::json RowJson(const SpectrumReportRow& row) {
  // An undetermined parameter has no error worth the name: null, never 0.
  const bool errorKnown = row.error && *row.error > 0.0 && std::isfinite(*row.error) && !row.undetermined;
  // Braces holding pairs that start with a string become a JSON object, while two bare numbers
  // become an array, as the interval does. The interval needs both ends; with just one it is null.
  return {{"value", Finite(row.value)},
          {"error", errorKnown ? nlohmann::json(*row.error) : nlohmann::json(nullptr)},
          {"role", row.role},
          {"bound", row.bound.empty() ? nlohmann::json(nullptr) : nlohmann::json(row.bound)},
          {"undetermined", row.undetermined},
          {"interval",
           row.lower && row.upper ? nlohmann::json{Finite(*row.lower), Finite(*row.upper)} : nlohmann::json(nullptr)}};
}

// eps_s of the one-term fit as a parameter of the schema.
nlohmann::json StaticJson(const ParameterRow& row) {
  // Same rule as in RowJson: an error of 0, a non-finite one or that of an undetermined parameter
  // is written as null.
  const bool errorKnown = row.error && *row.error > 0.0 && std::isfinite(*row.error) && !row.undetermined;
  const FitRole role = row.role;
  // The keys match those of RowJson, so a consumer can read eps_s like other parameters. A bound
  // is given as "lower", in line with the text that PrintStatic prints.
  return {{"value", Finite(row.value)},
          {"error", errorKnown ? nlohmann::json(*row.error) : nlohmann::json(nullptr)},
          {"role", FitRoleName(role)},
          {"bound", role == FitRole::AtBound ? nlohmann::json("lower") : nlohmann::json(nullptr)},
          {"undetermined", row.undetermined},
          {"interval", nullptr}};
}

// Gives null without a reading. Otherwise only parameters the student read get a key, and each of
// them also gets an entry under distance_sigma, which is null when no distance is known.
nlohmann::json ReadingJson(const FitReport& report) {
  if (!report.reading) return nullptr;
  nlohmann::json json = nlohmann::json::object();
  nlohmann::json distances = nlohmann::json::object();
  for (const ParameterRow& row : report.parameters) {
    if (!row.reading) continue;
    json[row.id.name] = Finite(*row.reading);
    distances[row.id.name] = OptionalNumber(row.distance);
  }
  json["distance_sigma"] = distances;
  return json;
}

// The parameter's name without the term's number: "tau_2" -> "tau".
std::string PlainName(const std::string& name, bool term) {
  // The flag protects names outside the terms: "electrode_amplitude" would otherwise be cut to
  // "electrode".
  if (!term) return name;
  // Searching from the end removes just the number: "delta_eps_2" becomes "delta_eps", not
  // "delta".
  const std::size_t underscore = name.rfind('_');
  return underscore == std::string::npos ? name : name.substr(0, underscore);
}

// Without their numbers, the parameters of each term share the same keys; the terms stay apart
// because each has its own object.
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
  // Continuation bytes have the bit pattern 10xxxxxx. "τ [s]" is 6 bytes but 5 characters, so
  // padding to 14 columns adds 9 spaces.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // Text that fills or exceeds the columns still gets one space, so it does not run into the
  // number after it.
  return count >= columns ? text + " " : text + std::string(columns - count, ' ');
}

// eps_s of the one-term fit, under eps_inf.
void PrintStatic(std::ostream& out, const FitReport& oneTerm) {
  const ParameterRow* row = oneTerm.row(FitParameter::EpsStatic);
  if (row == nullptr) return;
  // The indent, the 14 label columns and the number format repeat those of the eps_inf row in
  // PrintSpectrumReport, so the two lines align. Change them together.
  std::string line = "  " + Padded(row->id.symbol, 14) + Number(row->value, "%14.6g");
  if (row->role == FitRole::Held) {
    line += std::string("  ") + Tr("(held)");
  } else if (row->role == FitRole::AtBound) {
    line += std::string("  ") + Tr("(at its lower bound)");
  } else if (row->error && *row->error > 0.0) {
    line += "  ± " + Number(*row->error, "%.3g");
  }
  // A free value without a positive error is marked even if its flag is not set. Held and at-bound
  // values are marked by the flag alone, since they are not expected to carry an error.
  if (row->undetermined || (row->role == FitRole::Free && !(row->error && *row->error > 0.0)))
    line += std::string("  ") + Tr("(undetermined)");
  out << line << '\n';
}

// The student's reading beside the fit.
void PrintReading(std::ostream& out, const FitReport& oneTerm) {
  if (!oneTerm.reading) return;
  out << '\n' << Tr("Your reading beside the fit (difference in standard errors):") << '\n';
  for (const FitParameter p : {FitParameter::Alpha, FitParameter::Beta, FitParameter::Tau}) {
    const ParameterRow* row = oneTerm.row(p);
    // Parameters the student did not read are skipped, so the table may have fewer than three
    // lines.
    if (row == nullptr || !row->reading) continue;
    char line[160];
    // The sign of the distance is always printed, so the direction of the deviation stays visible.
    // Without a distance the line ends after the fitted value.
    if (row->distance) {
      std::snprintf(line, sizeof line, " %12.6g  fit %12.6g  %+.1f σ", *row->reading, row->value, *row->distance);
    } else {
      std::snprintf(line, sizeof line, " %12.6g  fit %12.6g", *row->reading, row->value);
    }
    out << "  " << Padded(row->id.symbol + (row->unit.empty() ? "" : " [" + row->unit + "]"), 6) << line << '\n';
  }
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
  // Terms are joined by a bare "+", the other parts by " + ": hn and debye with conductivity give
  // "hn+debye + conductivity". The checks for an empty model below keep a leading " + " away when
  // there are no terms.
  for (std::size_t k = 0; k < report.terms.size(); ++k) report.model += (k > 0 ? "+" : "") + report.terms[k];
  if (report.conductivity) report.model += std::string(report.model.empty() ? "" : " + ") + "conductivity";
  if (report.electrode) report.model += std::string(report.model.empty() ? "" : " + ") + "electrode";
  report.weighting = WeightingName(fit.weighting);
  report.intervals = fit.intervals == IntervalMethod::Profile ? "profile" : "covariance";
  report.errors = fit.conditionalErrors ? "conditional" : "full";
  report.startsTried = fit.startsTried;
  report.startsAtBest = fit.startsAtBest;
  report.startsAgreed = fit.startsAgreed;
  // Starts as an array so that a fit without correlated pairs yields [] and not null.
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
  // A fit that did not run keeps an empty verdict and no parts; the headline below is still made
  // and carries the failure.
  if (fit.ran) {
    report.verdict = FitVerdictName(fit.verdict);
    report.trustworthy = fit.verdict == FitVerdict::Trustworthy;
    // The unnamed part for eps_inf must come first, because the row placement below counts
    // positions from it.
    report.parts.push_back({});
    // Parts take the order of fit.components. The placement of rows relies on that order being
    // terms, then conductivity, then electrode.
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
      // Part 0 is eps_inf, so term k goes to part k + 1. With two terms and conductivity,
      // conductivity is part 3 and the electrode part 4; without conductivity the electrode moves
      // up to 3.
      std::size_t part = 0;
      if (index >= 0) part = 1 + static_cast<std::size_t>(index);
      if (index == -2) part = 1 + terms;
      if (index == -3) part = 1 + terms + (fit.model.conductivity ? 1 : 0);
      SpectrumReportRow row = RowOf(p);
      // With conditional errors a parameter on its bound was treated as fixed, so an error of its
      // own would mislead.
      if (fit.conditionalErrors && p.role == ParameterRole::AtBound) row.error.reset();
      // A row whose part does not exist is dropped instead of being written past the end.
      if (part < report.parts.size()) report.parts[part].rows.push_back(row);
    }
  }
  report.headline = Headline(fit, report);
  report.warnings = Warnings(fit, report);
  return report;
}

SpectrumReport MakeSpectrumReport(const SpectrumFit& fit, const FitReport& oneTerm) {
  SpectrumReport report = MakeSpectrumReport(fit);
  // The one-term fit judges the same result more strictly (the limits the rows
  // do not reach) and in the words a student knows.
  report.ran = oneTerm.ran;
  // Keeps the failure text of the fit when the one-term report has none of its own.
  if (!oneTerm.failure.empty()) report.failure = oneTerm.failure;
  report.verdict = oneTerm.verdict ? FitVerdictName(*oneTerm.verdict) : "";
  // An empty optional compares unequal to a verdict, so a missing verdict gives false.
  report.trustworthy = oneTerm.verdict == FitVerdict::Trustworthy;
  report.headline = oneTerm.headline;
  std::vector<std::string> warnings = oneTerm.warnings;
  // The one-term warnings replace those of the plain report, except for the one about starts that
  // disagree, which is carried over from there.
  if (fit.ran && fit.startsTried > 1 && !fit.startsAgreed) {
    for (const std::string& w : report.warnings) {
      // Matching is by the first word, so another warning of the plain report that begins with
      // "Only " would be carried over as well.
      if (w.rfind("Only ", 0) == 0) warnings.push_back(w);
    }
  }
  report.warnings = warnings;
  report.oneTerm = oneTerm;
  return report;
}

void PrintSpectrumReport(std::ostream& out, const SpectrumReport& report) {
  out << report.headline << '\n';
  for (const std::string& warning : report.warnings) out << "  - " << warning << '\n';
  // Without a run there are no parts or numbers to show, so the text ends after the headline and
  // the warnings.
  if (!report.ran) return;
  out << '\n'
      << Tr("Least-squares fit, model {}, weighting {}, {} rows from {} to {} Hz", report.model, report.weighting,
            report.rowsUsed, Number(report.fMin, "%.6g"), Number(report.fMax, "%.6g"))
      << '\n';
  out << "  " << Tr("{} of {} starts reached the best χ²", report.startsAtBest, report.startsTried);
  if (report.subModelStarts > 0) out << Tr(" ({} from the models with one part less)", report.subModelStarts);
  out << (report.startsAgreed ? Tr(", enough to agree") : Tr(", too few to agree"))
      << (report.errors == "full" ? Tr("; errors with every parameter free")
                                  : Tr("; errors conditional on the held values"))
      << (report.intervals == "profile" ? Tr(", with profile intervals (χ² up by one scaled unit)") : "") << '\n';
  const std::string undetermined = std::string("  ") + Tr("(undetermined)");
  for (const SpectrumReportPart& part : report.parts) {
    // The eps_inf part has no heading, so its rows sit at the level where the other parts print
    // their names.
    const std::string indent = part.name.empty() ? "  " : "    ";
    if (!part.name.empty()) {
      // A part the data do not need is not also called undetermined; one remark per heading is
      // enough.
      out << "  " << part.name << (part.notSignificant ? std::string("  ") + Tr("(not needed by the data)") : "")
          << (part.undetermined && !part.notSignificant ? undetermined : "") << '\n';
    }
    for (const SpectrumReportRow& row : part.rows) {
      const std::string label = row.symbol + (row.unit.empty() ? "" : " [" + row.unit + "]");
      std::string line = indent + Padded(label, 14) + Number(row.value, "%14.6g");
      // The value is still printed, but error, interval and other remarks are left out, since they
      // would suggest a precision the parameter does not have.
      if (row.role == "unused") {
        line += std::string("  ") + Tr("(no meaning: its part vanished)");
      } else {
        if (row.error && *row.error > 0.0) line += "  ± " + Number(*row.error, "%.3g");
        // Written as a negated comparison so that a NaN error counts too, not just 0. An empty
        // error does not count.
        const bool noError = row.error && !(*row.error > 0.0) && row.role == "free";
        if (row.lower && row.upper) {
          line += "  [" + Number(*row.lower, "%.6g") + ", " + Number(*row.upper, "%.6g") + "]";
        }
        if (row.role == "at-bound")
          line += std::string("  ") + (row.bound == "upper" ? Tr("(at its upper bound)") : Tr("(at its lower bound)"));
        if (row.role == "held") line += std::string("  ") + Tr("(held)");
        if (row.undetermined || noError) line += undetermined;
      }
      out << line << '\n';
    }
    // Puts eps_s directly below eps_inf, before the first term.
    if (part.name.empty() && report.oneTerm) PrintStatic(out, *report.oneTerm);
  }
  out << "  "
      << Tr("residual RMS {}, misfit {} of the spread, χ² {} ({} weighting), BIC {}", Number(report.rms),
            Percent(report.misfit), Number(report.chiSquare), report.weighting, Number(report.bic, "%.1f"))
      << '\n';
  if (report.oneTerm) PrintReading(out, *report.oneTerm);
}

nlohmann::json SpectrumReportJson(const SpectrumReport& report) {
  // The report uses empty strings for "does not apply", while the JSON uses null.
  const auto text = [](const std::string& t) { return t.empty() ? nlohmann::json(nullptr) : nlohmann::json(t); };
  nlohmann::json json = {{"schema_version", kSpectrumJsonSchemaVersion},
                         {"ran", report.ran},
                         {"verdict", text(report.verdict)},
                         {"trustworthy", report.trustworthy},
                         {"converged", report.ran && report.verdict != FitVerdictName(FitVerdict::DidNotConverge)},
                         {"failure", text(report.failure)},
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
  // The report says "full" or "conditional" even when nothing ran, so the writer has to blank it
  // here.
  json["errors"] = report.ran ? nlohmann::json(report.errors) : nlohmann::json(nullptr);
  // A report that was not built by MakeSpectrumReport may hold null here; readers still get an
  // array.
  json["correlations"] = report.correlations.is_array() ? report.correlations : nlohmann::json::array();
  json["systematic_miss"] = report.systematicMiss;
  json["conduction_electrode_interchangeable"] = report.conductionElectrodeInterchangeable;
  json["starts"] = {{"tried", report.startsTried},
                    {"at_best", report.startsAtBest},
                    {"agreed", report.startsAgreed},
                    {"from_sub_models", report.subModelStarts}};
  // These keys are set before the parts are read so that they exist for every model; the loop
  // below overwrites those the fit has.
  json["eps_infinity"] = nullptr;
  json["eps_static"] = nullptr;
  json["terms"] = nlohmann::json::array();
  json["conductivity"] = nullptr;
  json["electrode"] = nullptr;
  for (const SpectrumReportPart& part : report.parts) {
    if (part.name.empty()) {
      // The label of the row is itself the key, so it must equal the key set to null above, or the
      // object would gain a second one.
      for (const SpectrumReportRow& row : part.rows) json[row.name] = RowJson(row);
    } else if (!part.shape.empty()) {
      // A shape marks a term, and terms are appended in the order of the parts. Parts without one
      // are stored under their own name, which must match the key set above.
      json["terms"].push_back(PartJson(part, true));
    } else {
      json[part.name] = PartJson(part, false);
    }
  }
  nlohmann::json held = nlohmann::json::array();
  nlohmann::json unreached = nlohmann::json::array();
  // With a one-term report the held names come from its rows, otherwise from the rows of the
  // parts. Unreached limits are known to the one-term report alone, so for other fits the array
  // stays empty.
  if (report.oneTerm) {
    const FitReport& one = *report.oneTerm;
    if (const ParameterRow* row = one.row(FitParameter::EpsStatic); row != nullptr && report.ran)
      json["eps_static"] = StaticJson(*row);
    for (const ParameterRow& row : one.parameters) {
      if (row.role == FitRole::Held) held.push_back(row.id.name);
    }
    for (const ReportedParameter& p : one.unreachedLimits) unreached.push_back(p.name);
  } else {
    for (const SpectrumReportPart& part : report.parts) {
      for (const SpectrumReportRow& row : part.rows) {
        if (row.role == "held") held.push_back(row.name);
      }
    }
  }
  json["held"] = held;
  json["unreached_limits"] = unreached;
  json["rows"] = report.rowsUsed;
  json["f_range"] = {Finite(report.fMin), Finite(report.fMax)};
  json["tau_bounds"] = {Finite(report.tauMin), Finite(report.tauMax)};
  // Without a run these numbers are still at their defaults; null keeps a reader from taking a 0
  // for a perfect fit.
  json["chi_square"] = report.ran ? Finite(report.chiSquare) : nlohmann::json(nullptr);
  json["rms"] = report.ran ? Finite(report.rms) : nlohmann::json(nullptr);
  json["misfit"] = report.ran ? Finite(report.misfit) : nlohmann::json(nullptr);
  json["bic"] = report.ran ? Finite(report.bic) : nlohmann::json(nullptr);
  json["iterations"] = report.iterations;
  json["reading"] = report.oneTerm ? ReadingJson(*report.oneTerm) : nlohmann::json(nullptr);
  return json;
}

}  // namespace kvt
