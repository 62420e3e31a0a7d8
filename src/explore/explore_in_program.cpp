/*
 * Opens the explore screen on one stored material and turns the reasons for not doing so into
 * Czech texts. ExploreStoredMaterial checks the file, the count and k before it loads anything,
 * lets ExploreMaterialProblem judge the loaded rows, and only then builds the start, the scene and
 * the state that RunExplore works on.
 */
#include "explore/explore_in_program.h"

#include "evaluation/evaluation_readings.h"
#include "explore/explore_screen.h"
#include "model/charset.h"
#include "relaxation/hn_limits.h"
#include "store/material_file.h"

namespace kvt {

ReadingsProblem ExploreMaterialProblem(const MaterialPoints& rows) {
  for (const MeasurementPoint& p : rows) {
    if (p.f < 0.0) return ReadingsProblem::NegativeFrequency;
  }
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  // The negated comparison refuses equal limits and a NaN as well as reversed ones.
  if (!(limits.epsStatic > limits.epsInfinity)) return ReadingsProblem::LimitsNotOrdered;
  const ReadingBounds bounds = FindReadingBounds(rows);
  if (!(bounds.imagMax > 0.0)) return ReadingsProblem::ZeroLoss;
  return ReadingsProblem::None;
}

std::string ExploreStoredMaterial(Platform& platform, MaterialStore& store, int k) {
  if (MaterialFileMissing(store)) return Cp852ToUtf8("Nebyl nalezen soubor KVT.DAT !!!"_cp);
  const int count = CountMaterials(store);
  if (count == 0) return Cp852ToUtf8("Hodnocený materiál: žádný není zadán !!!"_cp);
  // Materials count from 1: with three in the file, k = 0 and k = 4 both end here.
  if (k < 1 || k > count) {
    return Cp852ToUtf8("Materiál č. "_cp) + std::to_string(k) + Cp852ToUtf8(" v souboru není (materiálů je "_cp) +
           std::to_string(count) + ").";
  }
  LoadMaterialNames(store);
  LoadMaterialPoints(store, k);
  const MaterialPoints rows = store.CurrentPoints;
  const ReadingsProblem problem = ExploreMaterialProblem(rows);
  if (problem != ReadingsProblem::None) {
    return Cp852ToUtf8(ReadingsProblemText(problem)) + ' ' + Cp852ToUtf8("Tento materiál nelze vyhodnotit."_cp);
  }
  const ExploreStart start = StartingModel(rows);
  const ExploreScene scene = MakeExploreScene(store.MaterialNames[k], rows, start.model);
  ExploreState state = MakeExploreState(scene, start);
  if (RunExplore(platform, scene, state) == ExploreOutcome::NoGraphics) {
    return Cp852ToUtf8("Graf je zobrazitelný pouze na kartě VGA !!!"_cp);
  }
  return {};
}

}  // namespace kvt
