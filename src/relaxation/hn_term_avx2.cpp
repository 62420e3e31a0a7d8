#include "relaxation/hn_term_avx2.h"

#include "relaxation/hn_formula.h"
#include "relaxation/lanes_avx2.h"

namespace kvt {

namespace {

using Point = hn_formula::Point<Lanes4>;

// Lanes [0, width) of a part into rows [first, first + width).
void Put(const hn_formula::Pair<Lanes4>& lanes, TermRows::Part& part, std::size_t first, std::size_t width) {
  if (width == Lanes4::kWidth) {
    lanes.re.Store(part.re + first);
    lanes.im.Store(part.im + first);
    return;
  }
  double re[Lanes4::kWidth], im[Lanes4::kWidth];
  lanes.re.Store(re);
  lanes.im.Store(im);
  for (std::size_t j = 0; j < width; ++j) {
    part.re[first + j] = re[j];
    part.im[first + j] = im[j];
  }
}

}  // namespace

// A short last run of rows is padded with its last row, so that every row
// takes the same vector path wherever the runs begin. No standard library
// template is used here: its code, built for AVX2, could stand in for the
// same template elsewhere in the program.
void EvaluateHavriliakNegamiRowsAvx2(const TermValues& term, const TermConstants& constants, const double* logOmega,
                                     std::size_t count, bool derivatives, TermRows& rows) {
  const auto shared = hn_formula::SharedOf<Lanes4>(term, constants);
  const Math4 math(*VectorMath4Available());
  for (std::size_t first = 0; first < count; first += Lanes4::kWidth) {
    const std::size_t width = count - first < Lanes4::kWidth ? count - first : Lanes4::kWidth;
    double x[Lanes4::kWidth];
    for (std::size_t j = 0; j < Lanes4::kWidth; ++j) x[j] = logOmega[first + (j < width ? j : width - 1)];
    Point point;
    hn_formula::At(shared, math, Lanes4::Load(x), derivatives, point);
    Put(point.value, rows.value, first, width);
    if (!derivatives) continue;
    Put(point.byStrength, rows.byStrength, first, width);
    Put(point.byTau, rows.byTau, first, width);
    Put(point.byAlpha, rows.byAlpha, first, width);
    Put(point.byBeta, rows.byBeta, first, width);
  }
}

}  // namespace kvt
