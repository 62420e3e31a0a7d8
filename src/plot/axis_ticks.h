// Where an axis gets its ticks and what they say: steps of 1, 2 or 5 times
// a power of ten on a linear axis; on a logarithmic one the decades as 10ⁿ
// (every second or fifth when there are many) with unlabelled ticks between,
// or 1-2-5 steps when the range is less than a decade.
#pragma once

#include <string>
#include <vector>

#include "plot/figure.h"

namespace kvt {

struct PlotTick {
  double value = 0.0;  // in data units
  std::string label;   // UTF-8; empty for a minor tick
};

struct PlotRange {
  double low = 0.0, high = 1.0;  // in data units; both > 0 on a logarithmic axis
};

// The round step of about `span / wanted`: 1, 2 or 5 times a power of ten.
double RoundStep(double span, int wanted);

// The ticks within [low, high], about `wanted` of them labelled.
std::vector<PlotTick> PlotTicks(const PlotRange& range, PlotScale scale, int wanted = 6);

// A tick value with the decimals the step needs, over 10^exponent: "2.5",
// "−0.4", "3×10⁻⁵".
std::string TickLabel(double value, double step, int exponent = 0);
// The power of ten an axis from low to high writes its numbers over: 0 from
// 10⁻⁴ to below 10⁵, else that of the larger end.
int CommonExponent(double low, double high);
// 10 to the power n: "10⁻³", "1", "10".
std::string DecadeLabel(int exponent);

// The range of the data `values` (non-finite ones, and those at or below 0
// on a logarithmic axis, left out) with a margin, within the axis's fixed
// ends; a range of one value widened around it.
PlotRange RangeOf(const std::vector<double>& values, const FigureAxis& axis);

}  // namespace kvt
