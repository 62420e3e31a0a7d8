/*
 * Paints the exploration screen from a scene and a state, neither of which it changes. DrawExplore
 * computes the cursor's read-out and the construction once and hands them to the chosen view and
 * to the panels, so that picture and numbers agree. A view maps values to pixels through a
 * PlotFrame and paints in layers, later ones covering earlier ones. Colour, font and text
 * alignment stay set on the device between calls, so the order of the helpers matters.
 * PlaceFrequencyLabels draws nothing: it finds free places for the labels, which the plane view
 * then writes.
 */
#include "explore/explore_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "diagram/axis_drawing.h"
#include "diagram/diagram_layout.h"
#include "diagram/diagram_screen.h"
#include "explore/plane_mapping.h"
#include "explore/readout_text.h"
#include "model/charset.h"
#include "platform/colours.h"

namespace kvt {

namespace {

using namespace explore_layout;

// The cell of the default font at size 1. Text widths are computed from it as characters times 8,
// which holds because the texts have one byte per character.
constexpr int kCharWidth = 8, kCharHeight = 8;
constexpr int kArcRadius = 36;
constexpr HorizontalAlignment kLeft = HorizontalAlignment::Left;
constexpr VerticalAlignment kTop = VerticalAlignment::Top;

constexpr std::string_view kRealTitle = "ε'"_cp;
constexpr std::string_view kImagTitle = "ε\""_cp;
constexpr std::string_view kLogFTitle = "log f [Hz]";
constexpr std::string_view kModulusTitle = "M\"";
constexpr std::string_view kConductivityTitle = "log sigma' [S/m]";

// A rectangle in pixels; all four edges belong to it.
struct Box {
  int x1, y1, x2, y2;
};

// The clamp comes before the conversion, so that a value far off the screen still fits a
// coordinate: 1e9 gives 30000. Halves round away from zero, 10.5 to 11.
int Round(double v) { return static_cast<int>(std::lround(std::clamp(v, -30000.0, 30000.0))); }

// A line between two values of the frame, cut at its edges.
void DrawValueLine(GraphicsDevice& g, const PlotFrame& f, double xa, double ya, double xb, double yb) {
  // Cutting is done on the unrounded positions, so callers may pass ends far outside the frame. A
  // line that misses the frame altogether gives no result and draws nothing.
  const auto line = ClipToFrame(ScreenXOf(f, xa), ScreenYOf(f, ya), ScreenXOf(f, xb), ScreenYOf(f, yb), f);
  if (line) g.DrawLine(line->x1, line->y1, line->x2, line->y2);
}

// Leaves the colour set and uses the font and alignment in force; the panels count on DrawExplore
// having chosen the default font and left, top alignment.
void Text(GraphicsDevice& g, int colour, int x, int y, std::string_view text) {
  g.SetDrawColor(colour);
  g.DrawText(x, y, text);
}

std::string Line(std::string_view caption, const std::string& value) { return std::string(caption) + value; }

// The frame, its scales and a dark line at zero of either axis.
void DrawFrameAndScales(GraphicsDevice& g, const PlotFrame& f, std::string_view xTitle, std::string_view yTitle,
                        bool zeroLines) {
  // The zero lines go first so that the frame, the scales and the curves cover them. If zero is
  // outside the shown range, as with eps' from 3 to 10, the line is cut away entirely.
  if (zeroLines) {
    g.SetDrawColor(kDarkGrey);
    DrawValueLine(g, f, f.values.xLeft, 0.0, f.values.xRight, 0.0);
    DrawValueLine(g, f, 0.0, f.values.yBottom, 0.0, f.values.yTop);
  }
  g.SetDrawColor(diagram_layout::kFrameColour);
  g.DrawRectangle(f.left, f.top, f.right, f.bottom);
  DrawAxes(g, f, xTitle, yTitle);
}

// Measured points as the diagram draws them, in light red; the markers go
// where there are more rows than pixels to show them apart.
void DrawMeasured(GraphicsDevice& g, const PlotFrame& frame, std::span<const std::pair<double, double>> points) {
  g.SetDrawColor(diagram_layout::kMeasuredColour);
  DrawPointSeries(g, frame, points, points.size() <= static_cast<std::size_t>(kMarkedRowsMost));
}

// A model at log-spaced frequencies beyond the measured ones, as one polyline.
template <typename Point, typename Evaluate>
void DrawModelCurve(GraphicsDevice& g, const ExploreScene& scene, const PlotFrame& frame, int colour, Point point,
                    Evaluate evaluate) {
  // The ends of the curve are taken as its lowest and highest frequency. The floor of 1e-300 keeps
  // the logarithm finite when a row has frequency zero.
  const double lo = std::log10(std::max(scene.curve.front().f, 1e-300)) - kModelDecadesBeyond;
  const double hi = std::log10(std::max(scene.curve.back().f, 1e-300)) + kModelDecadesBeyond;
  std::vector<std::pair<double, double>> samples;
  samples.reserve(kModelSamples);
  for (int i = 0; i < kModelSamples; ++i) {
    // Dividing by one less than the number of samples puts the first sample exactly at `lo` and
    // the last at `hi`. `point` receives logF as well as the model value: the plane ignores it,
    // the views over log f use it as the abscissa.
    const double logF = lo + (hi - lo) * i / (kModelSamples - 1);
    samples.push_back(point(logF, evaluate(std::pow(10.0, logF))));
  }
  g.SetDrawColor(colour);
  DrawPointSeries(g, frame, samples, false);
}

// The model in light green; of a sum of terms each term first, in its own colour.
template <typename Point>
void DrawModel(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state, const PlotFrame& frame,
               Point point) {
  // A spectrum takes precedence: while there is one, state.model is not drawn. DrawModelPanel
  // makes the same choice, so the curve and the listed parameters belong together.
  if (state.spectrum) {
    const LiveSpectrum& s = *state.spectrum;
    for (int k = 0; k < static_cast<int>(s.values.terms.size()); ++k) {
      DrawModelCurve(g, scene, frame, TermColour(k), point, [&](double f) { return LiveTermAt(s, k, f); });
    }
    DrawModelCurve(g, scene, frame, diagram_layout::kComputedColour, point,
                   [&](double f) { return LiveSpectrumAt(s, f); });
    return;
  }
  DrawModelCurve(g, scene, frame, diagram_layout::kComputedColour, point,
                 [&](double f) { return LiveModelAt(state.model, f); });
}

void DrawTitle(GraphicsDevice& g, const ExploreScene& scene) {
  g.SetTextAlignment(kLeft, kTop);
  g.SetDrawColor(diagram_layout::kTitleColour);
  g.SelectFont(GraphicsDevice::kTrip, TextDirection::Horizontal, diagram_layout::kTitleFontSize);
  g.DrawText(DiagramTitleX(scene.name), 2, scene.name);
  // Goes back to the small font, so that the title's larger one does not carry over to the texts
  // that follow.
  g.SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, 1);
}

// Draws two rays from (eps_inf, 0), the tangent and the bisector, and then the point found on the
// curve with its projections. The angles are taken in units of the axes, while the arc is drawn in
// pixels; the arc meets the tangent when both axes have the same scale.
void DrawConstruction(GraphicsDevice& g, const PlotFrame& f, const OmegaTauConstruction& k, bool exercise) {
  // Long enough to leave the frame from any origin inside it. In a frame 8 wide and 4 high the
  // reach is 32, and a ray at 45 degrees ends about 22.6 to the right and above; DrawValueLine
  // cuts it at the edge.
  const double reach =
      4.0 * std::max(std::fabs(f.values.xRight - f.values.xLeft), std::fabs(f.values.yTop - f.values.yBottom));
  const double ox = k.originReal;
  g.SetDrawColor(kLightCyan);
  DrawValueLine(g, f, ox, 0.0, ox + reach * std::cos(k.tangentAngle), reach * std::sin(k.tangentAngle));
  DrawValueLine(g, f, ox, 0.0, ox + reach * std::cos(k.bisectorAngle), reach * std::sin(k.bisectorAngle));
  const int cx = Round(ScreenXOf(f, ox)), cy = Round(ScreenYOf(f, 0.0));
  // The arc runs from the eps' axis up to the tangent: right of and above its centre.
  if (f.left < cx && cx + kArcRadius < f.right && f.top < cy - kArcRadius && cy < f.bottom) {
    // The device takes whole degrees, counted from the right-hand direction towards the top: a
    // tangent angle of 0.7854 radians becomes an arc from 0 to 45.
    g.SetDrawColor(kLightBlue);
    g.DrawArc(cx, cy, 0, static_cast<int>(std::lround(k.tangentAngle * 180.0 / std::numbers::pi)), kArcRadius,
              kArcRadius);
  }
  if (exercise) return;  // the point is the exercise's answer
  g.SetDrawColor(kBrown);
  DrawValueLine(g, f, k.point.epsReal, k.point.epsImag, k.point.epsReal, 0.0);
  // The horizontal projection ends above the construction's origin, not at eps' = 0, so its length
  // is eps' minus eps_inf.
  DrawValueLine(g, f, k.point.epsReal, k.point.epsImag, ox, k.point.epsImag);
  const int px = Round(ScreenXOf(f, k.point.epsReal)), py = Round(ScreenYOf(f, k.point.epsImag));
  // The cross is built from pixel offsets, so it stays 9 by 9 pixels at every zoom.
  g.SetDrawColor(kWhite);
  g.DrawLine(px - 4, py - 4, px + 4, py + 4);
  g.DrawLine(px - 4, py + 4, px + 4, py - 4);
}

// Dark lines across the frame through the cursor, a white cross over them.
void DrawCrossHair(GraphicsDevice& g, const PlotFrame& f, int x, int y, bool across) {
  // Called twice by DrawPlane, with `across` for the dark lines under the curves and without it
  // for the white cross above them. A cursor left or right of the frame draws nothing in either
  // call.
  if (x <= f.left || x >= f.right) return;
  if (across) {
    g.SetDrawColor(kDarkGrey);
    g.DrawLine(x, f.top + 1, x, f.bottom - 1);
    if (y > f.top && y < f.bottom) g.DrawLine(f.left + 1, y, f.right - 1, y);
    return;
  }
  g.SetDrawColor(kWhite);
  if (y > f.top && y < f.bottom) {
    // The arms stop one pixel inside the frame: a cursor 2 pixels from the left edge has its left
    // arm cut to a single pixel.
    g.DrawLine(std::max(x - kCrossHalf, f.left + 1), y, std::min(x + kCrossHalf, f.right - 1), y);
    g.DrawLine(x, std::max(y - kCrossHalf, f.top + 1), x, std::min(y + kCrossHalf, f.bottom - 1));
  } else {
    // A cursor above or below the frame has no place for a cross; the white vertical line still
    // shows its eps'.
    g.DrawLine(x, f.top + 1, x, f.bottom - 1);
  }
}

// Layers from bottom to top: scales and zero lines, dark cursor lines, construction, model,
// measured curve, frequency labels, white cross. Moving a step changes what hides what.
void DrawPlane(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state,
               const std::optional<OmegaTauConstruction>& construction) {
  const PlotFrame f = PlaneFrame(scene, state);
  const PlaneSeries series(scene, f);
  const int cx = series.ScreenX(state.cursorReal), cy = series.ScreenY(state.cursorImag);
  DrawFrameAndScales(g, f, kRealTitle, kImagTitle, true);
  DrawCrossHair(g, f, cx, cy, true);
  if (construction) DrawConstruction(g, f, *construction, scene.exercise);
  DrawModel(g, scene, state, f, [](double, const ModelPoint& m) { return std::pair{m.epsReal, m.epsImag}; });
  // The measured curve as the read-out and the construction follow it: smooth between the rows.
  const int samples = std::clamp(kSmoothSamples / std::max(scene.curve.segments(), 1), 1, 8);
  std::vector<std::pair<double, double>> line, points;
  line.reserve(static_cast<std::size_t>(scene.curve.segments() * samples) + 1);
  for (int s = 0; s < scene.curve.segments(); ++s) {
    // Stops before the segment's end, because the next segment starts there. With 8 samples the
    // positions are 0, 0.125 and so on to 0.875.
    for (int k = 0; k < samples; ++k) {
      double x = 0.0, y = 0.0;
      scene.curve.PointAt(s, static_cast<double>(k) / samples, x, y);
      line.emplace_back(x, y);
    }
  }
  points.reserve(scene.curve.size());
  for (const CurveRow& row : scene.curve) points.emplace_back(row.epsReal, row.epsImag);
  // The last segment's end has no successor to supply it, so it is added here: 19 segments of 8
  // samples give 152 points, and this makes 153.
  if (!points.empty()) line.push_back(points.back());
  g.SetDrawColor(diagram_layout::kMeasuredColour);
  DrawPointSeries(g, f, line, false);
  // The rows get a pass of their own, since the samples of the smooth line are not measurements
  // and must not carry markers.
  DrawPointSeries(g, f, points, points.size() <= static_cast<std::size_t>(kMarkedRowsMost), false);
  g.SetDrawColor(kLightGrey);
  g.SetTextAlignment(kLeft, kTop);
  // The labels are placed for the same scene and state as `f`, so their pixel positions fit the
  // frame just drawn.
  for (const FrequencyLabel& label : PlaceFrequencyLabels(scene, state)) g.DrawText(label.x, label.y, label.text);
  DrawCrossHair(g, f, cx, cy, false);
}

// A value of the rows and of the model over log f in one frame, and the
// cursor's frequency as a white line.
template <typename RowValue, typename ModelValue>
void DrawOverLogF(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state, const PlotFrame& f,
                  std::string_view xTitle, std::string_view yTitle, double cursorF, RowValue rowValue,
                  ModelValue modelValue) {
  DrawFrameAndScales(g, f, xTitle, yTitle, false);
  std::vector<std::pair<double, double>> points;
  points.reserve(scene.curve.size());
  for (const CurveRow& row : scene.curve) {
    // A row without a positive frequency has no place on the scale.
    if (row.f > 0.0) points.emplace_back(std::log10(row.f), rowValue(row));
  }
  // The frequency is recovered from logF for `modelValue`, because the conductivity depends on it
  // and not just on eps''. The model is drawn before the rows, so measured points stay visible
  // where both coincide.
  DrawModel(g, scene, state, f, [&](double logF, const ModelPoint& m) {
    return std::pair{logF, modelValue(std::pow(10.0, logF), m)};
  });
  DrawMeasured(g, f, points);
  // A frequency that is zero, negative or not finite has no logarithm to place the line at; the
  // view is then drawn without it.
  if (cursorF > 0.0 && std::isfinite(cursorF)) {
    g.SetDrawColor(kWhite);
    DrawValueLine(g, f, std::log10(cursorF), f.values.yBottom, std::log10(cursorF), f.values.yTop);
  }
}

// The decimal logarithm, -9 for 1e-9 S/m. Zero or negative conductivity gives NaN, where a plain
// logarithm of zero would give minus infinity, so a missing value has one form for the rows and
// the model.
double LogConductivity(double f, double epsImag) {
  const double sigma = ConductivityReal(f, epsImag);
  return sigma > 0.0 ? std::log10(sigma) : std::nan("");
}

// Shows eps' and eps'' in two frames with the cursor's line in both. The log f title and the loss
// peak belong to the eps'' frame alone, which is why that frame is kept in `f`.
void DrawFrequencyView(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state, double cursorF) {
  DrawOverLogF(
      g, scene, state, OverLogFFrame(scene.realOverLogF, state), {}, kRealTitle, cursorF,
      [](const CurveRow& r) { return r.epsReal; }, [](double, const ModelPoint& m) { return m.epsReal; });
  const PlotFrame f = OverLogFFrame(scene.imagOverLogF, state);
  DrawOverLogF(
      g, scene, state, f, kLogFTitle, kImagTitle, cursorF, [](const CurveRow& r) { return r.epsImag; },
      [](double, const ModelPoint& m) { return m.epsImag; });
  const auto peak = LossPeakFrequency(scene.curve);
  if (!peak) return;
  g.SetDrawColor(kYellow);
  DrawValueLine(g, f, std::log10(*peak), f.values.yBottom, std::log10(*peak), f.values.yTop);
  const double peakX = ScreenXOf(f, std::log10(*peak));
  // When the view is zoomed away from the peak its line is cut off, and a label would then point
  // at nothing. Written as a negation, the test also rejects a position that is NaN.
  if (!(f.left < peakX && peakX < f.right)) return;
  const int x = Round(peakX);
  const std::string text = "f max = " + FrequencyText(*peak, 3);
  const int width = kCharWidth * static_cast<int>(text.size());
  g.SetTextAlignment(kLeft, kTop);
  // Right of the line if the text fits, else left of it. With 16 characters (128 pixels), the line
  // at 300 and the frame's edge at 420, 300 + 128 + 8 is too far, so the text starts at 168 and
  // ends 4 pixels before the line.
  g.DrawText(x + width + 8 < f.right ? x + 4 : x - 4 - width, f.top + 4, text);
}

// M" depends on both eps' and eps'', so each row and each model sample is converted from its
// complex value; the model's parameters are those of the other views.
void DrawModulusView(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state, double cursorF) {
  DrawOverLogF(
      g, scene, state, OverLogFFrame(scene.modulusOverLogF, state), kLogFTitle, kModulusTitle, cursorF,
      [](const CurveRow& r) { return ModulusImag(r.epsReal, r.epsImag); },
      [](double, const ModelPoint& m) { return ModulusImag(m.epsReal, m.epsImag); });
}

// Of the four views this is the one whose model value needs the frequency argument, which the
// other callbacks leave unnamed.
void DrawConductivityView(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state, double cursorF) {
  DrawOverLogF(
      g, scene, state, OverLogFFrame(scene.conductivityOverLogF, state), kLogFTitle, kConductivityTitle, cursorF,
      [](const CurveRow& r) { return LogConductivity(r.f, r.epsImag); },
      [](double f, const ModelPoint& m) { return LogConductivity(f, m.epsImag); });
}

// `y` advances inside each call and so holds the line written last; a new line has to be inserted
// in sequence. The upper part follows the cursor, the lower part shows the stored reading, which
// is independent of where the cursor is now.
void DrawCursorPanel(GraphicsDevice& g, const CursorReadout& r, const ExploreState& state) {
  int y = kPanelTop;
  Text(g, kLightCyan, kCursorColumn, y, "Kurzor"_cp);
  Text(g, kWhite, kCursorColumn, y += kLineHeight + 2, Line("ε'  = "_cp, ReadoutNumber(r.epsReal, 3)));
  Text(g, kWhite, kCursorColumn, y += kLineHeight, Line("ε\"  = "_cp, ReadoutNumber(r.epsImag, 3)));
  Text(g, kWhite, kCursorColumn, y += kLineHeight, Line("f   = ", FrequencyText(r.f, 4)));
  Text(g, kWhite, kCursorColumn, y += kLineHeight, Line("TAU = ", ScientificText(r.tau, 3) + " s"));
  Text(g, kLightCyan, kCursorColumn, y += kLineHeight + 6, "Odečet (Enter)"_cp);
  if (!state.reading) {
    Text(g, kLightGrey, kCursorColumn, y += kLineHeight + 2, "zatím žádný"_cp);
    return;
  }
  Text(g, kYellow, kCursorColumn, y += kLineHeight + 2,
       Line("ε' = "_cp, ReadoutNumber(state.reading->epsReal, 3)) +
           Line("  ε\" = "_cp, ReadoutNumber(state.reading->epsImag, 3)));
  Text(g, kYellow, kCursorColumn, y += kLineHeight, Line("TAU = ", ScientificText(state.reading->tau, 3) + " s"));
}

std::string Degrees(double radians) {
  return ReadoutNumber(radians * 180.0 / std::numbers::pi, 1) + std::string("°"_cp);
}

// The tests go from the general to the particular: switched off, impossible to construct, hidden
// by an exercise. Being switched off is tested first, so that an absent construction is not
// reported as one that failed.
void DrawConstructionPanel(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state,
                           const std::optional<OmegaTauConstruction>& k) {
  int y = kPanelTop;
  Text(g, kLightCyan, kConstructionColumn, y, "Konstrukce (K)"_cp);
  y += kLineHeight + 2;
  if (!state.constructionShown) {
    Text(g, kLightGrey, kConstructionColumn, y, "vypnuta"_cp);
    return;
  }
  if (!k) {
    Text(g, kLightGrey, kConstructionColumn, y, "nelze sestrojit"_cp);
    return;
  }
  // DrawConstruction leaves out the point for the same reason. The two tests have to agree, or the
  // panel would give away what the picture hides.
  if (scene.exercise) {
    Text(g, kLightGrey, kConstructionColumn, y, "bod a hodnoty skryté"_cp);
    Text(g, kLightGrey, kConstructionColumn, y + kLineHeight, "(cvičení)"_cp);
    return;
  }
  // The note after the value tells whether eps_inf comes from the least-squares fit or from the
  // model, since the angles and the point depend on it.
  Text(g, kWhite, kConstructionColumn, y,
       Line("εinf      = "_cp, ReadoutNumber(k->originReal, 3)) +
           (k->start.source == ConstructionSource::LeastSquares ? std::string(" (MNČ)"_cp) : std::string(" (model)")));
  Text(g, kWhite, kConstructionColumn, y += kLineHeight, Line("tečna     = "_cp, Degrees(k->tangentAngle)));
  Text(g, kWhite, kConstructionColumn, y += kLineHeight, Line("polovina  = "_cp, Degrees(k->bisectorAngle)));
  Text(g, kWhite, kConstructionColumn, y += kLineHeight, Line("ε'  = "_cp, ReadoutNumber(k->point.epsReal, 3)));
  Text(g, kWhite, kConstructionColumn, y += kLineHeight, Line("ε\"  = "_cp, ReadoutNumber(k->point.epsImag, 3)));
  Text(g, kWhite, kConstructionColumn, y += kLineHeight, Line("f   = ", FrequencyText(k->f, 4)));
  // The point is where omega*tau = 1, so tau follows from its frequency as 1 / (2 pi f): 1591.5 Hz
  // gives about 1e-4 s.
  Text(g, kWhite, kConstructionColumn, y += kLineHeight,
       Line("TAU = ", ScientificText(1.0 / (2.0 * std::numbers::pi * k->f), 3) + " s"));
}

// A sum of terms: its terms in their colours, then the parameters about the
// chosen one (as many as the panel holds) and the rms.
void DrawSpectrumPanel(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state) {
  // Requires state.spectrum to be set; DrawModelPanel calls this after testing it.
  const LiveSpectrum& s = *state.spectrum;
  const bool focused = state.focus == ExploreFocus::Model;
  int y = kPanelTop;
  Text(g, focused ? kYellow : kLightCyan, kModelColumn, y, "Model (M)"_cp);
  // The heading has 9 characters, so starting at the tenth leaves one blank before the names of
  // the terms.
  int x = kModelColumn + 10 * kCharWidth;
  for (int k = 0; k < static_cast<int>(s.model.terms.size()); ++k) {
    const std::string name = std::to_string(k + 1) + ":" + TermShapeName(s.model.terms[static_cast<std::size_t>(k)]);
    Text(g, TermColour(k), x, y, name);
    // The name's length plus one blank: a name of 5 characters moves the next one by 48 pixels.
    x += kCharWidth * (static_cast<int>(name.size()) + 1);
  }
  y += kLineHeight + 2;
  constexpr int kShown = 5;
  const int count = static_cast<int>(s.slots.size());
  // Keeps the selected parameter in the middle until the list's ends stop it. Of 9 parameters,
  // selecting index 4 shows 2..6 and index 8 shows 4..8; with 5 or fewer the list starts at 0.
  const int first = std::clamp(s.selected - kShown / 2, 0, std::max(count - kShown, 0));
  for (int i = first; i < std::min(count, first + kShown); ++i, y += kLineHeight) {
    const ParameterSlot& slot = s.slots[static_cast<std::size_t>(i)];
    const double v = ValueOf(s.values, slot);
    // These two can span many decades, so they are written in scientific form.
    const bool logarithmic = slot.kind == ParameterKind::Tau || slot.kind == ParameterKind::Sigma;
    std::string label = ParameterLabel(slot);
    // Pads to 12 characters so that the equals signs line up; the maximum keeps a longer label
    // from being cut.
    label.resize(std::max<std::size_t>(label.size(), 12), ' ');
    const bool chosen = i == s.selected;
    // The chosen parameter is yellow while the keys act on the model and white otherwise. The rest
    // take the colour of their term's curve, or light green when they belong to no term, marked by
    // a negative index.
    const int colour = chosen ? (focused ? kYellow : kWhite) : (slot.term >= 0 ? TermColour(slot.term) : kLightGreen);
    Text(g, colour, kModelColumn, y,
         (chosen ? "> " : "  ") + label + "= " + (logarithmic ? ScientificText(v, 2) : ReadoutNumber(v, 3)));
  }
  // `y` is already one line below the last parameter, so the rms moves up when fewer than 5 are
  // listed.
  Text(g, kLightGreen, kModelColumn, y, Line("  rms         = ", ReadoutNumber(LiveSpectrumRms(scene.rows, s), 4)));
}

void DrawModelPanel(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state) {
  if (state.spectrum) {
    DrawSpectrumPanel(g, scene, state);
    return;
  }
  const bool focused = state.focus == ExploreFocus::Model;
  int y = kPanelTop;
  Text(g, focused ? kYellow : kLightCyan, kModelColumn, y, "Model (M)"_cp);
  y += kLineHeight + 2;
  const HnFitValues& m = state.model;
  // The order has to be that of HnParameter, because the loop compares the index with
  // state.selected: Alpha is 3 and so marks the fourth line.
  const std::string lines[kHnParameterCount] = {
      Line("εs   = "_cp, ReadoutNumber(m.epsStatic, 3)), Line("εinf = "_cp, ReadoutNumber(m.epsInfinity, 3)),
      Line("TAU  = ", ScientificText(m.tau, 3) + " s"), Line("alfa = ", ReadoutNumber(m.alpha, 3)),
      Line("beta = ", ReadoutNumber(m.beta, 3))};
  for (int p = 0; p < kHnParameterCount; ++p, y += kLineHeight) {
    const bool chosen = static_cast<int>(state.selected) == p;
    Text(g, chosen ? (focused ? kYellow : kWhite) : kLightGreen, kModelColumn, y, (chosen ? "> " : "  ") + lines[p]);
  }
  Text(g, kLightGreen, kModelColumn, y, Line("  rms  = ", ReadoutNumber(LiveModelRms(scene.rows, m), 4)));
}

// The first line changes with the focus, since the arrows and +/- act on the model's parameters in
// one case and on the cursor and the zoom in the other. The second line differs just in what it
// says of L, whose result an exercise keeps hidden.
void DrawKeyLine(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state) {
  g.SetDrawColor(kLightGreen);
  if (state.focus == ExploreFocus::Model) {
    g.DrawText(0, kKeyLineY, "Nahoru/Dolů parametr  Vlevo/Vpravo jemně  +/- hrubě  M kurzor  Tab bod"_cp);
  } else {
    g.DrawText(0, kKeyLineY, "Šipky, Ctrl+šipky, PgUp PgDn Home End kurzor  +/- zvětšit  Tab bod  Enter odečet"_cp);
  }
  g.DrawText(0, kKeyLineY + kLineHeight,
             scene.exercise ? "M model  K konstrukce  R z odečtu  L skryto (cvičení)  V pohled  Esc konec"_cp
                            : "M model  K konstrukce  R z odečtu  L nejm. čtverce  V pohled  Esc konec"_cp);
}

}  // namespace

// Works greedily on a map of occupied pixels: all markers are entered first, then each label takes
// the first free position of four. Earlier rows therefore win over later ones, and a row with no
// free position gets no label.
std::vector<FrequencyLabel> PlaceFrequencyLabels(const ExploreScene& scene, const ExploreState& state) {
  const PlotFrame f = PlaneFrame(scene, state);
  // What is taken, pixel by pixel inside the frame: the markers, then each label placed.
  const int width = f.right - f.left + 1, height = f.bottom - f.top + 1;
  // One byte per pixel, row after row, edges included. In a frame with left 50, right 350 and top
  // 20 a row has 301 bytes, and pixel (53, 22) is at 2 * 301 + 3 = 605.
  std::vector<std::uint8_t> taken(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const auto inside = [&](int x, int y) { return f.left < x && x < f.right && f.top < y && y < f.bottom; };
  // Cuts the box at the frame, because a marker near the edge may reach over it.
  const auto mark = [&](const Box& b) {
    for (int y = std::max(b.y1, f.top); y <= std::min(b.y2, f.bottom); ++y) {
      for (int x = std::max(b.x1, f.left); x <= std::min(b.x2, f.right); ++x) {
        taken[static_cast<std::size_t>((y - f.top) * width + (x - f.left))] = 1;
      }
    }
  };
  // Does not cut the box as `mark` does: a box outside the frame would index wrong or missing
  // bytes, so callers test the edges first.
  const auto free = [&](const Box& b) {
    for (int y = b.y1; y <= b.y2; ++y) {
      for (int x = b.x1; x <= b.x2; ++x) {
        if (taken[static_cast<std::size_t>((y - f.top) * width + (x - f.left))] != 0) return false;
      }
    }
    return true;
  };
  int lastX = 0, lastY = 0;
  bool any = false;
  // A separate pass, so that a label cannot cover the marker of a row that comes later. Each
  // marker blocks 5 by 5 pixels; a row on the same pixel as the one before is skipped as it would
  // add nothing.
  for (const CurveRow& row : scene.curve) {
    const int x = PixelX(f, row.epsReal), y = PixelY(f, row.epsImag);
    if (!inside(x, y) || (any && x == lastX && y == lastY)) continue;
    mark({x - 2, y - 2, x + 2, y + 2});
    any = true;
    lastX = x;
    lastY = y;
  }
  // Rows in the order of the curve; of rows crowding one place only the first is tried.
  std::vector<FrequencyLabel> labels;
  any = false;
  for (std::size_t i = 0; i < scene.curve.size(); ++i) {
    const CurveRow& row = scene.curve[i];
    const int x = PixelX(f, row.epsReal), y = PixelY(f, row.epsImag);
    if (!inside(x, y)) continue;
    // The distance is the sum of the horizontal and vertical steps, measured from the last row
    // tried. That row counts even if its label found no place, so its close neighbours are not
    // tried instead.
    if (any && std::abs(x - lastX) + std::abs(y - lastY) < kLabelSpacing) continue;
    any = true;
    lastX = x;
    lastY = y;
    std::string text = FrequencyText(row.f, 2);
    const int w = kCharWidth * static_cast<int>(text.size());
    // In order of preference: right above, right below, left above, left below. On the left the
    // text's width is subtracted, so that it ends before the marker.
    const int tries[4][2] = {{x + kLabelGap, y - kLabelGap - kCharHeight},
                             {x + kLabelGap, y + kLabelGap},
                             {x - kLabelGap - w, y - kLabelGap - kCharHeight},
                             {x - kLabelGap - w, y + kLabelGap}};
    for (const auto& at : tries) {
      // The text with a margin of one pixel on every side: 6 characters fill 48 by 8 pixels and
      // need a box of 50 by 10.
      const Box box{at[0] - 1, at[1] - 1, at[0] + w, at[1] + kCharHeight};
      // Has to come before `free`, which reads the map without checking the box against the frame.
      if (box.x1 <= f.left || box.x2 >= f.right || box.y1 <= f.top || box.y2 >= f.bottom) continue;
      if (!free(box)) continue;
      mark(box);
      // The text is moved away here, so the loop must end with this label; that also limits a row
      // to one.
      labels.push_back({static_cast<int>(i), std::move(text), at[0], at[1]});
      break;
    }
  }
  return labels;
}

void DrawExplore(GraphicsDevice& g, const ExploreScene& scene, const ExploreState& state) {
  g.ClearViewport();
  g.SetLineMode(LineMode::Copy);
  DrawTitle(g, scene);
  // Computed before the view is chosen, because the views over log f need the read-out's frequency
  // for their line and the panels show the same values in every view.
  const CursorReadout readout = ReadCursor(scene, state);
  const auto construction = ShownConstruction(scene, state);
  // There is no default case: a view added to ExploreView needs its own line here, or the panels
  // appear without a picture.
  switch (state.view) {
    case ExploreView::Plane: DrawPlane(g, scene, state, construction); break;
    case ExploreView::Frequency: DrawFrequencyView(g, scene, state, readout.f); break;
    case ExploreView::Modulus: DrawModulusView(g, scene, state, readout.f); break;
    case ExploreView::Conductivity: DrawConductivityView(g, scene, state, readout.f); break;
  }
  // Set again after the view, which may leave another font or alignment behind; the panels'
  // columns assume 8-pixel characters placed by their top left corner.
  g.SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, 1);
  g.SetTextAlignment(kLeft, kTop);
  DrawCursorPanel(g, readout, state);
  DrawConstructionPanel(g, scene, state, construction);
  DrawModelPanel(g, scene, state);
  if (!state.message.empty()) Text(g, kYellow, kCursorColumn, kMessageY, state.message);
  DrawKeyLine(g, scene, state);
}

}  // namespace kvt
