// What one key does on the explore screen.
//
//   arrows          cursor by 4 pixels (Ctrl: 1 pixel), PgUp/PgDn and
//                   Home/End by 40 pixels; with the model panel in focus Up/Down
//                   choose a parameter and Left/Right change it finely
//   Tab             cursor to the next measured point (in frequency order)
//   Enter           the read-out becomes the reading, when the evaluation
//                   would take it (else the message says why not)
//   + / -           with the cursor in focus: zoom in and out about the cursor;
//                   with the model panel in focus: the chosen parameter, a coarse step
//   M               focus: cursor or model panel
//   K               the construction on and off (on: the cursor goes to its point)
//   R               the model from the reading (the evaluation's method)
//   L               the model from the least-squares fit, with its verdict
//   V               the next view: complex plane, eps' and eps'' over log f,
//                   M'' over log f, sigma' over log f
//   Esc             ends
#pragma once

#include "explore/explore_state.h"
#include "platform/backend.h"

namespace kvt {

inline constexpr int kCursorStep = 4, kCursorFineStep = 1, kCursorLargeStep = 40;

// Changes the state; false when the key ends the screen (Esc).
bool ApplyExploreKey(ExploreState& state, const ExploreScene& scene, KeyStroke key);

}  // namespace kvt
