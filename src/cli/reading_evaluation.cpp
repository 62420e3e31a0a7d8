/*
 * Checks a reading of ε', ε'' and τ against a material's rows and solves α and β when nothing
 * speaks against it. EvaluateReading fills limits and bounds first, so they are present even in a
 * refused outcome, then sets either a refusal or the parameters. The two helpers after it
 * reproduce the precision of values that have passed through text.
 */
#include "cli/reading_evaluation.h"

#include <cstdlib>

#include "evaluation/hn_alpha_beta.h"
#include "evaluation/hn_limits.h"
#include "evaluation/hn_readings_check.h"
#include "numbers/fixed_point.h"
#include "store/material_text.h"
#include "store/row_writer.h"

namespace kvt {

namespace {

const char* Explain(ReadingsProblem problem) {
  switch (problem) {
    case ReadingsProblem::None: return "";
    case ReadingsProblem::PointAtEpsInfinity: return "the reading lies at ε∞";
    case ReadingsProblem::RealAtEpsInfinity: return "ε' of the reading equals ε∞";
    case ReadingsProblem::ZeroLoss: return "ε'' of the reading is 0";
    case ReadingsProblem::LimitsNotOrdered: return "εs is not above ε∞ for this material";
    case ReadingsProblem::NegativeTau: return "τ is negative";
    case ReadingsProblem::NegativeFrequency: return "the material has a negative frequency";
    case ReadingsProblem::NonFiniteResult: return "α and β cannot be computed from this reading";
  }
  // Reached only by a value outside the cases above; the switch has no default.
  return "";
}

std::string Range(double lo, double hi) { return FormatFixed(lo, 3) + " to " + FormatFixed(hi, 3); }

}  // namespace

ReadingOutcome EvaluateReading(const MaterialPoints& rows, const Reading& reading) {
  ReadingOutcome out;
  out.limits = FindRelaxationLimits(rows);
  out.bounds = FindReadingBounds(rows);
  const ReadingBounds& b = out.bounds;
  // Both bounds are inclusive, and the negated test refuses NaN as well. Checks run in order and
  // the first failure supplies the refusal.
  if (!(b.realMin <= reading.epsReal && reading.epsReal <= b.realMax)) {
    out.refusal = "ε' outside the measured values (" + Range(b.realMin, b.realMax) + ")";
  } else if (!(b.imagMin <= reading.epsImag && reading.epsImag <= b.imagMax)) {
    out.refusal = "ε'' outside the measured values (" + Range(b.imagMin, b.imagMax) + ")";
  } else if (reading.tau == 0.0) {
    // Only zero stops here; a negative τ goes on to FindReadingsProblem.
    out.refusal = "τ is 0";
  } else {
    const ReadingsProblem problem = FindReadingsProblem(rows, reading.epsReal, reading.epsImag, out.limits.epsStatic,
                                                        out.limits.epsInfinity, reading.tau);
    if (problem != ReadingsProblem::None) {
      out.refusal = Explain(problem);
    } else {
      out.parameters = SolveAlphaBeta(reading.epsReal, reading.epsImag, out.limits.epsStatic, out.limits.epsInfinity);
    }
  }
  return out;
}

MaterialPoints RowsAsWritten(const MaterialPoints& rows) {
  // Formatting and parsing back leaves the rows with the digits the file format keeps. The name
  // "x" is a placeholder, dropped with the rest of the parsed material.
  return ParseMaterialFile(FormatMaterial("x", rows), "generated rows").at(0).points;
}

// For example, 0.1234 becomes the text "0.123" and then the double nearest to 0.123.
double TypedWithThreeDecimals(double value) { return std::strtod(FormatFixed(value, 3).c_str(), nullptr); }

}  // namespace kvt
