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

// The state for a start: the model, its verdict and the message.
ExploreState MakeExploreState(const ExploreScene& scene, const ExploreStart& start);

// Opens the graphics mode (NoGraphics, with nothing drawn, when the adapter is
// not a VGA), redraws the whole screen after every key and returns after Esc
// on a cleared text screen. While it runs, snapshots carry the state as JSON.
ExploreOutcome RunExplore(Platform& platform, const ExploreScene& scene, ExploreState& state);

}  // namespace kvt
