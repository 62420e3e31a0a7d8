#include "relaxation/hn_alpha_beta.h"

#include <cmath>

#include "relaxation/hn_math.h"

namespace kvt {

ReadingGeometry AnalyseReading(double epsReal1, double epsImag1, double epsStatic, double epsInfinity) {
  ReadingGeometry g;
  const double dx = epsReal1 - epsInfinity;
  g.phi = 2.0 * std::atan(epsImag1 / dx);
  g.rho = std::sqrt(epsImag1 * epsImag1 + dx * dx) / (epsStatic - epsInfinity);
  g.target = (1.0 / g.phi) * Log10(g.rho);
  return g;
}

double AlphaSearchCurve(double a) {
  return -(1.0 / (SystemPi * (1.0 - a))) * Log10(2.0 + 2.0 * std::sin(a * SystemPi / 2.0));
}

HnParameters SolveAlphaBeta(double epsReal1, double epsImag1, double epsStatic, double epsInfinity) {
  const ReadingGeometry reading = AnalyseReading(epsReal1, epsImag1, epsStatic, epsInfinity);

  // Walk the candidates in order; when none before the last passes, alpha is
  // the last one whether or not it passes itself.
  double alpha = 0.0;
  for (int n = 1; n < AlphaCandidateCount && AlphaSearchCurve(alpha) > reading.target; ++n) {
    alpha = static_cast<double>(n) / kAlphaStepsPerUnit;
  }

  const double beta = 2.0 * reading.phi / (SystemPi * (1.0 - alpha));
  return {alpha, beta};
}

}  // namespace kvt
