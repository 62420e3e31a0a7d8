/*
 * Checks the Havriliak-Negami term on three levels: the many-row evaluation against the one-row
 * one, the one-row derivatives against central differences, and a whole fit problem's residuals
 * and Jacobian against those of a single row. The first test gives both evaluations the same
 * prepared constants, so a mismatch comes from the evaluation and not from the preparation. The
 * last goes through SetUp and Residuals with at least kParallelRows rows, and compares bits
 * instead of values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "relaxation/fit_parallel.h"
#include "relaxation/fit_problem.h"
#include "relaxation/hn_term.h"
#include "relaxation/vector_lanes.h"
#include "spectrum_rows.h"

namespace kvt {
namespace {

using Complex = std::complex<double>;

struct Shape {
  double alpha, beta;
};

// The edges of the fit's ranges and a few shapes between them.
constexpr Shape kShapes[] = {{0.0, 1.0},  {1e-9, 1.0},       {0.3, 0.5},   {0.7, 0.2},        {0.5, 1e-6},
                             {0.0, 0.01}, {1.0 - 1e-9, 1.0}, {0.999, 0.6}, {1.0 - 1e-9, 1e-6}};
constexpr double kTaus[] = {1e-12, 1e-6, 1.0, 1e4};

// ln omega for omega tau from 1e-12 to 1e12, 121 values: runs of four and a
// short one at the end.
std::vector<double> LogOmegas(double tau) {
  std::vector<double> logOmega;
  // Steps of a fifth of a decade. Dividing by tau keeps omega tau on one grid for all of kTaus: i
  // = 60 gives omega tau = 1 whether tau is 1e-12 or 1e4.
  for (int i = 0; i <= 120; ++i) logOmega.push_back(std::log(1e-12 / tau) + i * std::log(1e24) / 120.0);
  return logOmega;
}

// The many-row evaluation in blocks of TermRows::kMost, as the fit calls it.
std::vector<TermPoint> RowsAt(const TermValues& term, const TermConstants& constants,
                              const std::vector<double>& logOmega) {
  std::vector<TermPoint> points(logOmega.size());
  TermRows rows;
  for (std::size_t first = 0; first < logOmega.size(); first += TermRows::kMost) {
    const std::size_t count = std::min(TermRows::kMost, logOmega.size() - first);
    // rows is reused from block to block, so its points are copied out before the next call.
    EvaluateHavriliakNegamiRows(term, constants, std::span<const double>(logOmega.data() + first, count), true, rows);
    for (std::size_t i = 0; i < count; ++i) points[first + i] = rows.At(i);
  }
  return points;
}

Complex TermPart(const TermPoint& p, int part) {
  // The order must match the names in the test below, which reports a mismatch by this index.
  const Complex TermPoint::*parts[] = {&TermPoint::value, &TermPoint::byStrength, &TermPoint::byTau,
                                       &TermPoint::byAlpha, &TermPoint::byBeta};
  return p.*parts[part];
}

TEST(HavriliakNegamiRows, AgreeWithTheOneRowFormulaOverTheShapesAndSevenDecadesEachSide) {
  const char* names[] = {"value", "by delta_eps", "by tau", "by alpha", "by beta"};
  for (const Shape& shape : kShapes) {
    for (double tau : kTaus) {
      const TermValues term{7.5, tau, shape.alpha, shape.beta};
      TermConstants constants;
      PrepareHavriliakNegami(term, constants);
      const std::vector<double> logOmega = LogOmegas(tau);
      const std::vector<TermPoint> many = RowsAt(term, constants, logOmega);
      for (std::size_t i = 0; i < logOmega.size(); ++i) {
        TermPoint one;
        EvaluateHavriliakNegami(term, constants, logOmega[i], true, one);
        for (int part = 0; part < 5; ++part) {
          const Complex a = TermPart(many[i], part), b = TermPart(one, part);
          ASSERT_TRUE(std::isfinite(a.real()) && std::isfinite(a.imag()));
          // Row by row the same bits; four at a time within the vector library's few ulp.
          const double tolerance = VectorLanesAvailable() ? 1e-13 * std::abs(b) : 0.0;
          // LE and not LT, since a tolerance of zero has to accept an exact match.
          EXPECT_LE(std::abs(a - b), tolerance)
              << names[part] << " alpha " << shape.alpha << " beta " << shape.beta << " tau " << tau << " omega tau "
              << std::exp(logOmega[i] + std::log(tau));
        }
      }
    }
  }
}

TEST(HavriliakNegamiRows, DerivativesMatchDifferencesOfTheValue) {
  for (const Shape& shape : {Shape{0.0, 1.0}, Shape{0.3, 0.5}, Shape{0.6, 0.25}}) {
    for (double omegaTau : {1e-3, 0.2, 1.0, 7.0, 1e3}) {
      const double tau = 2e-5, logOmega = std::log(omegaTau / tau);
      // Prepares the constants anew on each call, because a shifted term cannot use those of the
      // unshifted one. omega stays fixed, so a shift of tau moves omega tau.
      const auto at = [&](TermValues term) {
        TermConstants constants;
        PrepareHavriliakNegami(term, constants);
        TermPoint p;
        EvaluateHavriliakNegami(term, constants, logOmega, true, p);
        return p;
      };
      const TermValues term{4.0, tau, shape.alpha, shape.beta};
      const TermPoint p = at(term);
      const auto difference = [&](double TermValues::*field) {
        // The floor keeps a usable step where the field is zero or tiny: alpha = 0 gets h = 1e-9,
        // and so does tau = 2e-5, while strength 4 gets 4e-6.
        const double h = 1e-6 * std::max(std::abs(term.*field), 1e-3);
        TermValues up = term, down = term;
        up.*field += h;
        down.*field -= h;
        return (at(up).value - at(down).value) / (2.0 * h);
      };
      const double scale = std::abs(p.value) + 1e-3;
      EXPECT_LT(std::abs(p.byStrength - difference(&TermValues::strength)), 1e-7 * scale) << omegaTau;
      // Multiplied by tau this is the slope per ln tau, of the order of the value itself; per
      // second it would be 1 / 2e-5 = 5e4 times larger and out of proportion to scale.
      EXPECT_LT(std::abs(p.byTau * tau - difference(&TermValues::tau) * tau), 1e-6 * scale) << omegaTau;
      EXPECT_LT(std::abs(p.byAlpha - difference(&TermValues::alpha)), 1e-6 * scale) << omegaTau;
      EXPECT_LT(std::abs(p.byBeta - difference(&TermValues::beta)), 1e-6 * scale) << omegaTau;
    }
  }
}

// A row's residuals and Jacobian do not depend on where it lies: in which
// block, lane or thread of a large fit it is evaluated.
TEST(HavriliakNegamiRows, ARowsResidualsAreTheSameAloneAndAmongTwentyThousand) {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami, TermShape::ColeCole};
  model.conductivity = true;
  model.electrode = true;
  const SpectrumValues values{3.0, {{40.0, 1e-4, 0.2, 0.6}, {5.0, 1e-7, 0.3, 1.0}}, 1e-9, 0.9, 1e4, 0.7};
  const auto points = testing::SpectrumRows(model, values, 1e-2, 1e8, 20011, {0.0, 1e-3, 5});
  SpectrumFitSettings settings;
  settings.model = model;
  fit_engine::Problem problem;
  std::vector<std::string> warnings;
  ASSERT_FALSE(fit_engine::SetUp(points, settings, problem, warnings).has_value());
  // With fewer rows the comparison could pass without the large-fit path having run.
  ASSERT_GE(problem.rows.size(), fit_engine::kParallelRows);
  std::vector<std::size_t> columns(problem.slots.size());
  for (std::size_t c = 0; c < columns.size(); ++c) columns[c] = c;

  // The Jacobian is stored column by column, each column as long as the residuals, so both buffers
  // are sized from Count(p) before the call.
  const auto evaluate = [&](const fit_engine::Problem& p, std::vector<double>& r, std::vector<double>& jacobian) {
    r.assign(fit_engine::Count(p), 0.0);
    jacobian.assign(r.size() * columns.size(), 0.0);
    return fit_engine::Residuals(p, values, r, &columns, jacobian.data());
  };
  std::vector<double> all, allJacobian;
  ASSERT_TRUE(evaluate(problem, all, allJacobian));
  const std::size_t n = all.size();
  // Divided by four these rows leave remainders 0, 1, 2 and 3, so each place in a run of four is
  // met.
  for (std::size_t row : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{1250}, std::size_t{9999},
                          std::size_t{12345}, problem.rows.size() - 1}) {
    fit_engine::Problem alone = problem;
    // Only the rows are replaced; slots and the other settings stay those of the large problem, so
    // the same columns apply.
    alone.rows = {problem.rows[row]};
    std::vector<double> r, jacobian;
    ASSERT_TRUE(evaluate(alone, r, jacobian));
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(std::memcmp(&r[k], &all[2 * row + k], sizeof(double)), 0) << "row " << row;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // A row holds two residuals, and a column is 2 long alone but n long in the large fit: row
        // 5, column 1, k = 0 is entry 2 here and n + 10 there.
        EXPECT_EQ(std::memcmp(&jacobian[c * 2 + k], &allJacobian[c * n + 2 * row + k], sizeof(double)), 0)
            << "row " << row << " column " << c;
      }
    }
  }
}

}  // namespace
}  // namespace kvt
