/*
 * Picks the one Czech sentence that tells where the construction starts. The tests run from the
 * strongest reason to the weakest, and each later sentence relies on the earlier ones not having
 * applied.
 */
#include "explore/construction_text.h"

#include <cmath>
#include <numbers>

#include "explore/readout_text.h"
#include "model/charset.h"

namespace kvt {

namespace {

// Two values the panels show alike.
bool SameOnScreen(double a, double b) { return ReadoutNumber(a, 3) == ReadoutNumber(b, 3); }

std::string Degrees(double radians) {
  return ReadoutNumber(radians * 180.0 / std::numbers::pi, 1) + std::string("°"_cp);
}

}  // namespace

std::string ConstructionStartText(const OmegaTauConstruction& k, const HnFitValues& screenModel,
                                  const RelaxationLimits& rows, bool poorFit) {
  const std::string origin = ReadoutNumber(k.originReal, 3);
  const std::string tangent = Degrees(k.tangentAngle);
  // Tested first, because a model that misses the data makes every other explanation pointless.
  if (k.start.source == ConstructionSource::LeastSquares && poorFit) {
    return std::string("K z εinf = "_cp) + origin +
           std::string(" nejm. čtverců, jež data nepopisují: bod nevěrohodný."_cp);
  }
  if (k.start.source == ConstructionSource::ScreenModel) {
    return std::string("K z εinf = "_cp) + origin + std::string(" a tečny "_cp) + tangent +
           std::string(" modelu na obrazovce (nejm. čtverce nejsou)."_cp);
  }
  // Compares the rounded texts, so 2.3001 and 2.3004 count as equal: the user sees 2.300 for both.
  if (SameOnScreen(screenModel.epsInfinity, k.originReal)) {
    return std::string("K z εinf = "_cp) + origin + std::string(" a tečny (1-alfa)beta*90° = "_cp) + tangent +
           std::string(" nejm. čtverců."_cp);
  }
  // The screen still has eps_inf from the rows, so the sentence explains why the fitted value
  // differs from it.
  if (SameOnScreen(screenModel.epsInfinity, rows.epsInfinity)) {
    return std::string("K z εinf = "_cp) + origin + std::string(" nejm. čtverců: εinf "_cp) +
           ReadoutNumber(rows.epsInfinity, 3) + std::string(" z řádků leží ještě na oblouku."_cp);
  }
  return std::string("K z εinf = "_cp) + origin + std::string(" a tečny "_cp) + tangent +
         std::string(" nejm. čtverců, ne z upraveného modelu."_cp);
}

}  // namespace kvt
