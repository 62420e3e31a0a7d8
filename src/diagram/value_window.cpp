/*
 * Works out which range of values a diagram shows. FillPlotBuffer narrows rows or model points to
 * floats, ExtremesOf scans the filled buffer, WidenedByModel stretches the result so that a model
 * curve fits too, and FormValueWindow adds the margins. The buffer has to be filled before
 * ExtremesOf reads it.
 */
#include "diagram/value_window.h"

#include <algorithm>
#include <cmath>

namespace kvt {

namespace {

constexpr double kImagMarginDivisor = 20;
constexpr double kRealMarginDivisor = 40;
constexpr double kZeroRangeMargin = 1;
// Takes over from the margin of 1 once the magnitude passes 2^20 = 1048576; at 4194304 the margin
// is 4.
constexpr double kZeroRangeRelativeMargin = 0x1p-20;

template <typename Value>
void Widen(ValueExtremes& e, Value x, Value y) {
  if (x > e.xMax) e.xMax = x;
  if (x < e.xMin) e.xMin = x;
  if (y > e.yMax) e.yMax = y;
  if (y < e.yMin) e.yMin = y;
}

}  // namespace

ValueExtremes ExtremesOf(const PlotBuffer& buffer, int count) {
  // Entry 1 is read whatever the count, so a count of 0 gives the extremes of that entry alone.
  ValueExtremes e{buffer.X[1], buffer.X[1], buffer.Y[1], buffer.Y[1]};
  for (int i = 1; i <= count; ++i) Widen(e, buffer.X[i], buffer.Y[i]);
  return e;
}

ValueExtremes WidenedByModel(ValueExtremes extremes, const ModelCurve& curve) {
  ValueExtremes model{curve[1].epsReal, curve[1].epsReal, curve[1].epsImag, curve[1].epsImag};
  for (const ModelPoint& p : curve) Widen(model, p.epsReal, p.epsImag);
  if (model.xMax > extremes.xMax) extremes.xMax = model.xMax;
  if (model.yMax > extremes.yMax) extremes.yMax = model.yMax;
  if (model.xMin < extremes.xMin) extremes.xMin = model.xMin;
  if (model.yMin < extremes.yMin) extremes.yMin = model.yMin;
  return extremes;
}

// A range of zero is widened by 1, or for a value so large that 1 would vanish
// in its last digits, by a part of its magnitude that stays in view.
double ZeroRangeMargin(double value) { return std::max(kZeroRangeMargin, std::fabs(value) * kZeroRangeRelativeMargin); }

// Example: x from 0 to 40 and y from 0 to 20 give margins of 1 each, so the window is -1..41 by
// -1..21.
ValueWindow FormValueWindow(const ValueExtremes& e) {
  double dy = (e.yMax - e.yMin) / kImagMarginDivisor;
  if (dy == 0.0) dy = ZeroRangeMargin(e.yMin);
  double dx = (e.xMax - e.xMin) / kRealMarginDivisor;
  if (dx == 0.0) dx = ZeroRangeMargin(e.xMin);
  return {e.xMin - dx, e.xMax + dx, e.yMin - dy, e.yMax + dy};
}

void FillPlotBuffer(PlotBuffer& buffer, const MaterialPoints& rows) {
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    buffer.X[i] = static_cast<float>(rows[i].epsReal);
    buffer.Y[i] = static_cast<float>(rows[i].epsImag);
  }
}

void FillPlotBuffer(PlotBuffer& buffer, const ModelCurve& curve) {
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    buffer.X[i] = static_cast<float>(curve[i].epsReal);
    buffer.Y[i] = static_cast<float>(curve[i].epsImag);
  }
}

}  // namespace kvt
