/*
 * Renders a finished SeriesAnalysis as a text report, a CSV table or a JSON object, without
 * changing it. All three walk the fits by index and read the temperatures and measurements at the
 * same index, so these lists must be equally long and in the same order. The text and CSV tables
 * take their columns from one representative fit and share the law printers, told apart by a line
 * prefix. SeriesJson goes by the parameters of each fit itself and builds its laws on CommonJson.
 */
#include "cli/series_output.h"

#include <charconv>
#include <cstdio>
#include <ostream>

#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/text_columns.h"

namespace kvt {

namespace {

// Six significant digits, for the text table and the law lines. The cells of the CSV table go
// through ShortestNumber instead, so the two forms can show different digits for one value.
std::string Number(double v) { return SignificantNumber(v, 6); }

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a,"b" becomes "a,""b""". Other text goes out unchanged.
std::string CsvText(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

// The parameter names of the first fit that ran (all fits share them).
const TemperatureFit* FirstThatRan(const SeriesAnalysis& a) {
  for (const TemperatureFit& f : a.fit.fits) {
    if (f.ran) return &f;
  }
  // When no fit ran, the first failed one stands in, so the table has whatever columns its names
  // give. Null means that there are no fits at all. The pointer leads into the analysis and is
  // valid only as long as that is.
  return a.fit.fits.empty() ? nullptr : &a.fit.fits.front();
}

// The term number is added only when the model has several terms and the parameter belongs to one.
// With termOf {0, 0, 1, -1} terms becomes 2, so a "tau" at index 2 is named "tau_2", while the
// parameter at index 3 keeps its bare name. The -1 becomes 0 before the cast to an unsigned type
// and so does not raise the maximum.
std::string ColumnName(const TemperatureFit& shape, std::size_t p) {
  std::size_t terms = 0;
  for (int t : shape.termOf) terms = std::max(terms, static_cast<std::size_t>(t + 1));
  const int t = shape.termOf[p];
  return terms > 1 && t >= 0 ? shape.names[p] + "_" + std::to_string(t + 1) : shape.names[p];
}

// A CSV column of a parameter, with its unit in the name where it has one.
std::string CsvColumnName(const TemperatureFit& shape, std::size_t p) {
  // The unit goes right after the bare name and before the term number: "tau_2" becomes "tau_s_2",
  // since the insertion point is the length of "tau". Parameters other than tau and sigma get no
  // unit.
  const std::string& name = shape.names[p];
  const std::string unit = name == "tau" ? "_s" : name == "sigma" ? "_s_per_m" : "";
  std::string column = ColumnName(shape, p);
  return unit.empty() ? column : column.insert(name.size(), unit);
}

std::string StartWord(const TemperatureFit& f) { return f.fromNeighbour ? "neighbour" : "own"; }

// The unit text brings its own leading space, so a quantity without a unit passes an empty one and
// leaves no trailing blank.
std::string WithError(const ValueWithError& v, const char* unit) {
  return Number(v.value) + " ± " + Number(v.error) + unit;
}

// The prefix goes in front of every line, not just the first: it is empty in the text report and
// "# " in the CSV, where a line without it would read as a table row. A fit that did not run
// prints its reason and nothing else, as its numbers carry no result.
void PrintConductivityLaw(std::ostream& out, const SeriesAnalysis& a, const std::string& prefix) {
  if (!a.conductivity) return;
  const ConductivityArrheniusFit& f = *a.conductivity;
  out << prefix << "Arrhenius of σdc: ";
  if (!f.ran) {
    out << "no fit: " << f.failure << '\n';
    return;
  }
  out << "Ea = " << WithError(f.energyKjPerMol, " kJ/mol") << " = " << WithError(f.energyEv, " eV")
      << ", σ0 = " << WithError(f.sigma0, " S/m") << '\n'
      << prefix << "  " << f.pointsUsed << " temperatures from " << FormatFixed(f.tMin, 1) << " to "
      << FormatFixed(f.tMax, 1) << " K, χ² = " << Number(f.chi2) << ", reduced χ² = " << Number(f.reducedChi2)
      << (f.weighted ? "" : " (no errors of σ: equal weights)") << '\n';
}

// The two laws are independent: either may be missing, or fail while the other is printed. Both
// name the same lawTerm, since the analysis holds one term for the two.
void PrintLaws(std::ostream& out, const SeriesAnalysis& a, const std::string& prefix) {
  if (a.arrhenius) {
    const ArrheniusFit& f = *a.arrhenius;
    out << prefix << "Arrhenius, term " << a.lawTerm << ": ";
    if (!f.ran) {
      out << "no fit: " << f.failure << '\n';
    } else {
      out << "Ea = " << WithError(f.energyKjPerMol, " kJ/mol") << " = " << WithError(f.energyEv, " eV")
          << ", τ∞ = " << WithError(f.tauInfinity, " s") << '\n'
          << prefix << "  " << f.pointsUsed << " temperatures from " << FormatFixed(f.tMin, 1) << " to "
          << FormatFixed(f.tMax, 1) << " K, χ² = " << Number(f.chi2) << ", reduced χ² = " << Number(f.reducedChi2)
          << (f.weighted ? "" : " (no errors of τ: equal weights)") << '\n';
      // The glass temperature and fragility may be absent although the law itself was fitted; the
      // note then takes their place, if there is one.
      if (f.fragility) {
        out << prefix << "  T_g (τ = 100 s) = " << WithError(f.fragility->glassTemperature, " K")
            << ", fragility m = " << WithError(f.fragility->index, "") << '\n';
      } else if (!f.fragilityNote.empty()) {
        out << prefix << "  " << f.fragilityNote << '\n';
      }
    }
  }
  if (a.vft) {
    const VftFit& f = *a.vft;
    out << prefix << "VFT, term " << a.lawTerm << ": ";
    if (!f.ran) {
      out << "no fit: " << f.failure << '\n';
    } else {
      out << "τ0 = " << WithError(f.tau0, " s") << ", B = " << WithError(f.b, " K")
          << ", T0 = " << WithError(f.t0, " K");
      // In the usual VFT form D is B divided by T0, so it has no useful meaning for a T0 at or
      // below zero. SeriesJson leaves out "d" under the same condition.
      if (f.t0.value > 0.0) out << ", D = " << WithError(f.strength, "");
      out << '\n'
          << prefix << "  " << f.pointsUsed << " temperatures from " << FormatFixed(f.tMin, 1) << " to "
          << FormatFixed(f.tMax, 1) << " K, χ² = " << Number(f.chi2) << ", reduced χ² = " << Number(f.reducedChi2)
          << '\n';
      if (f.fragility) {
        out << prefix << "  T_g (τ = 100 s) = " << WithError(f.fragility->glassTemperature, " K")
            << ", fragility m = " << WithError(f.fragility->index, "") << '\n';
      } else if (!f.fragilityNote.empty()) {
        out << prefix << "  " << f.fragilityNote << '\n';
      }
    }
  }
}

// nlohmann::json writes a number that is not finite as null, so a reader must be ready for null in
// either field.
nlohmann::json ValueJson(const ValueWithError& v) { return {{"value", v.value}, {"error", v.error}}; }

// Holds what the three laws have in common; the caller adds the law's own parameters. It is a
// template because the tau and conductivity points are different types, of which only the
// temperature is needed.
template <typename Point>
nlohmann::json CommonJson(const LawFitCommon& f, const std::vector<Point>& points) {
  nlohmann::json j = {{"ran", f.ran}};
  // A failed fit gets just its reason, and the callers test ran again before they add parameters,
  // so no meaningless numbers reach the JSON.
  if (!f.ran) {
    j["failure"] = f.failure;
    return j;
  }
  nlohmann::json used = nlohmann::json::array();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The flags belong to the points by index, and a point beyond the end of the flags counts as
    // unused. The tables read the same flags by temperature index, so the tau points have to stay
    // one per temperature and in the same order.
    if (i < f.used.size() && f.used[i]) used.push_back(points[i].temperature);
  }
  j["temperatures_used"] = used;
  j["t_min"] = f.tMin;
  j["t_max"] = f.tMax;
  j["chi2"] = f.chi2;
  j["reduced_chi2"] = f.reducedChi2;
  j["weighted"] = f.weighted;
  if (f.fragility) {
    j["fragility"] = {{"t_g", ValueJson(f.fragility->glassTemperature)}, {"m", ValueJson(f.fragility->index)}};
  } else if (!f.fragilityNote.empty()) {
    j["fragility_note"] = f.fragilityNote;
  }
  j["warnings"] = f.warnings;
  return j;
}

}  // namespace

void PrintSeriesText(std::ostream& out, const SeriesAnalysis& a) {
  const TemperatureFit* shape = FirstThatRan(a);
  // front() and back() need at least one temperature. CheckedSeries refuses fewer than two and
  // sorts them, so these are the lowest and the highest.
  out << "Sample " << (a.measurements.empty() ? "" : a.measurements.front().measurement.sample) << ": "
      << a.temperatures.size() << " temperatures from " << FormatFixed(a.temperatures.front().kelvin, 2) << " to "
      << FormatFixed(a.temperatures.back().kelvin, 2) << " K";
  // A negative anchor means that the walk has no starting temperature, and the phrase is left out.
  if (a.fit.anchor >= 0) {
    out << ", walked from " << FormatFixed(a.temperatures[static_cast<std::size_t>(a.fit.anchor)].kelvin, 2) << " K";
  }
  out << "\n\n";
  std::string header = PadLeft("T [K]", 9) + "  " + PadRight("verdict", 17) + PadRight("start", 10);
  if (shape != nullptr) {
    for (std::size_t p = 0; p < shape->names.size(); ++p)
      header += PadLeft(ColumnName(*shape, p), 15) + PadLeft("±", 12);
    for (std::size_t k = 0; k < shape->terms.size(); ++k) header += "  term " + std::to_string(k + 1);
  }
  if (a.lawTerm > 0) header += "  τ(T)";
  header += "  τ jump";
  out << header << '\n';
  for (std::size_t i = 0; i < a.fit.fits.size(); ++i) {
    const TemperatureFit& f = a.fit.fits[i];
    std::string line = PadLeft(FormatFixed(a.temperatures[i].kelvin, 2), 9) + "  " + PadRight(f.verdict, 17) +
                       PadRight(f.ran ? StartWord(f) : "-", 10);
    if (shape != nullptr) {
      for (std::size_t p = 0; p < shape->names.size(); ++p) {
        // A missing value still fills its 15 and 12 characters, so the columns after it stay in
        // line. The size test covers a fit that carries fewer values than the representative one.
        if (!f.ran || p >= f.values.size()) {
          line += PadLeft("-", 15) + PadLeft("", 12);
          continue;
        }
        // A held parameter was given, not fitted, so the word "held" replaces its error. A flag
        // missing from a shorter list counts as free.
        const bool held = p < f.held.size() && f.held[p];
        line += PadLeft(Number(f.values[p]), 15) + PadLeft(held ? "held" : Number(f.errors[p]), 12);
      }
      for (std::size_t k = 0; k < shape->terms.size(); ++k) {
        line += "  " + PadRight(!f.ran || k >= f.terms.size() ? "-"
                                : f.terms[k].extrapolated     ? "outside"
                                                              : "inside",
                                6);
      }
    }
    if (a.lawTerm > 0) {
      // One law is enough: with both asked for, a temperature that only one of them used is still
      // marked as fitted.
      const bool used = (a.arrhenius && i < a.arrhenius->used.size() && a.arrhenius->used[i]) ||
                        (a.vft && i < a.vft->used.size() && a.vft->used[i]);
      line += used ? "  fitted" : "  left out";
    }
    if (f.jumped) line += "  yes";
    out << line << '\n';
    // The reason for a failed fit follows its row on a line of its own, with the measurement's
    // label, because the table has no column for either.
    if (!f.ran && !f.failure.empty()) out << "           " << a.measurements[i].label << ": " << f.failure << '\n';
  }
  if (a.arrhenius || a.vft || a.conductivity) {
    out << '\n';
    PrintLaws(out, a, "");
    PrintConductivityLaw(out, a, "");
  }
  if (!a.warnings.empty()) {
    out << '\n';
    for (const std::string& w : a.warnings) out << "  - " << w << '\n';
  }
}

void PrintSeriesCsv(std::ostream& out, const SeriesAnalysis& a, bool comments) {
  const TemperatureFit* shape = FirstThatRan(a);
  out << "temperature_k,measurement,verdict,start";
  if (shape != nullptr) {
    for (std::size_t p = 0; p < shape->names.size(); ++p) {
      out << ',' << CsvColumnName(*shape, p) << ',' << CsvColumnName(*shape, p) << "_error";
    }
    for (std::size_t k = 0; k < shape->terms.size(); ++k) out << ",term_" << k + 1 << "_outside";
  }
  if (a.lawTerm > 0) out << ",fitted_in_tau_t";
  out << ",tau_jump\n";
  for (std::size_t i = 0; i < a.fit.fits.size(); ++i) {
    const TemperatureFit& f = a.fit.fits[i];
    // The label is free text and needs CsvText. The verdict goes out as it is, so its wording must
    // stay free of commas and quotes.
    out << ShortestNumber(a.temperatures[i].kelvin) << ',' << CsvText(a.measurements[i].label) << ',' << f.verdict
        << ',' << (f.ran ? StartWord(f) : "");
    if (shape != nullptr) {
      for (std::size_t p = 0; p < shape->names.size(); ++p) {
        if (!f.ran || p >= f.values.size()) {
          // Two empty cells, one for the value and one for the error, keep the row as long as the
          // header.
          out << ",,";
          continue;
        }
        const bool held = p < f.held.size() && f.held[p];
        // A held parameter leaves its error cell empty, so that the column holds nothing but
        // numbers.
        out << ',' << ShortestNumber(f.values[p]) << ',' << (held ? "" : ShortestNumber(f.errors[p]));
      }
      for (std::size_t k = 0; k < shape->terms.size(); ++k) {
        out << ',' << (!f.ran || k >= f.terms.size() ? "" : f.terms[k].extrapolated ? "yes" : "no");
      }
    }
    if (a.lawTerm > 0) {
      const bool used = (a.arrhenius && i < a.arrhenius->used.size() && a.arrhenius->used[i]) ||
                        (a.vft && i < a.vft->used.size() && a.vft->used[i]);
      out << ',' << (used ? "yes" : "no");
    }
    // An empty cell means that there was no fit to judge, which differs from "no", a fit without a
    // jump.
    out << ',' << (f.ran ? (f.jumped ? "yes" : "no") : "") << '\n';
  }
  // Without comments the output ends with the last row, so laws and warnings do not appear in it;
  // --metadata is the other way to keep them beside a CSV.
  if (!comments) return;
  PrintLaws(out, a, "# ");
  PrintConductivityLaw(out, a, "# ");
  for (const std::string& w : a.warnings) out << "# warning: " << w << '\n';
}

// Temperatures without a fit stay in the array with their verdict and "ran" false, so the rows
// match the measurements one to one.
nlohmann::json SeriesJson(const SeriesAnalysis& a) {
  nlohmann::json temperatures = nlohmann::json::array();
  for (std::size_t i = 0; i < a.fit.fits.size(); ++i) {
    const TemperatureFit& f = a.fit.fits[i];
    nlohmann::json row = {{"temperature_k", a.temperatures[i].kelvin},
                          {"measurement", a.measurements[i].label},
                          {"verdict", f.verdict},
                          {"trustworthy", f.trustworthy},
                          {"ran", f.ran}};
    if (f.ran) {
      row["start"] = StartWord(f);
      row["tau_jump"] = f.jumped;
      nlohmann::json parameters = nlohmann::json::array();
      // The loop runs over the names and reads values and termOf at the same index without a size
      // test, so a fit that ran must fill all three to the same length.
      for (std::size_t p = 0; p < f.names.size(); ++p) {
        const bool held = p < f.held.size() && f.held[p];
        nlohmann::json parameter = {{"name", f.names[p]}, {"value", f.values[p]}};
        // The error of a held parameter is null, not 0, which would read as an exact result. The
        // errors list is not touched in that case.
        parameter["error"] = held ? nlohmann::json(nullptr) : nlohmann::json(f.errors[p]);
        // termOf counts from 0, the output from 1, like the options on the command line. A
        // parameter that belongs to no term has no "term" key.
        if (f.termOf[p] >= 0) parameter["term"] = f.termOf[p] + 1;
        if (held) parameter["held"] = true;
        parameters.push_back(parameter);
      }
      row["parameters"] = parameters;
      nlohmann::json terms = nlohmann::json::array();
      for (const TermPosition& t : f.terms) {
        terms.push_back({{"tau", t.tau}, {"tau_error", t.tauError}, {"outside_window", t.extrapolated}});
      }
      row["terms"] = terms;
    }
    if (!f.failure.empty()) row["failure"] = f.failure;
    temperatures.push_back(row);
  }
  nlohmann::json out = {{"sample", a.measurements.empty() ? "" : a.measurements.front().measurement.sample},
                        {"temperatures", temperatures},
                        {"warnings", a.warnings}};
  if (a.fit.anchor >= 0) out["anchor_k"] = a.temperatures[static_cast<std::size_t>(a.fit.anchor)].kelvin;
  // A law that was not asked for has no key at all, while one that failed has an object with "ran"
  // false, so a reader can tell the two apart.
  if (a.arrhenius) {
    nlohmann::json j = CommonJson(*a.arrhenius, a.lawPoints);
    j["term"] = a.lawTerm;
    if (a.arrhenius->ran) {
      j["tau_infinity"] = ValueJson(a.arrhenius->tauInfinity);
      j["ea_kj_per_mol"] = ValueJson(a.arrhenius->energyKjPerMol);
      j["ea_ev"] = ValueJson(a.arrhenius->energyEv);
    }
    out["arrhenius"] = j;
  }
  if (a.vft) {
    nlohmann::json j = CommonJson(*a.vft, a.lawPoints);
    j["term"] = a.lawTerm;
    if (a.vft->ran) {
      j["tau0"] = ValueJson(a.vft->tau0);
      j["b"] = ValueJson(a.vft->b);
      j["t0"] = ValueJson(a.vft->t0);
      if (a.vft->t0.value > 0.0) j["d"] = ValueJson(a.vft->strength);
    }
    out["vft"] = j;
  }
  if (a.conductivity) {
    // The conductivity law has its own list of points; with lawPoints the flags would be matched
    // to the wrong temperatures. It belongs to no relaxation term, so "term" is not set.
    nlohmann::json j = CommonJson(*a.conductivity, a.conductivityPoints);
    if (a.conductivity->ran) {
      j["sigma0"] = ValueJson(a.conductivity->sigma0);
      j["ea_kj_per_mol"] = ValueJson(a.conductivity->energyKjPerMol);
      j["ea_ev"] = ValueJson(a.conductivity->energyEv);
    }
    out["sigma_arrhenius"] = j;
  }
  return out;
}

}  // namespace kvt
