// A Havriliak-Negami material with exact values, and an explore session run
// in process from a key script.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string_view>

#include "explore/explore_screen.h"
#include "model/charset.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "relaxation/hn_model.h"

namespace kvt::test {

struct HnTruth {
  double epsStatic = 25.0, epsInfinity = 4.0, tau = 2e-6, alpha = 0.2, beta = 0.6;
};

// 20 rows from fr / 100 to fr * 100 (fr = 1 / (2 pi tau)), optionally in a
// shuffled order of rows.
inline MaterialPoints HnRows(const HnTruth& t = {}, bool shuffled = false) {
  MaterialPoints rows;
  const double fr = 1.0 / (2.0 * std::numbers::pi * t.tau);
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const int k = shuffled ? (i * 7) % RowsPerMaterial : i - 1;  // 7 and 20 share no factor
    const double f = fr * std::pow(10.0, -2.0 + 4.0 * k / (RowsPerMaterial - 1));
    const ModelPoint p = EvaluateHnModel(f, t.epsStatic, t.epsInfinity, t.tau, t.alpha, t.beta, std::numbers::pi);
    rows[i] = {f, p.epsReal, p.epsImag};
  }
  return rows;
}

struct ExploreSession {
  ExploreSession(std::string_view script, const MaterialPoints& rows)
      : backend(ParseKeyScript(script), {}), platform(backend) {
    const ExploreStart start = StartingModel(rows);
    scene = MakeExploreScene(std::string("Zkouška"_cp), rows, start);
    state = MakeExploreState(scene, start);
    outcome = RunExplore(platform, scene, state);
  }

  // The state JSON of snapshot `name`; null (and a failure) when there is none.
  nlohmann::json Json(std::string_view name) const {
    const std::string* text = backend.snapshotState(name);
    if (text == nullptr) {
      ADD_FAILURE() << "no state with snapshot " << name;
      return nullptr;
    }
    return nlohmann::json::parse(*text);
  }

  HeadlessBackend backend;
  Platform platform;
  ExploreScene scene;
  ExploreState state;
  ExploreOutcome outcome = ExploreOutcome::Ended;
};

}  // namespace kvt::test
