// What the message line says when the construction is shown: which eps_inf
// and tangent it starts from, and why not from the screen's model.
#pragma once

#include <string>

#include "explore/measured_curve.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/hn_types.h"

namespace kvt {

// In code page 852, at most kMessageColumns characters. `rows` holds eps_inf
// as the rows give it (the row of highest frequency); `poorFit`: the
// least-squares model misses the data, which the text then says instead.
std::string ConstructionStartText(const OmegaTauConstruction& k, const HnFitValues& screenModel,
                                  const RelaxationLimits& rows, bool poorFit);

}  // namespace kvt
