/*
 * Feeds synthetic spectra to CheckKramersKronig and expects each of its three answers. Rows made
 * from a causal model must pass as consistent under noise or rounding, a step added to eps' alone
 * must be reported as inconsistent near where it was planted, and data too sparse, too narrow or
 * too flat must be inconclusive. A check that did not run explains itself in failure, one that ran
 * in reason.
 */
#include "relaxation/kramers_kronig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "spectrum_rows.h"

namespace kvt {
namespace {

using testing::Noise;
using testing::SpectrumRows;

SpectrumModel HnWithConduction(bool electrode = false) {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami};
  model.conductivity = true;
  model.electrode = electrode;
  return model;
}
const SpectrumValues kHn{4.0, {{25.0, 2e-6, 0.2, 0.6}}, 1e-7, 1.0, 0, 1};

// Rows written with `decimals` places, as an instrument's file holds them.
std::vector<MeasurementPoint> Rounded(std::vector<MeasurementPoint> rows, int decimals) {
  // For two decimals scale is 100, so 3.1049 becomes 310.49, then 310, then 3.1. The rows are a
  // copy; the caller's stay as they were.
  const double scale = std::pow(10.0, decimals);
  for (MeasurementPoint& r : rows) {
    r.epsReal = std::round(r.epsReal * scale) / scale;
    r.epsImag = std::round(r.epsImag * scale) / scale;
  }
  return rows;
}

TEST(KramersKronig, SpectraThatObeyTheRelationsAreConsistentWhateverTheirNoise) {
  SpectrumValues withElectrode = kHn;
  withElectrode.electrodeAmplitude = 3e4;
  withElectrode.electrodeExponent = 0.6;
  // A low-loss resin: a weak relaxation, the values written with two decimals.
  const SpectrumValues resin{3.1, {{0.3, 1e-4, 0.3, 0.7}}, 1e-13, 1.0, 0, 1};
  // The noise braces hold the absolute part, the relative part and the seed. The electrode flag
  // goes to the check and has to agree with the model that made the rows.
  struct Case {
    const char* name;
    std::vector<MeasurementPoint> rows;
    bool electrode;
  } cases[] = {
      {"exact", SpectrumRows(HnWithConduction(), kHn, 10.0, 1e8, 80), false},
      {"5 % relative noise", SpectrumRows(HnWithConduction(), kHn, 10.0, 1e7, 61, {0.0, 0.05, 1}), false},
      {"5 % relative noise, another seed", SpectrumRows(HnWithConduction(), kHn, 10.0, 1e7, 61, {0.0, 0.05, 7}), false},
      {"1 % absolute noise", SpectrumRows(HnWithConduction(), kHn, 1e2, 1e7, 60, {0.01, 0.0, 3}), false},
      {"electrode term", SpectrumRows(HnWithConduction(true), withElectrode, 1.0, 1e7, 90, {0.0, 0.01, 5}), true},
      {"quantised resin", Rounded(SpectrumRows(HnWithConduction(), resin, 10.0, 1e7, 70), 2), false},
  };
  for (const Case& c : cases) {
    const KramersKronigCheck check = CheckKramersKronig(c.rows, {c.electrode});
    ASSERT_TRUE(check.ran) << c.name << ": " << check.failure;
    EXPECT_EQ(check.answer, KramersKronigAnswer::Consistent) << c.name << ": " << check.reason;
    EXPECT_EQ(check.broken, 0) << c.name;
  }
}

TEST(KramersKronig, APlantedStepInEpsRealIsInconsistentWhereItLies) {
  auto rows = SpectrumRows(HnWithConduction(), kHn, 10.0, 1e7, 61, {0.0, 0.01, 2});
  for (MeasurementPoint& row : rows) {
    // eps'' is left as it was, so the two parts no longer belong to one response.
    if (row.f > 1e3 && row.f < 1e5) row.epsReal += 1.5;  // a stray capacitance over two decades
  }
  const KramersKronigCheck check = CheckKramersKronig(rows);
  ASSERT_TRUE(check.ran) << check.failure;
  EXPECT_EQ(check.answer, KramersKronigAnswer::Inconsistent) << check.reason;
  // Without a range the loop below would check nothing and pass.
  ASSERT_FALSE(check.ranges.empty());
  for (const KramersKronigRange& range : check.ranges) {
    // The limits leave a factor of two on either side of the planted band, 1e3 to 1e5 Hz.
    EXPECT_GT(range.fLow, 5e2) << range.fLow;
    EXPECT_LT(range.fHigh, 2e5) << range.fHigh;
  }
  EXPECT_NE(check.reason.find("Hz"), std::string::npos) << check.reason;
}

TEST(KramersKronig, TooFewRowsADecadeOrAFlatEpsRealAreInconclusive) {
  // 30 rows over six decades are about five a decade; the consistent cases above have ten or more.
  const KramersKronigCheck sparse = CheckKramersKronig(SpectrumRows(HnWithConduction(), kHn, 10.0, 1e7, 30));
  EXPECT_FALSE(sparse.ran);
  EXPECT_EQ(sparse.answer, KramersKronigAnswer::Inconclusive);
  EXPECT_NE(sparse.failure.find("rows a decade"), std::string::npos) << sparse.failure;
  EXPECT_FALSE(CheckKramersKronig(SpectrumRows(HnWithConduction(), kHn, 10.0, 50.0, 40)).ran);  // under two decades

  // A relaxation far weaker than the noise.
  const SpectrumValues faint{3.0, {{0.01, 1e-4, 0.0, 1.0}}, 0.0, 1.0, 0, 1};
  const KramersKronigCheck flat =
      CheckKramersKronig(SpectrumRows(HnWithConduction(), faint, 10.0, 1e7, 70, {0.01, 0.0, 4}));
  // Unlike the two cases above, this one runs and still gives no verdict.
  ASSERT_TRUE(flat.ran) << flat.failure;
  EXPECT_EQ(flat.answer, KramersKronigAnswer::Inconclusive) << flat.reason;
  EXPECT_NE(flat.reason.find("nothing to test"), std::string::npos) << flat.reason;
}

}  // namespace
}  // namespace kvt
