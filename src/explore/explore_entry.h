// The one way into the explore screen, for the desktop's `kvt explore` and the
// web page's "Průzkum": which materials it refuses, and the run itself (the
// start from the fit, the scene, the state, the screen until Esc).
#pragma once

#include <optional>
#include <span>
#include <string>

#include "model/material.h"
#include "model/measurement.h"
#include "platform/platform.h"
#include "relaxation/hn_readings_check.h"
#include "relaxation/spectrum_model.h"
#include "store/material_store.h"

namespace kvt {

// Why the screen cannot show these rows (UTF-8): none at all, or what no
// reading can mend (FindMaterialProblem) in the evaluation's words and
// "Tento materiál nelze vyhodnotit."; nothing when it can. Any number of rows
// alike (a material's 20, a whole measurement's).
std::optional<std::string> ExploreRefusal(std::span<const MeasurementPoint> rows);

// Runs the screen on the rows (name in code page 852) until Esc and returns an
// empty text; or, with nothing drawn, why it cannot (UTF-8): no VGA. With
// `terms` the model is that sum of terms, fitted to the rows. An exercise
// starts from the end rows and keeps K's point and values and the fit hidden
// (no terms fitted either).
std::string RunExploreScreen(Platform& platform, const std::string& name, std::span<const MeasurementPoint> rows,
                             const std::optional<SpectrumModel>& terms = std::nullopt, bool exercise = false);

// The title of a measurement's screen in code page 852: the sample and its
// temperature ("PPG, 253.2 K"); a character the code page lacks becomes "?".
std::string ExploreTitle(const Measurement& measurement);

// Runs the screen on material k of `store`'s data file; or, with nothing drawn,
// why it cannot (UTF-8): the evaluation's messages for a missing or empty file,
// a material beyond the file and one it cannot evaluate. A data file that
// cannot be read throws MaterialFileError.
std::string ExploreStoredMaterial(Platform& platform, MaterialStore& store, int k);

}  // namespace kvt
