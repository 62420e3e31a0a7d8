/*
 * Lays out a sum of relaxation terms as a flat list of parameter slots and evaluates its complex
 * permittivity. SpectrumParameters fixes the order of the slots, and ValueOf leads from a slot to
 * the number it addresses, so a caller can walk a model's parameters without knowing its shapes.
 * Names, free exponents and formulas of the shapes come from KindOf and TermKinds.
 * SpectrumPermittivity converts f to omega once and adds the parts that the model switches on.
 */
#include "relaxation/spectrum_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "relaxation/relaxation_terms.h"

namespace kvt {

namespace {

constexpr std::complex<double> kJ{0.0, 1.0};

}  // namespace

bool HasAlpha(TermShape shape) { return KindOf(shape).hasAlpha; }
bool HasBeta(TermShape shape) { return KindOf(shape).hasBeta; }

// For hn+debye with a conductivity of fixed N the list is eps_inf, delta_1, tau_1, alpha_1,
// beta_1, delta_2, tau_2, sigma: eight slots.
std::vector<ParameterSlot> SpectrumParameters(const SpectrumModel& model) {
  std::vector<ParameterSlot> slots{{ParameterKind::EpsInfinity, -1}};
  for (std::size_t k = 0; k < model.terms.size(); ++k) {
    const int term = static_cast<int>(k);
    slots.push_back({ParameterKind::Strength, term});
    slots.push_back({ParameterKind::Tau, term});
    if (HasAlpha(model.terms[k])) slots.push_back({ParameterKind::Alpha, term});
    if (HasBeta(model.terms[k])) slots.push_back({ParameterKind::Beta, term});
  }
  if (model.conductivity) {
    slots.push_back({ParameterKind::Sigma, -1});
    if (model.conductivityExponentFree) slots.push_back({ParameterKind::SigmaExponent, -1});
  }
  if (model.electrode) {
    slots.push_back({ParameterKind::ElectrodeAmplitude, -1});
    slots.push_back({ParameterKind::ElectrodeExponent, -1});
  }
  return slots;
}

// The reference points into `values`, so resizing its terms invalidates it. A term's own slot
// needs 0 <= slot.term < values.terms.size(); the index is not checked.
double& ValueOf(SpectrumValues& values, const ParameterSlot& slot) {
  switch (slot.kind) {
    case ParameterKind::EpsInfinity: return values.epsInfinity;
    case ParameterKind::Strength: return values.terms[static_cast<std::size_t>(slot.term)].strength;
    case ParameterKind::Tau: return values.terms[static_cast<std::size_t>(slot.term)].tau;
    case ParameterKind::Alpha: return values.terms[static_cast<std::size_t>(slot.term)].alpha;
    case ParameterKind::Beta: return values.terms[static_cast<std::size_t>(slot.term)].beta;
    case ParameterKind::Sigma: return values.sigma;
    case ParameterKind::SigmaExponent: return values.sigmaExponent;
    case ParameterKind::ElectrodeAmplitude: return values.electrodeAmplitude;
    case ParameterKind::ElectrodeExponent: return values.electrodeExponent;
  }
  return values.epsInfinity;
}

double ValueOf(const SpectrumValues& values, const ParameterSlot& slot) {
  // The cast only borrows the lookup of the other overload: the result is copied out as a double
  // and nothing is written.
  return ValueOf(const_cast<SpectrumValues&>(values), slot);
}

SpectrumValues EmptyValues(const SpectrumModel& model) {
  SpectrumValues values;
  // One entry per term, so that each slot of SpectrumParameters(model) can be passed to ValueOf.
  values.terms.assign(model.terms.size(), TermValues{});
  return values;
}

const char* TermShapeName(TermShape shape) { return KindOf(shape).name; }

std::variant<std::vector<TermShape>, std::string> ParseTermList(std::string_view text) {
  std::vector<TermShape> terms;
  std::string known;
  for (const TermKind& kind : TermKinds()) {
    // The last kind is found by its address, which relies on TermKinds giving the same storage at
    // each call.
    if (!known.empty()) known += &kind == &TermKinds().back() ? " or " : ", ";
    known += kind.name;
  }
  if (text == "none") return terms;  // no relaxation: the conduction and the electrode term alone
  std::size_t start = 0;
  for (;;) {
    // Without a further +, find gives npos and the minimum turns it into the end of the text.
    // "hn+debye" yields end 2 ("hn"), then start 3 and end 8 ("debye"). A trailing + leaves an
    // empty name, looked up like the others.
    const std::size_t end = std::min(text.find('+', start), text.size());
    const std::string_view name = text.substr(start, end - start);
    const auto kinds = TermKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const TermKind& k) { return name == k.name; });
    if (kind == kinds.end()) {
      return "\"" + std::string(name) + "\" is not a term: use " + known + ", joined by +, or none";
    }
    terms.push_back(kind->shape);
    if (end == text.size()) break;
    start = end + 1;
  }
  return terms;
}

const char* ParameterKindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::EpsInfinity: return "eps_infinity";
    case ParameterKind::Strength: return "delta_eps";
    case ParameterKind::Tau: return "tau";
    case ParameterKind::Alpha: return "alpha";
    case ParameterKind::Beta: return "beta";
    case ParameterKind::Sigma: return "sigma";
    case ParameterKind::SigmaExponent: return "sigma_exponent";
    case ParameterKind::ElectrodeAmplitude: return "electrode_amplitude";
    case ParameterKind::ElectrodeExponent: return "electrode_exponent";
  }
  return "";
}

std::string ParameterLabel(const ParameterSlot& slot) {
  std::string label = ParameterKindName(slot.kind);
  if (slot.term >= 0) label += "_" + std::to_string(slot.term + 1);
  return label;
}

std::complex<double> TermPermittivity(TermShape shape, const TermValues& term, double omega) {
  const TermKind& kind = KindOf(shape);
  TermConstants constants;
  // Must come before evaluate, which is handed the constants filled here.
  kind.prepare(term, constants);
  TermPoint point;
  kind.evaluate(term, constants, std::log(omega), false, point);
  return point.value;
}

std::complex<double> TermPermittivity(const TermValues& term, double omega) {
  return TermPermittivity(TermShape::HavriliakNegami, term, omega);
}

std::complex<double> ConductivityPermittivity(double sigma, double exponent, double omega) {
  // Returns before the division, so that omega = 0 gives 0 and not 0/0.
  if (sigma == 0.0) return 0.0;
  return -kJ * sigma / std::pow(kElectricConstant * omega, exponent);
}

std::complex<double> ElectrodePermittivity(double amplitude, double exponent, double omega) {
  if (amplitude == 0.0) return 0.0;
  // (j omega)^(-lambda) written as modulus and phase -lambda pi/2. At lambda = 1 it becomes -j A /
  // omega, the form of a conduction loss with N = 1.
  return amplitude * std::pow(omega, -exponent) *
         std::complex<double>(std::cos(exponent * std::numbers::pi / 2.0),
                              -std::sin(exponent * std::numbers::pi / 2.0));
}

std::complex<double> SpectrumPermittivity(const SpectrumModel& model, const SpectrumValues& values, double f) {
  const double omega = 2.0 * std::numbers::pi * f;
  std::complex<double> eps = values.epsInfinity;
  // The loop follows the values, not the model: entries beyond the model's terms count as
  // Havriliak-Negami.
  for (std::size_t k = 0; k < values.terms.size(); ++k) {
    eps +=
        TermPermittivity(k < model.terms.size() ? model.terms[k] : TermShape::HavriliakNegami, values.terms[k], omega);
  }
  if (model.conductivity) eps += ConductivityPermittivity(values.sigma, values.sigmaExponent, omega);
  if (model.electrode) eps += ElectrodePermittivity(values.electrodeAmplitude, values.electrodeExponent, omega);
  return eps;
}

}  // namespace kvt
