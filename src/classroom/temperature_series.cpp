/*
 * Turns a list or range of kelvin temperatures into one exercise material per temperature, with
 * tau set by an Arrhenius or VFT law. The parser returns the temperatures in increasing order, and
 * the law's check and default reference temperature rely on it, taking the first and last entries
 * as the extremes. Planning checks the law before computing a tau, then generates each exercise
 * and its answer key, from which an activation energy can be fitted back.
 */
#include "classroom/temperature_series.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "classroom/material_sink.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "relaxation/temperature_laws.h"

namespace kvt {

namespace {

// from_chars skips no leading blanks and stops at the first character it cannot use, so "200K"
// fails the end check and "200, 225" fails on its blank. It does read "inf" and "nan", hence
// isfinite.
double Number(const std::string& text, const std::string& whole) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
    throw CommandError("--series: \"" + whole +
                       "\" is not a list of temperatures (200,225,250) or a range (200:300:5)");
  }
  return value;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

double TemperatureLawSpec::ReferenceTemperature() const {
  if (referenceTemperature) return *referenceTemperature;
  // Halfway between the ends, not the median: 200, 210, 300 K give 250 K.
  return temperatures.empty() ? 0.0 : 0.5 * (temperatures.front() + temperatures.back());
}

double TemperatureLawSpec::TauAt(double tauReference, double t) const {
  const double tRef = ReferenceTemperature();
  // The exponent is 0 at the reference temperature, which leaves tauReference unchanged. With b
  // 1000, t0 100 and reference 250, t = 200 gives exp(10 - 6.667), about 28 times tauReference.
  if (vft) return tauReference * std::exp(b / (t - t0) - b / (tRef - t0));
  return tauReference * std::exp(activationEnergy * 1000.0 / kGasConstant * (1.0 / t - 1.0 / tRef));
}

std::vector<double> ParseSeriesTemperatures(const std::string& text) {
  std::vector<double> temperatures;
  if (text.find(':') != std::string::npos) {
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() != 3) throw CommandError("--series: a range is FROM:TO:COUNT, as 200:300:5");
    const double from = Number(parts[0], text), to = Number(parts[1], text), count = Number(parts[2], text);
    // Checked while still a double, so that the cast to int stays in range and n - 1 is at least
    // 1.
    if (count != std::floor(count) || count < 2 || count > kMaxSeriesTemperatures) {
      throw CommandError("--series: the count of temperatures must be a whole number from 2 to " +
                         std::to_string(kMaxSeriesTemperatures));
    }
    const int n = static_cast<int>(count);
    // 200:300:5 steps by 100 / 4: 200, 225, 250, 275, 300. A falling range passes too, since the
    // sort below puts it in order.
    for (int i = 0; i < n; ++i) temperatures.push_back(from + (to - from) * i / (n - 1));
  } else {
    for (const std::string& part : Split(text, ',')) temperatures.push_back(Number(part, text));
  }
  std::sort(temperatures.begin(), temperatures.end());
  if (temperatures.size() < 2) throw CommandError("--series: a series needs at least two temperatures");
  if (temperatures.size() > static_cast<std::size_t>(kMaxSeriesTemperatures)) {
    throw CommandError("--series: at most " + std::to_string(kMaxSeriesTemperatures) +
                       " temperatures (a data file holds " + std::to_string(MaxMaterials) + " materials)");
  }
  if (!(temperatures.front() > 0.0)) {
    throw CommandError("--series: " + FormatFixed(temperatures.front(), 2) +
                       " K is not above 0 K; temperatures are in kelvin (T/K = t/°C + 273.15)");
  }
  // Once sorted, equal names can only be neighbours: 249.6 and 250.4 both round to 250 and are
  // refused.
  for (std::size_t i = 1; i < temperatures.size(); ++i) {
    if (std::lround(temperatures[i]) == std::lround(temperatures[i - 1])) {
      throw CommandError("--series: " + FormatFixed(temperatures[i], 0) +
                         " K twice (the material names give whole kelvin)");
    }
  }
  return temperatures;
}

void CheckTemperatureLaw(const TemperatureLawSpec& law) {
  if (law.vft) {
    if (!(law.b > 0.0)) throw CommandError("--vft-b must be above 0 K");
    // front() must exist and be the lowest temperature. At t0 the VFT exponent would divide by
    // zero, and below it change sign.
    if (!(law.t0 >= 0.0) || !(law.t0 < law.temperatures.front())) {
      throw CommandError("--vft-t0 must be at least 0 K and below the lowest temperature (" +
                         FormatFixed(law.temperatures.front(), 1) + " K)");
    }
    if (law.referenceTemperature && !(*law.referenceTemperature > law.t0)) {
      throw CommandError("--t-ref must lie above --vft-t0");
    }
  } else if (!(law.activationEnergy > 0.0) || !std::isfinite(law.activationEnergy)) {
    throw CommandError("--ea (kJ/mol) must be above 0");
  }
  if (law.referenceTemperature && !(*law.referenceTemperature > 0.0)) throw CommandError("--t-ref must be above 0 K");
}

std::string SeriesMaterialName(const std::string& sample, double kelvin) {
  return sample + " " + FormatFixed(kelvin, 0) + "K";
}

std::vector<SeriesMaterial> PlanSeriesMaterials(const std::string& sample, const GeneratorSpec& base,
                                                const TemperatureLawSpec& law) {
  CheckTemperatureLaw(law);
  std::vector<SeriesMaterial> materials;
  for (std::size_t i = 0; i < law.temperatures.size(); ++i) {
    SeriesMaterial m;
    m.kelvin = law.temperatures[i];
    m.name = SeriesMaterialName(sample, m.kelvin);
    MaterialNameFromUtf8(m.name);  // refuses a name the file cannot hold
    m.spec = base;
    m.spec.model.tau = law.TauAt(base.model.tau, m.kelvin);
    // Neighbouring base seeds start 1000003 apart, which keeps their series from sharing seeds:
    // base 1 gives 1000004, 1000005 and so on, base 2 starts at 2000007.
    m.spec.seed = base.seed * 1000003u + i + 1;
    try {
      m.exercise = GenerateExercise(m.spec);
    } catch (const CommandError& error) {
      throw CommandError(FormatFixed(m.kelvin, 1) + " K (tau " + FormatFixed(m.spec.model.tau * 1e6, 3) +
                         " µs): " + error.what());
    }
    m.key = MakeAnswerKey(m.name, m.spec, m.exercise);
    materials.push_back(std::move(m));
  }
  return materials;
}

double ReachableActivationEnergy(const std::vector<SeriesMaterial>& materials) {
  std::vector<TauPoint> points;
  for (const SeriesMaterial& m : materials) points.push_back({m.kelvin, m.key.exactPoint.tau, 0.0, true});
  const ArrheniusFit fit = FitArrhenius(points);
  // 0.0 stands for a fit that did not run; a caller must not take it for an energy.
  return fit.ran ? fit.energyKjPerMol.value : 0.0;
}

}  // namespace kvt
