// The Havriliak-Negami model, evaluated at omega = 2 pi f:
//   eps*(omega) = eps_inf + (eps_s - eps_inf) / [1 + (j omega tau)^(1-alpha)]^beta,
//   eps* = eps' - j eps''.
#pragma once

#include "model/material.h"
#include "relaxation/hn_math.h"
#include "relaxation/hn_types.h"

namespace kvt {

// eps' and eps'' of the model at frequency f (Hz), computed as
//   x = (pi * 2) * f * tau,  p = Power(x, 1 - alpha),  s = alpha pi / 2
//   A = (1 + p sin s)^2 + (p cos s)^2,  theta = atan(p cos s / (1 + p sin s))
//   m = Power(A, -beta / 2)
//   eps'  = eps_inf + (eps_s - eps_inf) m cos(beta theta)
//   eps'' = (eps_s - eps_inf) m sin(beta theta)
// f = 0 gives (eps_s, 0). Needs f * tau >= 0 and 0 <= alpha < 1; otherwise NaN.
// The evaluation uses SystemPi; tools that want the exact model pass std::numbers::pi.
ModelPoint EvaluateHnModel(double f, double epsStatic, double epsInfinity, double tau, double alpha, double beta,
                           double pi = SystemPi);

// EvaluateHnModel at f of each row 1..20, in the rows' order.
ModelCurve ComputeModelCurve(const MaterialPoints& rows, double epsStatic, double epsInfinity, double tau, double alpha,
                             double beta, double pi = SystemPi);

}  // namespace kvt
