#include "evaluation/evaluation_diagrams.h"

#include <algorithm>
#include <cmath>

#include "diagram/diagram_layout.h"
#include "diagram/diagram_screen.h"
#include "platform/charset.h"
#include "shell/toolkit.h"

namespace kvt {

namespace {

constexpr double kImagMarginDivisor = 20;
constexpr double kRealMarginDivisor = 40;
constexpr double kZeroRangeMargin = 1;
constexpr double kZeroRangeRelativeMargin = 0x1p-20;

template <typename Value>
void Widen(ValueExtremes& e, Value x, Value y) {
  if (x > e.xMax) e.xMax = x;
  if (x < e.xMin) e.xMin = x;
  if (y > e.yMax) e.yMax = y;
  if (y < e.yMin) e.yMin = y;
}

void ShowNoVgaBox(TextConsole& console) {
  HideCursor(console);
  DrawTitleScreen(console);
  DrawFrame(console, 14, 17, 65, 21, kCyan);
  console.SetTextColor(kLightRed);
  console.MoveCursor(17, 17);
  console.WriteText(" Chyba ! "_cp);
  console.EndLine();
  console.SetTextColor(kWhite);
  console.MoveCursor(19, 19);
  console.WriteText("Graf je zobrazitelný pouze na kartě VGA !!!"_cp);
  console.EndLine();
  console.SetTextColor(kLightGreen);
  console.Pause(500);
  console.MoveCursor(45, 21);
  console.WriteText(" Stiskni klávesu "_cp);
  console.EndLine();
  WaitForKey(console);
  console.ClearTextWindow();
}

}  // namespace

ValueExtremes ExtremesOf(const PlotBuffer& buffer, int count) {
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

void ShowReadingDiagram(ProgramState& state, Platform& platform, int k) {
  TextConsole& console = platform.console;
  GraphicsDevice& graphics = platform.graphics;
  console.SetTextWindow(1, 1, 80, 25);
  if (graphics.OpenGraphics().driver != kDriverVga) {
    state.GraphicsAvailable = false;
    graphics.CloseGraphics();
    ShowNoVgaBox(console);
    return;
  }
  graphics.ClearViewport();
  PlotBuffer buffer;
  FillPlotBuffer(buffer, state.CurrentPoints);
  const ValueWindow window = FormValueWindow(ExtremesOf(buffer, RowsPerMaterial));
  DrawDiagram(state, platform, buffer, window, RowsPerMaterial, k, DiagramLayer::Base);
  // In the font and alignment the base layer leaves: it ends at x = 600.
  graphics.SetDrawColor(diagram_layout::kComputedColour);
  graphics.DrawText(diagram_layout::kPromptX, diagram_layout::kPromptY, "Stiskni klávesu"_cp);
  WaitForKey(console);
  graphics.CloseGraphics();
}

void ShowComparisonDiagram(ProgramState& state, Platform& platform, int k) {
  platform.console.SetTextWindow(1, 1, 80, 25);
  PlotBuffer buffer;
  FillPlotBuffer(buffer, state.CurrentPoints);
  const ValueWindow window =
      FormValueWindow(WidenedByModel(ExtremesOf(buffer, RowsPerMaterial), state.LastModelCurve));
  platform.graphics.OpenGraphics();
  DrawDiagram(state, platform, buffer, window, RowsPerMaterial, k, DiagramLayer::Base);
  FillPlotBuffer(buffer, state.LastModelCurve);
  DrawDiagram(state, platform, buffer, window, RowsPerMaterial, k, DiagramLayer::Overlay);
  platform.graphics.CloseGraphics();
}

}  // namespace kvt
