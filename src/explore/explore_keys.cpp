/*
 * Turns one keystroke into a change of ExploreState; the scene is only read. Keys with character 0
 * go by scan code to ApplyExtendedKey, the others are handled in ApplyExploreKey, and the focus
 * decides whether arrows and + / - act on the cursor or on the model. What came of an action, or
 * why it was refused, is left in state.message. While state.spectrum is set, the parameter keys
 * and the fit work on that sum of terms instead of the single model. state.leastSquares is the
 * verdict on a fitted single model, so changing that model any other way drops it.
 */
#include "explore/explore_keys.h"

#include <algorithm>
#include <cmath>

#include "explore/construction_text.h"
#include "explore/live_fit.h"
#include "explore/plane_mapping.h"
#include "messages/czech.h"
#include "model/charset.h"

namespace kvt {

namespace {

constexpr std::uint8_t kTab = 9, kEnter = 13, kEscape = 27;

// The step is divided by the scale of the zoomed frame, so a key moves the cursor equally far on
// the screen at any zoom: at 100 pixels a unit, 4 pixels add 0.04. The limits are those of the
// visible window, not of the whole view, and a cursor that Tab has put outside the window is
// pulled back in by the next move.
void MoveCursor(ExploreState& state, const ExploreScene& scene, int dxPixels, int dyPixels) {
  const PlotFrame f = PlaneFrame(scene, state);
  state.cursorReal = std::clamp(state.cursorReal + dxPixels / PixelsPerUnitX(f),
                                std::min(f.values.xLeft, f.values.xRight), std::max(f.values.xLeft, f.values.xRight));
  state.cursorImag = std::clamp(state.cursorImag + dyPixels / PixelsPerUnitY(f),
                                std::min(f.values.yBottom, f.values.yTop), std::max(f.values.yBottom, f.values.yTop));
}

void NextPoint(ExploreState& state, const ExploreScene& scene) {
  const int count = static_cast<int>(scene.curve.size());
  if (count == 0) return;
  // Goes on from the last point visited, not from where the arrows have taken the cursor since.
  // After the last point comes the first: with 12 points, 11 is followed by 0. The remainder needs
  // the check for an empty curve above.
  state.lastPoint = (state.lastPoint + 1) % count;
  const CurveRow& row = scene.curve[static_cast<std::size_t>(state.lastPoint)];
  state.cursorReal = row.epsReal;
  state.cursorImag = row.epsImag;
}

void ChooseParameter(ExploreState& state, int direction) {
  if (state.spectrum) {
    LiveSpectrum& s = *state.spectrum;
    // The choice stops at either end and does not wrap. The inner max keeps the upper bound at 0
    // when there are no slots, since std::clamp needs its low bound not above its high one.
    s.selected = std::clamp(s.selected + direction, 0, std::max(static_cast<int>(s.slots.size()) - 1, 0));
    return;
  }
  const int next = std::clamp(static_cast<int>(state.selected) + direction, 0, kHnParameterCount - 1);
  state.selected = static_cast<HnParameter>(next);
}

void StepSelected(ExploreState& state, const ExploreScene& scene, int direction, bool fine) {
  if (state.spectrum) {
    state.message = StepSpectrum(*state.spectrum, direction, fine, scene.steps)
                        ? std::string()
                        : std::string("Parametr je na své mezi."_cp);
    return;
  }
  if (StepModel(state.model, state.selected, direction, fine, scene.steps)) {
    state.message.clear();
    // The verdict was given on the fitted values; after a step by hand the model is no longer that
    // fit.
    state.leastSquares.reset();
  } else {
    state.message = "Parametr je na své mezi."_cp;
  }
}

// The reading must pass the check every road to an evaluation applies.
void TakeReading(ExploreState& state, const ExploreScene& scene) {
  // The eps values are the cursor's own, while tau comes from the nearest place on the measured
  // curve, so a reading need not lie on the curve. When the check finds a problem, the reading
  // taken before stays in force.
  const CursorReadout r = ReadCursor(scene, state);
  const ReadingsProblem problem = CheckReadings(scene.rows, r.epsReal, r.epsImag, r.tau).problem;
  if (problem != ReadingsProblem::None) {
    state.message = std::string(czech::ReadingsProblemText(problem));
    return;
  }
  state.reading = ExploreReading{r.epsReal, r.epsImag, r.tau};
  state.message = "Odečet převzat."_cp;
}

void SetModelFromReading(ExploreState& state, const ExploreScene& scene) {
  if (!state.reading) {
    state.message = "Nejprve odečtěte bod klávesou Enter."_cp;
    return;
  }
  // A reading that passed its check may still give no model, so the result has its own problem to
  // test; the old model is kept then.
  const ModelFromReading m =
      ModelFromReadingOf(scene.rows, state.reading->epsReal, state.reading->epsImag, state.reading->tau);
  if (m.problem != ReadingsProblem::None) {
    state.message = std::string(czech::ReadingsProblemText(m.problem));
    return;
  }
  state.model = m.model;
  state.leastSquares.reset();
  // The text depends on whether a sum of terms is being replaced, so it is chosen before the reset
  // below takes that knowledge away.
  state.message = state.spectrum ? "Model z odečtu (metoda úlohy), jeden člen místo součtu."_cp
                                 : "Model z odečtu (metoda úlohy)."_cp;
  state.spectrum.reset();
}

void SetModelFromFit(ExploreState& state, const ExploreScene& scene) {
  if (scene.exercise) {
    state.message = "Cvičení: proložení L je skryté, dokud ho vyučující neodkryje."_cp;
    return;
  }
  if (state.spectrum) {
    const LiveSpectrumFit fit = FitLiveSpectrum(scene.rows, state.spectrum->model);
    state.message = fit.message;
    // Model, values and slots describe the same terms and are replaced together; when the fit
    // gives no values all three stay as they were, and only the message tells of the attempt.
    if (fit.values) {
      state.spectrum->model = fit.model;
      state.spectrum->values = *fit.values;
      state.spectrum->slots = SpectrumParameters(fit.model);
    }
    return;
  }
  const LiveFit fit = FitLiveModel(scene.rows);
  state.message = fit.message;
  // Without a model from the fit the present one and its verdict stay; the message has already
  // been set.
  if (!fit.model) return;
  state.model = *fit.model;
  state.leastSquares = fit.verdict;
}

void ToggleConstruction(ExploreState& state, const ExploreScene& scene) {
  // Flipped before ShownConstruction is asked, as that returns nothing while the flag is off. The
  // flag stays on even when no construction is found: with no fit in the scene the construction
  // starts from the screen's model, so a later change of the model can still bring one.
  state.constructionShown = !state.constructionShown;
  state.message.clear();
  if (!state.constructionShown) return;
  const auto k = ShownConstruction(scene, state);
  if (!k) {
    state.message = "Konstrukci nelze provést: polovina úhlu tečny křivku neprotne."_cp;
    return;
  }
  if (scene.exercise) {
    // The lines stay; the point they give and its values are the exercise's answer.
    state.message = "Cvičení: bod a hodnoty K jsou skryté, dokud je vyučující neodkryje."_cp;
    return;
  }
  state.message = ConstructionStartText(*k, state.model, scene.limits, scene.leastSquaresPoor);
  // The cursor goes to the constructed point, so that Enter can take it as the reading at once.
  state.cursorReal = k->point.epsReal;
  state.cursorImag = k->point.epsImag;
}

// The window about a centre, each side `factor` times as far from it.
double Scaled(double value, double centre, double factor) { return centre + (value - centre) * factor; }

// + and - with the cursor in focus: the window halves or doubles about the
// cursor (in the plane about its point, over frequency about its frequency),
// between the whole view and kZoomMost times less.
void Zoom(ExploreState& state, const ExploreScene& scene, bool in) {
  using namespace explore_layout;
  // Worked out aside and stored only after both limits are passed, so a refused zoom changes
  // nothing but the message.
  const double zoom = in ? state.zoom * kZoomStep : state.zoom / kZoomStep;
  if (zoom > kZoomMost) {
    state.message = "Víc zvětšit nelze: okno je tisícina celého pohledu (- zmenší)."_cp;
    return;
  }
  if (zoom < 1.0) {
    state.message = "Celý pohled: dál zmenšit nelze (+ zvětší u kurzoru)."_cp;
    return;
  }
  const double factor = in ? 1.0 / kZoomStep : kZoomStep;
  state.message.clear();
  state.zoom = zoom;
  // Doubling and halving are exact in binary floating point, so as many steps out as in give
  // exactly 1.0. The whole view is then copied from the scene rather than scaled, because the
  // windows may have been shifted by keepInside on the way.
  if (zoom == 1.0) {
    state.planeWindow = scene.plane.values;
    state.logFLeft = scene.realOverLogF.values.xLeft;
    state.logFRight = scene.realOverLogF.values.xRight;
    return;
  }
  // The cursor stays where it is on the screen; a window pushed beyond the
  // whole view is moved back inside it.
  const auto keepInside = [](double& lo, double& hi, double wholeLo, double wholeHi) {
    // Moves the window without changing its width, so the scale stays: in a whole of 0 to 10, a
    // window of -1 to 4 becomes 0 to 5. It needs a window no wider than the whole, which a zoom
    // above 1 ensures.
    const double span = hi - lo;
    if (lo < wholeLo) {
      lo = wholeLo;
      hi = wholeLo + span;
    }
    if (hi > wholeHi) {
      hi = wholeHi;
      lo = wholeHi - span;
    }
  };
  ValueWindow& w = state.planeWindow;
  const ValueWindow& whole = scene.plane.values;
  // With factor 0.5 and the cursor at 4, a window of 2 to 10 becomes 3 to 7. Both axes take the
  // same factor, which keeps the plane's scales equal.
  w.xLeft = Scaled(w.xLeft, state.cursorReal, factor);
  w.xRight = Scaled(w.xRight, state.cursorReal, factor);
  w.yBottom = Scaled(w.yBottom, state.cursorImag, factor);
  w.yTop = Scaled(w.yTop, state.cursorImag, factor);
  keepInside(w.xLeft, w.xRight, whole.xLeft, whole.xRight);
  keepInside(w.yBottom, w.yTop, whole.yBottom, whole.yTop);
  const double f = ReadCursor(scene, state).f;
  // A frequency that is zero, negative or not finite has no usable logarithm; the window over log
  // f is then scaled about its own middle.
  const double centre = f > 0.0 && std::isfinite(f) ? std::log10(f) : (state.logFLeft + state.logFRight) / 2.0;
  state.logFLeft = Scaled(state.logFLeft, centre, factor);
  state.logFRight = Scaled(state.logFRight, centre, factor);
  keepInside(state.logFLeft, state.logFRight, scene.realOverLogF.values.xLeft, scene.realOverLogF.values.xRight);
}

bool ApplyExtendedKey(ExploreState& state, const ExploreScene& scene, std::uint8_t code) {
  // With the model in focus only the arrows are taken over. PgUp, PgDn, Home and End fall through
  // to the second switch and still move the cursor. Left and Right are fine steps with or without
  // Ctrl.
  if (state.focus == ExploreFocus::Model) {
    switch (code) {
      case scan::Up:
      case scan::CtrlUp: ChooseParameter(state, -1); return true;
      case scan::Down:
      case scan::CtrlDown: ChooseParameter(state, +1); return true;
      case scan::Left:
      case scan::CtrlLeft: StepSelected(state, scene, -1, true); return true;
      case scan::Right:
      case scan::CtrlRight: StepSelected(state, scene, +1, true); return true;
      default: break;
    }
  }
  switch (code) {
    case scan::Left: MoveCursor(state, scene, -kCursorStep, 0); break;
    case scan::Right: MoveCursor(state, scene, kCursorStep, 0); break;
    case scan::Up: MoveCursor(state, scene, 0, kCursorStep); break;
    case scan::Down: MoveCursor(state, scene, 0, -kCursorStep); break;
    case scan::CtrlLeft: MoveCursor(state, scene, -kCursorFineStep, 0); break;
    case scan::CtrlRight: MoveCursor(state, scene, kCursorFineStep, 0); break;
    case scan::CtrlUp: MoveCursor(state, scene, 0, kCursorFineStep); break;
    case scan::CtrlDown: MoveCursor(state, scene, 0, -kCursorFineStep); break;
    case scan::PgUp: MoveCursor(state, scene, 0, kCursorLargeStep); break;
    case scan::PgDn: MoveCursor(state, scene, 0, -kCursorLargeStep); break;
    case scan::Home: MoveCursor(state, scene, -kCursorLargeStep, 0); break;
    case scan::End: MoveCursor(state, scene, kCursorLargeStep, 0); break;
    default: break;
  }
  // No extended key ends the screen, and an unknown one is simply passed over.
  return true;
}

}  // namespace

bool ApplyExploreKey(ExploreState& state, const ExploreScene& scene, KeyStroke key) {
  if (key.character == 0) return ApplyExtendedKey(state, scene, key.scanCode);
  switch (key.character) {
    case kEscape: return false;
    case kTab: NextPoint(state, scene); break;
    case kEnter: TakeReading(state, scene); break;
    case '+':
    case '=':
      if (state.focus == ExploreFocus::Model) {
        StepSelected(state, scene, +1, false);
      } else {
        Zoom(state, scene, true);
      }
      break;
    case '-':
      if (state.focus == ExploreFocus::Model) {
        StepSelected(state, scene, -1, false);
      } else {
        Zoom(state, scene, false);
      }
      break;
    case 'm':
    case 'M': state.focus = state.focus == ExploreFocus::Cursor ? ExploreFocus::Model : ExploreFocus::Cursor; break;
    case 'k':
    case 'K': ToggleConstruction(state, scene); break;
    case 'r':
    case 'R': SetModelFromReading(state, scene); break;
    case 'l':
    case 'L': SetModelFromFit(state, scene); break;
    case 'v':
    // Steps through the views in a ring, which relies on their values running from 0 to
    // kExploreViewCount - 1 without gaps. Zoom and cursor are kept from one view to the next.
    case 'V': state.view = static_cast<ExploreView>((static_cast<int>(state.view) + 1) % kExploreViewCount); break;
    default: break;
  }
  return true;
}

}  // namespace kvt
