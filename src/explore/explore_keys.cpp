#include "explore/explore_keys.h"

#include <algorithm>

#include "evaluation/evaluation_readings.h"
#include "explore/construction_text.h"
#include "explore/live_fit.h"
#include "explore/plane_mapping.h"
#include "model/charset.h"

namespace kvt {

namespace {

constexpr std::uint8_t kTab = 9, kEnter = 13, kEscape = 27;

void MoveCursor(ExploreState& state, const ExploreScene& scene, int dxPixels, int dyPixels) {
  const PlotFrame& f = scene.plane;
  state.cursorReal = std::clamp(state.cursorReal + dxPixels / PixelsPerUnitX(f),
                                std::min(f.values.xLeft, f.values.xRight), std::max(f.values.xLeft, f.values.xRight));
  state.cursorImag = std::clamp(state.cursorImag + dyPixels / PixelsPerUnitY(f),
                                std::min(f.values.yBottom, f.values.yTop), std::max(f.values.yBottom, f.values.yTop));
}

void NextPoint(ExploreState& state, const ExploreScene& scene) {
  const int count = static_cast<int>(scene.curve.size());
  state.lastPoint = (state.lastPoint + 1) % count;
  const CurveRow& row = scene.curve[static_cast<std::size_t>(state.lastPoint)];
  state.cursorReal = row.epsReal;
  state.cursorImag = row.epsImag;
}

void ChooseParameter(ExploreState& state, int direction) {
  const int next = std::clamp(static_cast<int>(state.selected) + direction, 0, kHnParameterCount - 1);
  state.selected = static_cast<HnParameter>(next);
}

void StepSelected(ExploreState& state, const ExploreScene& scene, int direction, bool fine) {
  if (StepModel(state.model, state.selected, direction, fine, scene.steps)) {
    state.message.clear();
    state.leastSquares.reset();
  } else {
    state.message = "Parametr je na své mezi."_cp;
  }
}

// The reading must pass the check every road to an evaluation applies.
void TakeReading(ExploreState& state, const ExploreScene& scene) {
  const CursorReadout r = ReadCursor(scene, state);
  const ReadingsProblem problem = CheckReadings(scene.rows, r.epsReal, r.epsImag, r.tau).problem;
  if (problem != ReadingsProblem::None) {
    state.message = std::string(ReadingsProblemText(problem));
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
  const ModelFromReading m =
      ModelFromReadingOf(scene.rows, state.reading->epsReal, state.reading->epsImag, state.reading->tau);
  if (m.problem != ReadingsProblem::None) {
    state.message = std::string(ReadingsProblemText(m.problem));
    return;
  }
  state.model = m.model;
  state.leastSquares.reset();
  state.message = "Model z odečtu (metoda úlohy)."_cp;
}

void SetModelFromFit(ExploreState& state, const ExploreScene& scene) {
  const LiveFit fit = FitLiveModel(scene.rows);
  state.message = fit.message;
  if (!fit.model) return;
  state.model = *fit.model;
  state.leastSquares = fit.verdict;
}

void ToggleConstruction(ExploreState& state, const ExploreScene& scene) {
  state.constructionShown = !state.constructionShown;
  state.message.clear();
  if (!state.constructionShown) return;
  const auto k = ShownConstruction(scene, state);
  if (!k) {
    state.message = "Konstrukci nelze provést: polovina úhlu tečny křivku neprotne."_cp;
    return;
  }
  state.message = ConstructionStartText(*k, state.model, scene.limits);
  state.cursorReal = k->point.epsReal;
  state.cursorImag = k->point.epsImag;
}

bool ApplyExtendedKey(ExploreState& state, const ExploreScene& scene, std::uint8_t code) {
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
    case '=': StepSelected(state, scene, +1, false); break;
    case '-': StepSelected(state, scene, -1, false); break;
    case 'm':
    case 'M': state.focus = state.focus == ExploreFocus::Cursor ? ExploreFocus::Model : ExploreFocus::Cursor; break;
    case 'k':
    case 'K': ToggleConstruction(state, scene); break;
    case 'r':
    case 'R': SetModelFromReading(state, scene); break;
    case 'l':
    case 'L': SetModelFromFit(state, scene); break;
    case 'v':
    case 'V': state.view = state.view == ExploreView::Plane ? ExploreView::Frequency : ExploreView::Plane; break;
    default: break;
  }
  return true;
}

}  // namespace kvt
