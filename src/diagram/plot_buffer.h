// The points of one series as the diagram draws them.
#pragma once

#include "model/material.h"

namespace kvt {

inline constexpr int kPlotBufferCapacity = 50;

// X holds the eps' values, Y the eps'' values, in 32-bit floats, 1-based.
struct PlotBuffer {
  OneBasedArray<float, kPlotBufferCapacity> X;
  OneBasedArray<float, kPlotBufferCapacity> Y;
};

}  // namespace kvt
