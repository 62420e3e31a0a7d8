/*
 * Takes measured rows, or material k of a data file, to a finished run of the explore screen, or
 * to a text saying why there was none. A stored material passes the checks on file, count, index
 * and rows in turn, then goes the same way as rows handed in directly. RunExploreScreen does not
 * check its rows itself, so ExploreRefusal has to come first. The start is made before the scene
 * and the scene before the state, each being built from what precedes it.
 */
#include "explore/explore_entry.h"

#include <cstdio>

#include "explore/explore_screen.h"
#include "messages/czech.h"
#include "model/charset.h"
#include "model/fixed_point.h"
#include "relaxation/hn_limits.h"
#include "store/material_file.h"

namespace kvt {

std::optional<std::string> ExploreRefusal(std::span<const MeasurementPoint> rows) {
  if (rows.empty()) return Cp852ToUtf8("Měření nemá žádný řádek."_cp);
  const ReadingsProblem problem = FindMaterialProblem(rows);
  if (problem == ReadingsProblem::None) return std::nullopt;
  return Cp852ToUtf8(czech::ReadingsProblemText(problem)) + ' ' + Cp852ToUtf8(czech::kMaterialCannotBeEvaluated);
}

std::string RunExploreScreen(Platform& platform, const std::string& name, std::span<const MeasurementPoint> rows,
                             const std::optional<SpectrumModel>& terms, bool exercise) {
  ExploreStart start = exercise ? ExerciseStartingModel(rows) : StartingModel(rows);
  if (terms && !exercise) AddTermsToStart(start, rows, *terms);
  ExploreScene scene = MakeExploreScene(name, rows, start);
  // Has to follow MakeExploreScene: an exercise's start carries no verdict, so the scene has just
  // made a fit of its own, which is dropped here.
  if (exercise) HideAnswers(scene);
  ExploreState state = MakeExploreState(scene, start);
  if (RunExplore(platform, scene, state) == ExploreOutcome::NoGraphics) {
    return Cp852ToUtf8(czech::kGraphOnlyOnVga);
  }
  return {};
}

std::string ExploreTitle(const Measurement& measurement) {
  std::string text = measurement.sample;
  if (measurement.temperatureK) {
    text += ", " + FormatFixed(*measurement.temperatureK, 1) + " K";
  }
  if (auto whole = Utf8ToCp852(text)) return *whole;
  // Character by character (a UTF-8 sequence starts at every byte not 10xxxxxx).
  std::string title;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    // A character of several bytes is converted as one piece, so a failure gives one "?" and not
    // one for each byte.
    title += Utf8ToCp852(std::string_view(text).substr(i, j - i)).value_or("?");
    i = j;
  }
  return title;
}

std::string ExploreStoredMaterial(Platform& platform, MaterialStore& store, int k) {
  if (MaterialFileMissing(store)) return Cp852ToUtf8("Nebyl nalezen soubor KVT.DAT !!!"_cp);
  const int count = CountMaterials(store);
  if (count == 0) return Cp852ToUtf8(czech::kEvaluatedMaterial) + ": " + Cp852ToUtf8(czech::kNoMaterialGiven);
  // k counts from 1, so with 5 materials both 0 and 6 are refused before k reaches the loader and
  // the index into MaterialNames.
  if (k < 1 || k > count) {
    return Cp852ToUtf8("Materiál č. "_cp) + std::to_string(k) + Cp852ToUtf8(" v souboru není (materiálů je "_cp) +
           std::to_string(count) + ").";
  }
  LoadMaterialNames(store);
  LoadMaterialPoints(store, k);
  const MaterialPoints points = store.CurrentPoints;
  const std::span<const MeasurementPoint> rows(points.begin(), points.end());
  if (const auto refusal = ExploreRefusal(rows)) return *refusal;
  return RunExploreScreen(platform, store.MaterialNames[k], rows);
}

}  // namespace kvt
