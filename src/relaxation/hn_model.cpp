/*
 * Evaluates the complex relaxation formula in real arithmetic: the denominator's base is put in
 * polar form, then raised to -beta. The curve repeats this row by row.
 */
#include "relaxation/hn_model.h"

#include <cmath>

namespace kvt {

ModelPoint EvaluateHnModel(double f, double epsStatic, double epsInfinity, double tau, double alpha, double beta,
                           double pi) {
  const double s = alpha * pi / 2.0;
  const double x = (pi * 2.0) * f * tau;
  const double p = Power(x, 1.0 - alpha);
  const double re = 1.0 + p * std::sin(s);
  const double im = p * std::cos(s);
  const double magnitudeSquared = re * re + im * im;
  // For 0 <= alpha < 1, re is at least 1, so atan needs no quadrant correction.
  const double theta = std::atan(im / re);
  // Example: alpha 0, beta 1, x = 1 give re = im = 1, m = 0.707, theta = pi / 4, so eps'' is half
  // of strength.
  const double m = Power(magnitudeSquared, -beta / 2.0);
  const double strength = epsStatic - epsInfinity;
  return {epsInfinity + strength * m * std::cos(beta * theta), strength * m * std::sin(beta * theta)};
}

ModelCurve ComputeModelCurve(const MaterialPoints& rows, double epsStatic, double epsInfinity, double tau, double alpha,
                             double beta, double pi) {
  ModelCurve curve;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    curve[i] = EvaluateHnModel(rows[i].f, epsStatic, epsInfinity, tau, alpha, beta, pi);
  }
  return curve;
}

}  // namespace kvt
