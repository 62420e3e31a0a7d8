/*
 * Judges a reading against a material's rows and, if it passes, solves for alpha and beta with the
 * limits that the same check produced. Two helpers bring rows and values to the precision of the
 * file and of typed input.
 */
#include "classroom/reading_evaluation.h"

#include <cstdlib>

#include "messages/english.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_readings_check.h"
#include "store/material_text.h"
#include "store/row_writer.h"

namespace kvt {

// The evaluation's own check of the readings, as every road applies it.
ReadingOutcome EvaluateReading(const MaterialPoints& rows, const Reading& reading) {
  ReadingOutcome out;
  const ReadingsCheck check = CheckReadings(rows, reading.epsReal, reading.epsImag, reading.tau);
  out.limits = check.limits;
  out.bounds = check.bounds;
  if (check.problem != ReadingsProblem::None) {
    out.refusal = english::ReadingsRefusal(check);
  } else {
    // Reached only when the check found no problem; after a refusal the parameters keep their
    // initial state.
    out.parameters = SolveAlphaBeta(reading.epsReal, reading.epsImag, out.limits.epsStatic, out.limits.epsInfinity);
  }
  return out;
}

MaterialPoints RowsAsWritten(const MaterialPoints& rows) {
  return ParseMaterialFile(FormatMaterial("x", rows), "generated rows").at(0).points;
}

// Goes through the decimal text, so 0.12345 becomes exactly what parsing "0.123" gives.
double TypedWithThreeDecimals(double value) { return std::strtod(FormatFixed(value, 3).c_str(), nullptr); }

}  // namespace kvt
