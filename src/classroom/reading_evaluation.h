// The program's own evaluation of one reading, without the screen: whether the
// evaluation dialogue accepts the reading, and the alpha and beta it computes.
// Used by the answer key and by the class check; it follows the dialogue's
// acceptance, so it changes only when the dialogue's does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/material.h"
#include "relaxation/hn_types.h"

namespace kvt {

struct Reading {
  double epsReal = 0.0;
  double epsImag = 0.0;
  double tau = 0.0;
};

struct ReadingOutcome {
  RelaxationLimits limits;
  ReadingBounds bounds;
  std::string refusal;      // empty when the dialogue accepts the reading
  HnParameters parameters;  // defined only when accepted
  bool accepted() const { return refusal.empty(); }
};

// The dialogue's checks in its order: eps' and eps'' within the measured
// values (the bounds exactly), tau not 0, then a defined result; then alpha
// and beta of SolveAlphaBeta.
ReadingOutcome EvaluateReading(const MaterialPoints& rows, const Reading& reading);

// The rows as the data file holds them: written in its format and read back
// (whole hertz, three decimals).
MaterialPoints RowsAsWritten(const MaterialPoints& rows);

// A value as a student types it off the screen: rounded to three decimals.
double TypedWithThreeDecimals(double value);

}  // namespace kvt
