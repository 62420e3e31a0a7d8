/*
 * Writes a fit as a CSV table that sets each measured row beside the model and its separate parts
 * at the same frequency. The parts decide the columns, so the header and the rows must walk
 * curves.parts in the same order.
 */
#include "cli/spectrum_exports.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/number_text.h"
#include "relaxation/spectrum_curves.h"

namespace kvt {

namespace {

// "term 2 (hn)" -> "term2"; the conductivity and electrode by their names.
std::string ColumnStem(const std::string& part) {
  // In "term 2 (hn)" the next space is at 6, so 6 - 5 = 1 character is taken, the "2".
  if (part.rfind("term ", 0) == 0) return "term" + part.substr(5, part.find(' ', 5) - 5);
  return part;
}

}  // namespace

std::string CurvesCsv(std::span<const MeasurementPoint> input, const SpectrumFit& fit) {
  std::vector<MeasurementPoint> rows(input.begin(), input.end());
  // The curves are computed at the sorted frequencies, so index i means the same row in both. Rows
  // of equal f keep their input order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  std::vector<double> f;
  for (const MeasurementPoint& row : rows) f.push_back(row.f);
  const SpectrumCurves curves = ComputeSpectrumCurves(fit.model, fit.values, f);
  std::string csv = "f_hz,eps_real,eps_imag,model_real,model_imag";
  for (const CurvePart& part : curves.parts) {
    const std::string stem = ColumnStem(part.name);
    csv += "," + stem + "_real," + stem + "_imag";
  }
  csv += '\n';
  for (std::size_t i = 0; i < rows.size(); ++i) {
    csv += ShortestNumber(rows[i].f) + ',' + ShortestNumber(rows[i].epsReal) + ',' + ShortestNumber(rows[i].epsImag) +
           ',' + ShortestNumber(curves.epsReal[i]) + ',' + ShortestNumber(curves.epsImag[i]);
    for (const CurvePart& part : curves.parts)
      csv += ',' + ShortestNumber(part.epsReal[i]) + ',' + ShortestNumber(part.epsImag[i]);
    csv += '\n';
  }
  return csv;
}

}  // namespace kvt
