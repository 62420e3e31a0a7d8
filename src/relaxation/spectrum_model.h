// A dielectric spectrum as a sum of terms, evaluated at omega = 2 pi f:
//   eps*(omega) = eps_inf + sum_k delta_k / [1 + (j omega tau_k)^(1-alpha_k)]^beta_k
//                 - j sigma / (eps0 omega)^N + A (j omega)^(-lambda),
//   eps* = eps' - j eps''.
// Debye holds alpha = 0 and beta = 1, Cole-Cole beta = 1, Cole-Davidson alpha = 0.
// The conductivity adds to eps'' alone (as in the single-term fit); the
// electrode polarisation adds to both parts.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/cell_geometry.h"

namespace kvt {

enum class TermShape { Debye, ColeCole, ColeDavidson, HavriliakNegami, Kww, Jonscher };

struct SpectrumModel {
  std::vector<TermShape> terms;
  bool conductivity = false;
  bool conductivityExponentFree = false;  // else N = 1
  bool electrode = false;
};

struct TermValues {
  double strength = 0.0;  // delta eps
  double tau = 0.0;       // s
  double alpha = 0.0;
  double beta = 1.0;
};

struct SpectrumValues {
  double epsInfinity = 1.0;
  std::vector<TermValues> terms;
  double sigma = 0.0;               // S/m
  double sigmaExponent = 1.0;       // N
  double electrodeAmplitude = 0.0;  // A, in eps units at omega = 1 rad/s
  double electrodeExponent = 1.0;   // lambda
};

// One parameter of a model, in the order of SpectrumParameters.
enum class ParameterKind {
  EpsInfinity,
  Strength,
  Tau,
  Alpha,
  Beta,
  Sigma,
  SigmaExponent,
  ElectrodeAmplitude,
  ElectrodeExponent
};

struct ParameterSlot {
  ParameterKind kind;
  int term = -1;  // 0-based for the term's own parameters, -1 otherwise
};

// Every parameter the model has, the held ones of a shape (Debye's alpha
// and beta) left out: eps_inf, then each term's delta, tau, alpha, beta,
// then sigma, N, A, lambda.
std::vector<ParameterSlot> SpectrumParameters(const SpectrumModel& model);

double& ValueOf(SpectrumValues& values, const ParameterSlot& slot);
double ValueOf(const SpectrumValues& values, const ParameterSlot& slot);

// The values a model starts from before anything is known: one per term,
// alpha 0, beta 1, the rest 0 and 1.
SpectrumValues EmptyValues(const SpectrumModel& model);

// "debye", "cole-cole", "cole-davidson", "hn".
const char* TermShapeName(TermShape shape);
// "hn+debye" into its terms ("none": no term), or why not ("--model: \"x\" is not ...").
std::variant<std::vector<TermShape>, std::string> ParseTermList(std::string_view text);
bool HasAlpha(TermShape shape);
bool HasBeta(TermShape shape);

// "eps_infinity", "delta_eps", "tau", "alpha", "beta", "sigma", "sigma_exponent",
// "electrode_amplitude", "electrode_exponent".
const char* ParameterKindName(ParameterKind kind);
// A name with the term's number: "tau_2"; the others as ParameterKindName.
std::string ParameterLabel(const ParameterSlot& slot);

// eps* of one term, of the conductivity, of the electrode term at omega (rad/s).
std::complex<double> TermPermittivity(TermShape shape, const TermValues& term, double omega);
// A term of the Havriliak-Negami family (Debye, Cole-Cole, Cole-Davidson, HN).
std::complex<double> TermPermittivity(const TermValues& term, double omega);
std::complex<double> ConductivityPermittivity(double sigma, double exponent, double omega);
std::complex<double> ElectrodePermittivity(double amplitude, double exponent, double omega);

// eps* of the whole model at f (Hz).
std::complex<double> SpectrumPermittivity(const SpectrumModel& model, const SpectrumValues& values, double f);

}  // namespace kvt
