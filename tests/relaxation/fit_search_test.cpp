// The search of the fit engine on cases built to mislead it: terms that
// overlap, an electrode term that can imitate a slow relaxation, and every
// model beside the models it contains.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "relaxation/spectrum_fit.h"
#include "spectrum_rows.h"

namespace kvt {
namespace {

using testing::Noise;
using testing::SpectrumRows;

SpectrumModel Terms(std::vector<TermShape> terms, bool conductivity = false, bool electrode = false) {
  SpectrumModel model;
  model.terms = std::move(terms);
  model.conductivity = conductivity;
  model.electrode = electrode;
  return model;
}

SpectrumFit Fit(const std::vector<MeasurementPoint>& rows, const SpectrumModel& model, int starts = 0) {
  SpectrumFitSettings settings;
  settings.model = model;
  settings.starts = starts;
  return FitSpectrum(rows, settings);
}

constexpr TermShape kHn = TermShape::HavriliakNegami;

struct HardCase {
  const char* name;
  SpectrumModel model;
  SpectrumValues truth;
  double fLow, fHigh;
  int rows;
  Noise noise;
  bool truthIdentifiable = true;  // false: terms that overlap under conduction and electrode trade places
};

// Each of these stopped above the deep search's optimum with a fixed count
// of starts and no start from the sub-models.
const HardCase kHardCases[] = {
    // Two HN terms a third of a decade apart: one broad peak.
    {"OverlappingTerms",
     Terms({kHn, kHn}),
     {3.0, {{10.0, 1e-5, 0.1, 0.7}, {15.0, 2.2e-5, 0.2, 0.9}}, 0, 1, 0, 1},
     10.0,
     1e8,
     120,
     Noise{0.0, 0.002, 4}},
    // Two HN terms, conduction and an electrode term whose rise at low
    // frequency a slow relaxation of huge strength imitates.
    {"ElectrodeImitatesARelaxation",
     Terms({kHn, kHn}, true, true),
     {3.0, {{8.0, 1e-6, 0.1, 0.8}, {20.0, 1e-5, 0.15, 0.7}}, 1e-7, 1.0, 3000.0, 0.6},
     1.0,
     1e7,
     200,
     Noise{0.0, 0.003, 1}},
    {"StrongElectrodeNoisyRows",
     Terms({kHn, kHn}, true, true),
     {3.0, {{8.0, 1e-5, 0.1, 0.8}, {20.0, 1e-4, 0.15, 0.7}}, 1e-8, 1.0, 3e4, 0.7},
     1.0,
     1e7,
     200,
     Noise{0.0, 0.01, 1}},
    // Two overlapping terms under conduction and an electrode term.
    {"OverlappingTermsConductionElectrode",
     Terms({kHn, kHn}, true, true),
     {3.0, {{8.0, 1e-6, 0.1, 0.8}, {20.0, 3e-6, 0.15, 0.7}}, 1e-7, 1.0, 3000.0, 0.6},
     1.0,
     1e7,
     200,
     Noise{0.0, 0.003, 1},
     false},
};

class HardSearch : public ::testing::TestWithParam<HardCase> {};

// The default search reaches the optimum of a search four times as deep,
// and there the truth within a few standard errors.
TEST_P(HardSearch, ReachesTheOptimumOfADeepSearch) {
  const HardCase& c = GetParam();
  const auto rows = SpectrumRows(c.model, c.truth, c.fLow, c.fHigh, c.rows, c.noise);
  const SpectrumFit fit = Fit(rows, c.model);
  ASSERT_TRUE(fit.ran) << fit.failure;
  const SpectrumFit deep = Fit(rows, c.model, 3 * fit.startsBudget);
  EXPECT_LE(fit.chiSquare, deep.chiSquare * (1.0 + 1e-4)) << "default " << fit.chiSquare << ", deep " << deep.chiSquare;
  if (!c.truthIdentifiable) return;
  for (const ParameterFit& p : fit.parameters) {
    if (p.role != ParameterRole::Free) continue;
    const double truth = ValueOf(c.truth, p.slot);
    EXPECT_LE(std::fabs(p.value - truth), std::max(5.0 * p.error, 1e-6 * std::fabs(truth)))
        << ParameterLabel(p.slot) << " = " << p.value << " ± " << p.error << ", truth " << truth;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HardSearch, ::testing::ValuesIn(kHardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A model never ends above a model it contains, whatever the data: a term,
// the conduction or the electrode term more can only lower chi^2.
TEST(FitSearch, AModelIsNeverWorseThanOneItContains) {
  struct Pair {
    SpectrumModel model, contained;
  };
  const Pair pairs[] = {
      {Terms({kHn}, true), Terms({kHn})},
      {Terms({kHn}, true, true), Terms({kHn}, true)},
      {Terms({kHn, kHn}), Terms({kHn})},
      {Terms({TermShape::ColeCole}, true), Terms({TermShape::ColeCole})},
      {Terms({kHn, TermShape::Debye}, true, true), Terms({kHn}, true, true)},
  };
  const SpectrumModel truthModel = Terms({kHn, kHn}, true, true);
  const SpectrumValues truth{3.0, {{8.0, 1e-6, 0.1, 0.8}, {20.0, 1e-4, 0.15, 0.7}}, 1e-7, 1.0, 3000.0, 0.6};
  for (unsigned seed : {1u, 2u}) {
    const auto rows = SpectrumRows(truthModel, truth, 1.0, 1e7, 80, Noise{0.0, 0.01, seed});
    for (const Pair& pair : pairs) {
      const SpectrumFit larger = Fit(rows, pair.model), smaller = Fit(rows, pair.contained);
      ASSERT_TRUE(larger.ran && smaller.ran) << larger.failure << smaller.failure;
      EXPECT_LE(larger.chiSquare, smaller.chiSquare * (1.0 + 1e-9))
          << pair.model.terms.size() << " terms, seed " << seed;
    }
  }
}

// The search is deterministic and says how it stopped: several starts
// agreeing, or its budget spent.
TEST(FitSearch, IsDeterministicAndSaysWhyItStopped) {
  for (const HardCase& c : {kHardCases[0], kHardCases[1]}) {
    const auto rows = SpectrumRows(c.model, c.truth, c.fLow, c.fHigh, c.rows, c.noise);
    const SpectrumFit a = Fit(rows, c.model), b = Fit(rows, c.model);
    EXPECT_EQ(a.chiSquare, b.chiSquare) << c.name;
    EXPECT_EQ(a.startsTried, b.startsTried) << c.name;
    EXPECT_GT(a.subModelStarts, 0) << c.name;
    if (a.startsAgreed) {
      EXPECT_GE(a.startsAtBest, 3) << c.name;
    } else {
      EXPECT_EQ(a.startsTried, a.startsBudget + a.subModelStarts) << c.name;
    }
  }
  // Two starts never agree.
  const HardCase& c = kHardCases[0];
  const SpectrumFit two = Fit(SpectrumRows(c.model, c.truth, c.fLow, c.fHigh, c.rows, c.noise), c.model, 2);
  EXPECT_EQ(two.startsBudget, 2);
  EXPECT_FALSE(two.startsAgreed);
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// Many rows: the search runs on a selection of them, the end on all of them,
// in chunks on the cores; exact data come out exact.
TEST(FitSearch, ManyRowsAreSearchedOnASelectionAndFittedOnAll) {
  const SpectrumModel model = Terms({kHn}, true);
  const SpectrumValues truth{4.0, {{25.0, 2e-6, 0.2, 0.6}}, 1e-6, 1.0, 0, 1};
  const auto rows = SpectrumRows(model, truth, 10.0, 1e9, 12000);
  const SpectrumFit fit = Fit(rows, model);
  ASSERT_EQ(fit.verdict, FitVerdict::Trustworthy) << fit.failure;
  EXPECT_EQ(fit.rowsUsed, 12000);
  EXPECT_NEAR(fit.values.terms[0].tau / 2e-6, 1.0, 1e-7);
  EXPECT_NEAR(fit.values.terms[0].alpha, 0.2, 1e-7);
  EXPECT_NEAR(fit.values.sigma / 1e-6, 1.0, 1e-6);
}

}  // namespace
}  // namespace kvt
