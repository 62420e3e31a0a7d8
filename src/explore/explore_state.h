// The explore screen: what stays fixed while it runs (the measurement, its
// curve, the whole views' mappings), what the keys change (view, zoom, cursor,
// model, reading, construction), and both as JSON for scripted runs.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "diagram/axis_plan.h"
#include "explore/fit_verdict_text.h"
#include "explore/live_model.h"
#include "explore/live_spectrum.h"
#include "explore/measured_curve.h"
#include "model/material.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/hn_types.h"

namespace kvt {

// Where things stand on the 640x480 screen.
namespace explore_layout {
inline constexpr int kFrameLeft = 70, kFrameTop = 40, kFrameRight = 629, kFrameBottom = 280;
inline constexpr double kPlaneMargin = 0.04;  // of the larger span, on every side
// The frequency view: eps'(f) above, eps''(f) below, one log f scale.
inline constexpr int kRealFrameTop = 40, kRealFrameBottom = 140;
inline constexpr int kImagFrameTop = 180, kImagFrameBottom = 280;
inline constexpr double kDecadeMargin = 0.2;  // decades of log f on each side
// Zoom: each + halves the window about the cursor, each - doubles it, between
// the whole view and a thousandth of it.
inline constexpr double kZoomStep = 2.0;
inline constexpr double kZoomMost = 1024.0;
}  // namespace explore_layout

struct ExploreScene {
  std::string name;                    // code page 852
  std::vector<MeasurementPoint> rows;  // as given: 20 of a material, any number of a measurement
  MeasuredCurve curve;
  // The least-squares model of the rows, where the construction starts: the
  // start's model when it is the fit, else the fit run here; nothing when the
  // fit gives none (then the construction starts from the screen's model).
  std::optional<HnFitValues> leastSquares;
  bool leastSquaresPoor = false;  // that fit converged but misses the data (its verdict: poor fit)
  RelaxationLimits limits;
  ModelSteps steps;
  // The whole views, before any zoom.
  PlotFrame plane;  // equal scales
  PlotFrame realOverLogF, imagOverLogF;
  PlotFrame modulusOverLogF;       // M'' = eps'' / (eps'^2 + eps''^2)
  PlotFrame conductivityOverLogF;  // log10 sigma', sigma' = eps0 omega eps'' in S/m
  // An exercise: K's point and values and the fit L stay hidden (and no
  // least-squares model is kept for the construction) until the teacher lifts it.
  bool exercise = false;
};

// Makes the scene an exercise's: forgets its least-squares model, so that
// nothing on the screen or in its JSON comes from the fit.
void HideAnswers(ExploreScene& scene);

// The model the screen starts from: the least-squares fit when it converges,
// else its starting guess; the message says which, and the verdict.
struct ExploreStart {
  HnFitValues model;
  std::string message;  // code page 852
  std::optional<LeastSquaresVerdict> verdict;
  // A model of several terms (kvt explore --terms), drawn and edited instead of `model`.
  std::optional<LiveSpectrum> spectrum;
  // The model is the least-squares fit (it converged).
  bool Fitted() const { return verdict && verdict->verdict != FitVerdict::DidNotConverge; }
};

// The scene of one material; the plane holds every point, (eps_inf, 0) of the
// rows and of the start's model, and eps'' = 0.
ExploreScene MakeExploreScene(std::string name, std::span<const MeasurementPoint> rows, const ExploreStart& start);
inline ExploreScene MakeExploreScene(std::string name, const MaterialPoints& rows, const ExploreStart& start) {
  return MakeExploreScene(std::move(name), std::span<const MeasurementPoint>(rows.begin(), rows.end()), start);
}

// V goes through them in this order.
enum class ExploreView { Plane, Frequency, Modulus, Conductivity };
inline constexpr int kExploreViewCount = 4;
const char* ExploreViewName(ExploreView view);  // "plane", "frequency", "modulus", "conductivity"

// M'' and sigma' of a point (sigma' in S/m).
double ModulusImag(double epsReal, double epsImag);
double ConductivityReal(double f, double epsImag);
enum class ExploreFocus { Cursor, Model };

struct ExploreReading {
  double epsReal = 0.0, epsImag = 0.0, tau = 0.0;
};

struct ExploreState {
  ExploreView view = ExploreView::Plane;
  ExploreFocus focus = ExploreFocus::Cursor;
  // What is in view: the plane's window and the log f window of the views
  // over frequency (their y stays whole); the scene's whole views until zoomed.
  ValueWindow planeWindow;
  double logFLeft = 0.0, logFRight = 1.0;
  double zoom = 1.0;  // the whole view's span over the window's
  double cursorReal = 0.0, cursorImag = 0.0;
  int lastPoint = -1;  // 0-based row of the curve Tab went to last
  HnFitValues model;
  HnParameter selected = HnParameter::EpsStatic;
  // Several terms, when the screen shows a sum of them: drawn (each term in
  // its own colour) and edited instead of `model`; R sets the single model again.
  std::optional<LiveSpectrum> spectrum;
  std::optional<ExploreReading> reading;
  bool constructionShown = false;
  // The verdict of the least-squares fit the model came from; nothing once
  // the model is changed otherwise (or no fit ran).
  std::optional<LeastSquaresVerdict> leastSquares;
  std::string message;  // the outcome of the last action (code page 852), shown above the key line
};

// The cursor on the row of largest eps'', the model as given, the whole views.
ExploreState MakeExploreState(const ExploreScene& scene, const HnFitValues& model);

// The frames as drawn now: the scene's with the state's windows.
PlotFrame PlaneFrame(const ExploreScene& scene, const ExploreState& state);
PlotFrame OverLogFFrame(const PlotFrame& whole, const ExploreState& state);

// What the read-out shows of the cursor: its values, the frequency of the
// nearest place on the measured curve and tau = 1 / (2 pi f).
struct CursorReadout {
  double epsReal = 0.0, epsImag = 0.0, f = 0.0, tau = 0.0;
};
CursorReadout ReadCursor(const ExploreScene& scene, const ExploreState& state);

// Where the construction starts: from the least-squares model of the rows,
// whatever the screen's model (a model from the rows' eps_inf has no tangent
// at its end of the arc); from the screen's model only when there is no fit.
ConstructionStart ConstructionStartOf(const ExploreScene& scene, const ExploreState& state);

// The construction, when it is shown and found.
std::optional<OmegaTauConstruction> ShownConstruction(const ExploreScene& scene, const ExploreState& state);

// title (UTF-8), view, zoom, axes (the frames of the view on show: pixels and values),
// cursor, model (with rms), mapping (of the plane), points (x, y on the
// plane), construction, reading, focus, selected parameter, loss peak, the
// least-squares verdict, the terms of a sum (spectrum) and the message line (UTF-8).
nlohmann::json ExploreStateJson(const ExploreScene& scene, const ExploreState& state);

}  // namespace kvt
