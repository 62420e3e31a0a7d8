/*
 * Builds the scene and the state of the explore screen and works out what is derived from the two.
 * The scene holds what follows from the rows and the start: curve, limits, whole-view frames and
 * the fit used by the construction. The state holds what keys change, such as model, cursor and
 * zoom windows. A frame as zoomed takes its pixel edges from the scene and its window from the
 * state. Read-out and construction are computed anew at each call, so no stored copy has to be
 * kept in step, and ExploreStateJson reports them through the same functions.
 */
#include "explore/explore_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "diagram/value_window.h"
#include "explore/explore_series.h"
#include "explore/live_fit.h"
#include "explore/plane_mapping.h"
#include "model/charset.h"
#include "relaxation/hn_limits.h"

namespace kvt {

namespace {

// All frames made here share their left and right edges, so in the two frames of the frequency
// view one pixel column stands for one frequency.
PlotFrame FrameOf(const ValueWindow& w, int top, int bottom) {
  PlotFrame frame;
  frame.values = w;
  frame.left = explore_layout::kFrameLeft;
  frame.right = explore_layout::kFrameRight;
  frame.top = top;
  frame.bottom = bottom;
  return frame;
}

// A value of each row with f > 0 over log f; rows whose value is not finite
// (the logarithm of a conductivity of 0) have no place.
template <typename Value>
PlotFrame OverLogF(const MeasuredCurve& curve, int top, int bottom, Value value) {
  // These values serve only when no row has a place, so that the frame still has a window with
  // some width. The first row that counts replaces them all; otherwise 0 and 1 would widen the
  // range of the data.
  ValueExtremes e{0.0, 1.0, 0.0, 1.0};
  bool any = false;
  for (const CurveRow& row : curve) {
    // Written as a negation so that a frequency that is not a number is passed over too, along
    // with zero and negative ones, which have no logarithm.
    if (!(row.f > 0.0)) continue;
    const double x = std::log10(row.f), y = value(row);
    if (!std::isfinite(y)) continue;
    if (!any) e = {x, x, y, y};
    any = true;
    e.xMin = std::min(e.xMin, x);
    e.xMax = std::max(e.xMax, x);
    e.yMin = std::min(e.yMin, y);
    e.yMax = std::max(e.yMax, y);
  }
  ValueWindow w = FormValueWindow(e);
  // Only the vertical range is kept from FormValueWindow; across, the window is the data's own
  // range with a fixed margin. With a single row xMin equals xMax and the margins alone give the
  // width.
  w.xLeft = e.xMin - explore_layout::kDecadeMargin;
  w.xRight = e.xMax + explore_layout::kDecadeMargin;
  return FrameOf(w, top, bottom);
}

nlohmann::json ModelJson(const ExploreScene& scene, const HnFitValues& m) {
  nlohmann::json model = {{"eps_static", m.epsStatic},
                          {"eps_infinity", m.epsInfinity},
                          {"tau", m.tau},
                          {"alpha", m.alpha},
                          {"beta", m.beta}};
  const double rms = LiveModelRms(scene.rows, m);
  // JSON has no number for infinity or NaN, so such a deviation is written as null.
  model["rms"] = std::isfinite(rms) ? nlohmann::json(rms) : nlohmann::json(nullptr);
  return model;
}

nlohmann::json FrameJson(const PlotFrame& f) {
  return {{"left", f.left},
          {"top", f.top},
          {"right", f.right},
          {"bottom", f.bottom},
          {"x_left", f.values.xLeft},
          {"x_right", f.values.xRight},
          {"y_bottom", f.values.yBottom},
          {"y_top", f.values.yTop}};
}

}  // namespace

const char* ExploreViewName(ExploreView view) {
  switch (view) {
    case ExploreView::Plane: return "plane";
    case ExploreView::Frequency: return "frequency";
    case ExploreView::Modulus: return "modulus";
    case ExploreView::Conductivity: return "conductivity";
  }
  return "plane";
}

// The imaginary part of the modulus M* = 1 / eps*: eps' = 3 and eps'' = 4 give 4 / 25 = 0.16. With
// both zero the result is NaN, and OverLogF leaves such a row out.
double ModulusImag(double epsReal, double epsImag) { return epsImag / (epsReal * epsReal + epsImag * epsImag); }

// sigma' = eps0 * omega * eps'' with omega = 2 pi f; at f = 1000 and eps'' = 2 the constant is
// multiplied by about 12566. A loss of zero or below gives a conductivity with no logarithm, which
// the caller that takes one has to handle.
double ConductivityReal(double f, double epsImag) { return kElectricConstant * 2.0 * std::numbers::pi * f * epsImag; }

ExploreScene MakeExploreScene(std::string name, std::span<const MeasurementPoint> rows, const ExploreStart& start) {
  const HnFitValues& model = start.model;
  ExploreScene scene;
  scene.name = std::move(name);
  scene.rows.assign(rows.begin(), rows.end());
  scene.curve = MeasuredCurve(rows);
  // A start from the guess (or from elsewhere) still gets the construction its fit.
  if (start.Fitted()) {
    // A fitted start is itself the fit the construction needs, so the rows are not fitted a second
    // time.
    scene.leastSquares = model;
    scene.leastSquaresPoor = start.verdict->verdict == FitVerdict::PoorFit;
  } else {
    const LiveFit fit = FitLiveModel(rows);
    // May be empty when the fit gives no model; ConstructionStartOf then falls back on the model
    // on the screen.
    scene.leastSquares = fit.model;
    scene.leastSquaresPoor = fit.verdict && fit.verdict->verdict == FitVerdict::PoorFit;
  }
  scene.limits = FindRelaxationLimits(rows);
  scene.steps = StepsFor(rows);
  const ReadingBounds b = FindReadingBounds(rows);
  // The lower edge is brought down to 0 so that the real axis is in view: losses from 0.2 to 3
  // give an extent from 0 to 3. A negative loss keeps its own lower edge.
  PlaneExtent extent{b.realMin, b.realMax, std::min(b.imagMin, 0.0), b.imagMax};
  // The plane also reaches left to eps_inf, both from the end rows and from the start's model,
  // because there the arc of a relaxation comes down to the real axis beyond the measured points.
  // A value that is not finite would spoil the extent and is skipped.
  for (const double epsInfinity : {scene.limits.epsInfinity, model.epsInfinity}) {
    if (std::isfinite(epsInfinity)) extent.xMin = std::min(extent.xMin, epsInfinity);
  }
  using namespace explore_layout;
  scene.plane = FitEqualScale(extent, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kPlaneMargin);
  scene.realOverLogF =
      OverLogF(scene.curve, kRealFrameTop, kRealFrameBottom, [](const CurveRow& r) { return r.epsReal; });
  scene.imagOverLogF =
      OverLogF(scene.curve, kImagFrameTop, kImagFrameBottom, [](const CurveRow& r) { return r.epsImag; });
  scene.modulusOverLogF = OverLogF(scene.curve, kFrameTop, kFrameBottom,
                                   [](const CurveRow& r) { return ModulusImag(r.epsReal, r.epsImag); });
  scene.conductivityOverLogF = OverLogF(scene.curve, kFrameTop, kFrameBottom, [](const CurveRow& r) {
    const double sigma = ConductivityReal(r.f, r.epsImag);
    // NaN marks a row without a logarithm, and OverLogF passes over it instead of letting it
    // stretch the window.
    return sigma > 0.0 ? std::log10(sigma) : std::nan("");
  });
  return scene;
}

ExploreState MakeExploreState(const ExploreScene& scene, const HnFitValues& model) {
  ExploreState state;
  state.model = model;
  // The windows are set before the return for an empty curve, because the frames are taken from
  // the state even when there are no points.
  state.planeWindow = scene.plane.values;
  state.logFLeft = scene.realOverLogF.values.xLeft;
  state.logFRight = scene.realOverLogF.values.xRight;
  if (scene.curve.empty()) return state;
  std::size_t peak = 0;
  for (std::size_t i = 1; i < scene.curve.size(); ++i) {
    // Finds the point of greatest loss; of equal ones the first stays, as the comparison is
    // strict.
    if (scene.curve[i].epsImag > scene.curve[peak].epsImag) peak = i;
  }
  state.cursorReal = scene.curve[peak].epsReal;
  state.cursorImag = scene.curve[peak].epsImag;
  // Kept in step with the cursor, so that the first Tab goes to the point after the peak.
  state.lastPoint = static_cast<int>(peak);
  return state;
}

// Pixel edges stay those of the whole view; only the window of values follows the zoom.
PlotFrame PlaneFrame(const ExploreScene& scene, const ExploreState& state) {
  PlotFrame frame = scene.plane;
  frame.values = state.planeWindow;
  return frame;
}

// The frequency, modulus and conductivity views share one range of log f in the state, so a zoom
// made in one holds in the others. The vertical range is not zoomed and stays that of the frame
// handed in.
PlotFrame OverLogFFrame(const PlotFrame& whole, const ExploreState& state) {
  PlotFrame frame = whole;
  frame.values.xLeft = state.logFLeft;
  frame.values.xRight = state.logFRight;
  return frame;
}

CursorReadout ReadCursor(const ExploreScene& scene, const ExploreState& state) {
  // The nearest place is a segment of the curve and a position t along it, which gives a frequency
  // between two measured ones. The cursor's eps values are returned untouched. tau follows from
  // omega * tau = 1: f = 159.155 Hz gives 0.001 s. The zoom plays no part.
  const CurvePlace place = NearestPlace(scene.curve, state.cursorReal, state.cursorImag);
  const double f = FrequencyAt(scene.curve, place.segment, place.t);
  return {state.cursorReal, state.cursorImag, f, 1.0 / (2.0 * std::numbers::pi * f)};
}

ConstructionStart ConstructionStartOf(const ExploreScene& scene, const ExploreState& state) {
  // The scene's fit goes before the model on the screen, so stepping the parameters does not move
  // the construction while there is a fit. Without one the construction follows the screen's model
  // at every change.
  if (scene.leastSquares) {
    const HnFitValues& m = *scene.leastSquares;
    return StartOfConstruction(m.epsInfinity, m.alpha, m.beta, ConstructionSource::LeastSquares);
  }
  const HnFitValues& m = state.model;
  return StartOfConstruction(m.epsInfinity, m.alpha, m.beta, ConstructionSource::ScreenModel);
}

void HideAnswers(ExploreScene& scene) {
  scene.exercise = true;
  // With the fit gone the construction starts from the screen's model, so its lines do not give
  // away the fitted values either.
  scene.leastSquares.reset();
  scene.leastSquaresPoor = false;
}

// An empty result means either that the construction is switched off or that it cannot be made;
// callers that need to tell these apart look at constructionShown.
std::optional<OmegaTauConstruction> ShownConstruction(const ExploreScene& scene, const ExploreState& state) {
  if (!state.constructionShown) return std::nullopt;
  return ConstructOmegaTau(scene.curve, ConstructionStartOf(scene, state));
}

nlohmann::json ExploreStateJson(const ExploreScene& scene, const ExploreState& state) {
  // Frequency and tau come from a division and may be infinite or NaN, for which JSON has no
  // number.
  const auto finite = [](double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); };
  // Pixel positions of cursor and points below are always those of the plane as zoomed now, even
  // while another view is on the screen; the axes entry tells which frames are shown.
  const PlotFrame plane = PlaneFrame(scene, state);
  const PlaneSeries series(scene, plane);
  const CursorReadout cursor = ReadCursor(scene, state);
  nlohmann::json json;
  // Texts are kept in code page 852, while JSON must be UTF-8: dump() throws on bytes that are
  // not.
  json["title"] = Cp852ToUtf8(scene.name);
  json["view"] = ExploreViewName(state.view);
  json["zoom"] = state.zoom;
  nlohmann::json axes = nlohmann::json::array();
  switch (state.view) {
    case ExploreView::Plane: axes.push_back(FrameJson(plane)); break;
    case ExploreView::Frequency:
      axes.push_back(FrameJson(OverLogFFrame(scene.realOverLogF, state)));
      axes.push_back(FrameJson(OverLogFFrame(scene.imagOverLogF, state)));
      break;
    case ExploreView::Modulus: axes.push_back(FrameJson(OverLogFFrame(scene.modulusOverLogF, state))); break;
    case ExploreView::Conductivity: axes.push_back(FrameJson(OverLogFFrame(scene.conductivityOverLogF, state))); break;
  }
  json["axes"] = axes;
  json["focus"] = state.focus == ExploreFocus::Cursor ? "cursor" : "model";
  json["cursor"] = {
      {"eps_real", cursor.epsReal}, {"eps_imag", cursor.epsImag},          {"f", finite(cursor.f)},
      {"tau", finite(cursor.tau)},  {"x", series.ScreenX(cursor.epsReal)}, {"y", series.ScreenY(cursor.epsImag)}};
  json["model"] = ModelJson(scene, state.model);
  json["model"]["selected"] = HnParameterName(state.selected);
  json["mapping"] = {{"x_pixels_per_unit", PixelsPerUnitX(plane)},
                     {"y_pixels_per_unit", PixelsPerUnitY(plane)},
                     {"origin_x", ScreenXOf(plane, 0.0)},
                     {"origin_y", ScreenYOf(plane, 0.0)}};
  nlohmann::json points = nlohmann::json::array();
  // Goes through the rows in the order they were given, whereas lastPoint counts along the curve
  // in order of frequency, so the two indices need not agree.
  for (std::size_t i = 0; i < scene.rows.size(); ++i) {
    const MeasurementPoint& p = scene.rows[i];
    points.push_back({{"f", p.f},
                      {"eps_real", p.epsReal},
                      {"eps_imag", p.epsImag},
                      {"x", series.ScreenX(p.epsReal)},
                      {"y", series.ScreenY(p.epsImag)}});
  }
  json["points"] = points;
  const auto construction = ShownConstruction(scene, state);
  json["exercise"] = scene.exercise;
  // This branch comes first so that the point and its frequency never get into the snapshot of an
  // exercise. The start can be written as a fixed text because HideAnswers has removed the fit
  // that would otherwise be used.
  if (construction && scene.exercise) {
    // The lines only: where they meet is the answer.
    json["construction"] = {{"hidden", true},
                            {"origin_eps_real", construction->originReal},
                            {"start", "screen-model"},
                            {"tangent_angle_deg", construction->tangentAngle * 180.0 / std::numbers::pi},
                            {"bisector_angle_deg", construction->bisectorAngle * 180.0 / std::numbers::pi}};
  } else if (construction) {
    json["construction"] = {
        {"eps_real", construction->point.epsReal},
        {"eps_imag", construction->point.epsImag},
        {"f", construction->f},
        {"origin_eps_real", construction->originReal},
        {"start", construction->start.source == ConstructionSource::LeastSquares ? "least-squares" : "screen-model"},
        {"tangent_angle_deg", construction->tangentAngle * 180.0 / std::numbers::pi},
        {"bisector_angle_deg", construction->bisectorAngle * 180.0 / std::numbers::pi}};
  } else {
    json["construction"] = nullptr;
  }
  // Stays null until a reading has been taken with Enter; moving the cursor afterwards does not
  // alter it.
  if (state.reading) {
    json["reading"] = {
        {"eps_real", state.reading->epsReal}, {"eps_imag", state.reading->epsImag}, {"tau", state.reading->tau}};
  } else {
    json["reading"] = nullptr;
  }
  if (state.leastSquares) {
    nlohmann::json named = nlohmann::json::array();
    for (const HnParameter p : state.leastSquares->named) named.push_back(HnParameterName(p));
    json["least_squares"] = {{"verdict", FitVerdictName(state.leastSquares->verdict)}, {"parameters", named}};
  } else {
    json["least_squares"] = nullptr;
  }
  if (state.spectrum) {
    const LiveSpectrum& sp = *state.spectrum;
    nlohmann::json terms = nlohmann::json::array();
    for (std::size_t k = 0; k < sp.values.terms.size(); ++k) {
      // Values and shapes lie in two lists of the same order, so one index k serves both.
      const TermValues& t = sp.values.terms[k];
      terms.push_back({{"shape", TermShapeName(sp.model.terms[k])},
                       {"delta_eps", t.strength},
                       {"tau", t.tau},
                       {"alpha", t.alpha},
                       {"beta", t.beta}});
    }
    const double rms = LiveSpectrumRms(scene.rows, sp);
    // The selected entry is an empty text when there are no slots, since index 0 would then point
    // at nothing.
    json["spectrum"] = {
        {"eps_infinity", sp.values.epsInfinity},
        {"terms", terms},
        {"selected", sp.slots.empty() ? "" : ParameterLabel(sp.slots[static_cast<std::size_t>(sp.selected)])},
        {"rms", std::isfinite(rms) ? nlohmann::json(rms) : nlohmann::json(nullptr)}};
  } else {
    json["spectrum"] = nullptr;
  }
  json["message"] = Cp852ToUtf8(state.message);
  const auto peak = LossPeakFrequency(scene.curve);
  // Null covers both cases, no loss peak found and a peak whose frequency is not finite.
  json["loss_peak_f"] = peak ? finite(*peak) : nlohmann::json(nullptr);
  return json;
}

}  // namespace kvt
