#include "classroom/reading_evaluation.h"

#include <cstdlib>

#include "model/fixed_point.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_readings_check.h"
#include "store/material_text.h"
#include "store/row_writer.h"

namespace kvt {

namespace {

std::string Range(double lo, double hi) { return FormatFixed(lo, 3) + " to " + FormatFixed(hi, 3); }

std::string Explain(const ReadingsCheck& check) {
  const ReadingBounds& b = check.bounds;
  switch (check.problem) {
    case ReadingsProblem::None: return "";
    case ReadingsProblem::RealOutsideMeasured:
      return "ε' outside the measured values (" + Range(b.realMin, b.realMax) + ")";
    case ReadingsProblem::ImagOutsideMeasured:
      return "ε'' outside the measured values (" + Range(b.imagMin, b.imagMax) + ")";
    case ReadingsProblem::ZeroTau: return "τ is 0";
    case ReadingsProblem::PointAtEpsInfinity: return "the reading lies at ε∞";
    case ReadingsProblem::RealAtEpsInfinity: return "ε' of the reading equals ε∞";
    case ReadingsProblem::ZeroLoss: return "ε'' of the reading is 0";
    case ReadingsProblem::LimitsNotOrdered: return "εs is not above ε∞ for this material";
    case ReadingsProblem::NegativeTau: return "τ is negative";
    case ReadingsProblem::NegativeFrequency: return "the material has a negative frequency";
    case ReadingsProblem::NonFiniteResult: return "α and β cannot be computed from this reading";
  }
  return "";
}

}  // namespace

// The evaluation's own check of the readings, as every road applies it.
ReadingOutcome EvaluateReading(const MaterialPoints& rows, const Reading& reading) {
  ReadingOutcome out;
  const ReadingsCheck check = CheckReadings(rows, reading.epsReal, reading.epsImag, reading.tau);
  out.limits = check.limits;
  out.bounds = check.bounds;
  if (check.problem != ReadingsProblem::None) {
    out.refusal = Explain(check);
  } else {
    out.parameters = SolveAlphaBeta(reading.epsReal, reading.epsImag, out.limits.epsStatic, out.limits.epsInfinity);
  }
  return out;
}

MaterialPoints RowsAsWritten(const MaterialPoints& rows) {
  return ParseMaterialFile(FormatMaterial("x", rows), "generated rows").at(0).points;
}

double TypedWithThreeDecimals(double value) { return std::strtod(FormatFixed(value, 3).c_str(), nullptr); }

}  // namespace kvt
