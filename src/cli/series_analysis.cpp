/*
 * Turns the measurements of one sample into a fit per temperature and, on request, laws for tau
 * and sigma over temperature. The series is sorted and checked first, because the later steps rely
 * on present, positive and strictly rising temperatures. From then on measurements, temperatures,
 * fits and law points run in parallel: index i is the same temperature in all of them. What makes
 * a request impossible throws CommandError, what is merely doubtful becomes a warning in the
 * result. Points carry a trusted flag, and request.all asks the law fits to take the others too.
 */
#include "cli/series_analysis.h"

#include <algorithm>
#include <cmath>

#include "model/command_error.h"
#include "model/fixed_point.h"

namespace kvt {

namespace {

std::string Kelvin(double t) { return FormatFixed(t, 2) + " K"; }

// Highest temperature below which a whole series looks like degrees Celsius.
constexpr double kCelsiusSuspect = 100.0;

// Expects the list sorted by temperature. The order of the checks matters: once missing
// temperatures are ruled out, the later ones can dereference them freely.
void CheckTemperatures(const std::vector<NamedMeasurement>& measurements, const std::string& sample) {
  if (measurements.empty()) throw CommandError("no measurement of sample \"" + sample + "\" in the lab file");
  std::vector<std::string> missing;
  for (const NamedMeasurement& m : measurements) {
    // An infinite or NaN temperature counts as missing. The labels are collected first, so that
    // one message names them all.
    if (!m.measurement.temperatureK || !std::isfinite(*m.measurement.temperatureK)) missing.push_back(m.label);
  }
  if (!missing.empty()) {
    std::string names;
    for (const std::string& label : missing) names += (names.empty() ? "" : ", ") + label;
    const bool one = missing.size() == 1;
    throw CommandError("sample \"" + sample + "\": " + names + (one ? " has" : " have") + " no temperature: remove " +
                       (one ? "it" : "them") + " (kvt lab remove ID) and import " + (one ? "it" : "them") +
                       " again with --temperature (250K, 25C)");
  }
  for (const NamedMeasurement& m : measurements) {
    // Catches a Celsius value such as -20 stored as kelvin. A value such as 25 passes here and can
    // at most lead to the warning in AnalyseSeries.
    if (!(*m.measurement.temperatureK > 0.0)) {
      throw CommandError(m.label + ": temperature " + FormatFixed(*m.measurement.temperatureK, 2) +
                         " K is not above 0 K; degrees Celsius given as kelvin? (T/K = t/°C + 273.15)");
    }
  }
  // Comes after the check above, so a single measurement with an impossible temperature is refused
  // for that reason first.
  if (measurements.size() < 2) {
    throw CommandError("sample \"" + sample + "\" has one measurement (" + measurements[0].label + ", " +
                       Kelvin(*measurements[0].measurement.temperatureK) +
                       "): a series needs at least two temperatures");
  }
  // Comparing neighbours is enough in a sorted list. The comparison is exact: 250 and 250.01 count
  // as two temperatures.
  for (std::size_t i = 1; i < measurements.size(); ++i) {
    const double a = *measurements[i - 1].measurement.temperatureK, b = *measurements[i].measurement.temperatureK;
    if (a == b) {
      throw CommandError(measurements[i - 1].label + " and " + measurements[i].label + " are both at " + Kelvin(a) +
                         ": a series takes one measurement per temperature; remove one from the lab file");
    }
  }
}

// The term the laws follow, from the fits: its tau with the error, trusted
// where the fit was trustworthy and the term inside the window.
std::vector<TauPoint> PointsOf(const SeriesFit& fit, const std::vector<SeriesTemperature>& temperatures, int term) {
  std::vector<TauPoint> points;
  for (std::size_t i = 0; i < fit.fits.size(); ++i) {
    const TemperatureFit& f = fit.fits[i];
    TauPoint p;
    p.temperature = temperatures[i].kelvin;
    // Terms are counted from 1 for the user and from 0 in the vector: term 2 is terms[1].
    const auto k = static_cast<std::size_t>(term - 1);
    // A fit may hold fewer terms than asked for. Its point is still added, untrusted, so that the
    // result keeps the index of the temperatures.
    if (f.ran && k < f.terms.size()) {
      p.tau = f.terms[k].tau;
      p.tauError = f.terms[k].tauError;
      p.trusted = f.trustworthy && !f.terms[k].extrapolated;
    } else {
      p.tau = 0.0;  // never fitted
      p.trusted = false;
    }
    points.push_back(p);
  }
  return points;
}

// sigma_dc at each temperature; trusted where the fit did not miss the data
// and determines sigma (free, its error below half of it), whatever the
// relaxation terms beside it: a conductor's terms are often undetermined.
std::vector<ConductivityPoint> ConductivityPointsOf(const SeriesFit& fit,
                                                    const std::vector<SeriesTemperature>& temperatures) {
  std::vector<ConductivityPoint> points;
  for (std::size_t i = 0; i < fit.fits.size(); ++i) {
    const TemperatureFit& f = fit.fits[i];
    ConductivityPoint p;
    p.temperature = temperatures[i].kelvin;
    p.trusted = false;
    // Does not run for a failed fit, whose point then stays untrusted. The parameter is found by
    // name, so its place in the list does not matter.
    for (std::size_t k = 0; f.ran && k < f.names.size(); ++k) {
      if (f.names[k] != "sigma") continue;
      p.sigma = f.values[k];
      p.sigmaError = f.errors[k];
      // held may be shorter than names; a parameter beyond its end counts as not held.
      const bool held = k < f.held.size() && f.held[k];
      // With sigma 4e-12 an error of 1e-12 is trusted, while 2e-12, exactly half, is not. An error
      // of zero is not trusted either.
      p.trusted = !f.poorFit && !held && p.sigma > 0.0 && p.sigmaError > 0.0 && p.sigmaError < 0.5 * p.sigma;
    }
    points.push_back(p);
  }
  return points;
}

// 250 and 260 give "250.0, 260.0 K". The callers pass at least one temperature, otherwise a bare
// unit would remain.
std::string UntrustedTemperatures(const std::vector<double>& temperatures) {
  std::string text;
  for (double t : temperatures) text += (text.empty() ? "" : ", ") + FormatFixed(t, 1);
  return text + " K";
}

void Append(std::vector<std::string>& to, const std::string& prefix, const std::vector<std::string>& from) {
  for (const std::string& w : from) to.push_back(prefix + w);
}

}  // namespace

std::vector<NamedMeasurement> CheckedSeries(std::vector<NamedMeasurement> measurements, const std::string& sample) {
  // A missing temperature sorts to the end as infinity instead of being dereferenced; the check
  // afterwards reports it. Measurements at equal temperatures keep their order, which is the order
  // in which the duplicate message names them.
  std::stable_sort(measurements.begin(), measurements.end(), [](const NamedMeasurement& a, const NamedMeasurement& b) {
    return a.measurement.temperatureK.value_or(INFINITY) < b.measurement.temperatureK.value_or(INFINITY);
  });
  CheckTemperatures(measurements, sample);
  return measurements;
}

SeriesAnalysis AnalyseSeries(std::vector<NamedMeasurement> measurements, const SeriesRequest& request) {
  SeriesAnalysis analysis;
  analysis.measurements = CheckedSeries(std::move(measurements), request.sample);
  for (const NamedMeasurement& m : analysis.measurements) {
    analysis.temperatures.push_back({*m.measurement.temperatureK, m.measurement.rows});
  }
  // The last temperature is the highest after sorting, and the check has ruled out an empty list.
  const double hottest = analysis.temperatures.back().kelvin;
  // The whole series has to lie low: 20 to 80 is warned about, 20 to 150 is not. It stays a
  // warning, because real measurements below 100 K exist.
  if (hottest <= kCelsiusSuspect) {
    analysis.warnings.push_back("every temperature is at most " + Kelvin(hottest) +
                                ": if these are degrees Celsius, import them again in kelvin "
                                "(T/K = t/°C + 273.15); the fits of tau(T) take them as kelvin");
  }
  analysis.fit = FitSeries(analysis.temperatures, request.fitter, request.threads);

  // Terms followed outside the window, per term.
  std::size_t terms = 0;
  // The largest count over all fits, since one that failed may hold fewer terms. It also limits
  // the term number accepted further down.
  for (const TemperatureFit& f : analysis.fit.fits) terms = std::max(terms, f.terms.size());
  for (std::size_t k = 0; k < terms; ++k) {
    std::string outside;
    for (std::size_t i = 0; i < analysis.fit.fits.size(); ++i) {
      const TemperatureFit& f = analysis.fit.fits[i];
      // The fits can differ in their number of terms, so k is checked against each before its term
      // is read.
      if (f.ran && k < f.terms.size() && f.terms[k].extrapolated) {
        outside += (outside.empty() ? "" : ", ") + FormatFixed(analysis.temperatures[i].kelvin, 1);
      }
    }
    if (!outside.empty()) {
      analysis.warnings.push_back("term " + std::to_string(k + 1) + " lies outside the frequency window at " + outside +
                                  " K: its tau there is an extrapolation, followed from the neighbours, and is left "
                                  "out of the fits of tau(T)");
    }
  }
  std::string jumped;
  for (std::size_t i = 0; i < analysis.fit.fits.size(); ++i) {
    if (analysis.fit.fits[i].jumped)
      jumped += (jumped.empty() ? "" : ", ") + FormatFixed(analysis.temperatures[i].kelvin, 1);
  }
  if (!jumped.empty()) {
    // kJumpDecades counts powers of ten, and the message shows the factor: 2 decades would read as
    // 100.
    analysis.warnings.push_back("tau lies more than a factor " + FormatFixed(std::pow(10.0, kJumpDecades), 0) +
                                " from where its neighbours put it at " + jumped +
                                " K, from its own starts and from the neighbour's: the walk went on from the "
                                "temperature before");
  }
  std::string failed;
  for (std::size_t i = 0; i < analysis.fit.fits.size(); ++i) {
    // A failed fit does not stop the analysis; it is named by its label here and gives untrusted
    // points to the laws.
    if (!analysis.fit.fits[i].ran) failed += (failed.empty() ? "" : ", ") + analysis.measurements[i].label;
  }
  if (!failed.empty()) analysis.warnings.push_back("no fit at " + failed);

  if (request.arrheniusTerm || request.vftTerm) {
    // One of the two options is set here, so the final 1 is never used. If both are set, the next
    // check demands that they agree.
    const int term = request.arrheniusTerm.value_or(request.vftTerm.value_or(1));
    if (request.arrheniusTerm && request.vftTerm && *request.arrheniusTerm != *request.vftTerm) {
      throw CommandError("--arrhenius and --vft follow the same term; give it once");
    }
    // When no fit produced a term, term 1 is still let through, so that the user gets the message
    // about untrustworthy fits below instead of one about a model with 0 terms.
    if (term < 1 || static_cast<std::size_t>(term) > std::max<std::size_t>(terms, 1)) {
      throw CommandError("term " + std::to_string(term) + ": the model has " + std::to_string(terms) +
                         (terms == 1 ? " term" : " terms"));
    }
    analysis.lawTerm = term;
    analysis.lawPoints = PointsOf(analysis.fit, analysis.temperatures, term);
    std::string left;
    for (std::size_t i = 0; i < analysis.lawPoints.size(); ++i) {
      if (!analysis.lawPoints[i].trusted)
        left += (left.empty() ? "" : ", ") + FormatFixed(analysis.lawPoints[i].temperature, 1);
    }
    // Without a trusted point there is nothing to fit unless --all is given. In that case left
    // names all the temperatures.
    if (!request.all && std::none_of(analysis.lawPoints.begin(), analysis.lawPoints.end(),
                                     [](const TauPoint& p) { return p.trusted; })) {
      throw CommandError("tau(T) of term " + std::to_string(term) +
                         ": no temperature's fit is trustworthy with the term inside the window (" + left +
                         " K); --all fits them anyway");
    }
    // The same list has two meanings: with --all these points were used in spite of the doubt,
    // without it they were left out.
    if (!left.empty()) {
      analysis.warnings.push_back(std::string(request.all
                                                  ? "fitted with --all although not trustworthy: "
                                                  : "left out of tau(T) as not trustworthy (--all takes them): ") +
                                  left + " K");
    }
    // Both laws are fitted to the same points, so they can be compared. A law that was not asked
    // for stays empty in the result.
    if (request.arrheniusTerm) {
      analysis.arrhenius = FitArrhenius(analysis.lawPoints, request.all);
      Append(analysis.warnings, "Arrhenius: ", analysis.arrhenius->warnings);
    }
    if (request.vftTerm) {
      analysis.vft = FitVft(analysis.lawPoints, request.all);
      Append(analysis.warnings, "VFT: ", analysis.vft->warnings);
    }
  }
  // Independent of the term options above: sigma has its own points and its own rule for trust, so
  // it can be fitted where the relaxation terms cannot.
  if (request.conductivityLaw) {
    analysis.conductivityPoints = ConductivityPointsOf(analysis.fit, analysis.temperatures);
    std::vector<double> left;
    for (const ConductivityPoint& p : analysis.conductivityPoints) {
      if (!p.trusted) left.push_back(p.temperature);
    }
    // left holds the untrusted points, so equal sizes mean that no temperature determines sigma.
    if (!request.all && left.size() == analysis.conductivityPoints.size()) {
      throw CommandError("sigma(T): no temperature's fit determines sigma (" + UntrustedTemperatures(left) +
                         "); --all fits them anyway");
    }
    if (!left.empty()) {
      analysis.warnings.push_back(std::string(request.all ? "sigma(T) fitted with --all although not determined: "
                                                          : "left out of sigma(T), sigma not determined or the fit "
                                                            "poor (--all takes them): ") +
                                  UntrustedTemperatures(left));
    }
    // The full list is passed, untrusted points included; the flag in each point and request.all
    // go with it.
    analysis.conductivity = FitConductivityArrhenius(analysis.conductivityPoints, request.all);
    Append(analysis.warnings, "Arrhenius of sigma: ", analysis.conductivity->warnings);
  }
  return analysis;
}

}  // namespace kvt
