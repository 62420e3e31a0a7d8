// The explore screen: the measured points of one material on the complex
// plane at equal scales, a cursor with its read-out, the construction of the
// point omega*tau = 1 and a live Havriliak-Negami model. Runs until Esc.
#pragma once

#include "explore/explore_state.h"
#include "platform/platform.h"

namespace kvt {

enum class ExploreOutcome { Ended, NoGraphics };

// The start of a material: the least-squares fit, else the fit's starting guess.
ExploreStart StartingModel(std::span<const MeasurementPoint> rows);

// The start of an exercise: a Debye model from the end rows (eps_s, eps_inf)
// with tau at the loss peak, nothing of the fit; the message says so.
ExploreStart ExerciseStartingModel(std::span<const MeasurementPoint> rows);

// A sum of terms for the start: the fit of `model` to the rows (or, when it
// does not converge, the start's single model spread over the terms); the
// message says which.
void AddTermsToStart(ExploreStart& start, std::span<const MeasurementPoint> rows, const SpectrumModel& model);

// The state for a start: the model (and terms), its verdict and the message.
ExploreState MakeExploreState(const ExploreScene& scene, const ExploreStart& start);

// Opens the graphics mode (NoGraphics, with nothing drawn, when the adapter is
// not a VGA), redraws the whole screen after every key and returns after Esc
// on a cleared text screen. While it runs, snapshots carry the state as JSON.
ExploreOutcome RunExplore(Platform& platform, const ExploreScene& scene, ExploreState& state);

}  // namespace kvt
