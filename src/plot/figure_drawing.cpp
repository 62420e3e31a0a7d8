/*
 * Draws a whole Figure onto a cairo context: background, title, panels, then the colour scale.
 * DrawFigure first has PlaceFigurePanels settle each panel's ranges and box, because the left
 * margin depends on the width of the numbers; DrawPanel then turns them into two Mappings, which
 * the grid, series, ticks and legend share. Colour, line width, dashes, font and path live in the
 * cairo context, so what one helper leaves set reaches the next. Page y grows downward, and
 * lengths are in the figure's points.
 */
#include "plot/figure_drawing.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kvt {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kTitleSize = 11.0, kLabelSize = 10.0, kTickSize = 8.5, kLegendSize = 8.5;
constexpr double kMajorTick = 4.0, kMinorTick = 2.2;
constexpr double kMarkerRadius = 3.0;
constexpr std::uint32_t kGridColour = 0xE6E6E6, kFrameColour = 0x000000, kReferenceColour = 0x808080;

void SetColour(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// At the end of the process cairo's font caches and fontconfig's are given
// back, so that a leak checker sees only what the program itself kept.
struct FontCaches {
  // cairo goes first, since its cached fonts may still hold fontconfig objects that FcFini takes
  // away.
  ~FontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

void SelectFont(cairo_t* cr, double size, bool bold = false) {
  // Made at the first choice of a font, so the clean-up at exit happens only in a process that
  // drew or measured text.
  static FontCaches caches;
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The advance, not the inked width, so spaces at the ends count too. The font must be selected
  // before the call.
  return extents.x_advance;
}

// Text with its anchor at (x, y): `across` 0 left, 0.5 centred, 1 right;
// `up` 0 baseline, 0.5 centred on the digits' height, 1 hanging from y.
void ShowText(cairo_t* cr, const std::string& text, double x, double y, double across, double up, double angle = 0.0) {
  if (text.empty()) return;
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double width = TextWidth(cr, text), capital = font.ascent * 0.72;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  // Moves along the turned axes, so the anchor rules hold for any angle: a text 30 wide with
  // `across` 1 starts 30 before the anchor and ends on it.
  cairo_move_to(cr, -across * width, up * capital);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

// One axis mapped onto a stretch of the page.
struct Mapping {
  PlotRange range;
  PlotScale scale = PlotScale::Linear;
  // The y mapping passes the bottom edge as `from` and the top as `to`, which turns the page's
  // downward y around.
  double from = 0, to = 1;  // page coordinates of range.low and range.high
  double Unit(double v) const { return scale == PlotScale::Logarithmic ? std::log10(v) : v; }
  // Ask this before mapping a value: the logarithm of 0 or less gives no page position.
  bool Valid(double v) const { return std::isfinite(v) && (scale == PlotScale::Linear || v > 0.0); }
  double operator()(double v) const {
    const double a = Unit(range.low), b = Unit(range.high);
    // Linear 0 to 10 on a page stretch from 200 to 100 puts 5 at 150; logarithmic 1 to 100 puts 10
    // there. The ends of the range must differ, or this divides by zero.
    return from + (Unit(v) - a) / (b - a) * (to - from);
  }
};

std::vector<double> Values(const FigurePanel& panel, bool x) {
  std::vector<double> values;
  for (const FigureSeries& s : panel.series) {
    const std::vector<double>& v = x ? s.x : s.y;
    values.insert(values.end(), v.begin(), v.end());
    if (!x) {
      for (std::size_t i = 0; i < s.yError.size() && i < s.y.size(); ++i) {
        // The upper ends of error bars count as data, so RangeOf takes them into account; lower
        // ends do not, and DrawSeries clamps those that fall outside the panel.
        if (s.yError[i] > 0.0) values.push_back(s.y[i] + s.yError[i]);
      }
    }
  }
  return values;
}

// The x range common to every panel when they share the axis.
PlotRange SharedXRange(const Figure& figure) {
  std::vector<double> all;
  for (const FigurePanel& p : figure.panels) {
    const std::vector<double> v = Values(p, true);
    all.insert(all.end(), v.begin(), v.end());
  }
  // Scale and fixed ends come from the first panel alone. There must be one, which
  // PlaceFigurePanels checks before the call.
  return RangeOf(all, figure.panels.front().x);
}

// Widens one of two linear ranges so that a unit is as long on both.
void MakeEqualAspect(PlotRange& x, PlotRange& y, const Box& box) {
  // Data units per point of page; the axis with fewer is widened to match. In a box 400 by 200, x
  // 0 to 10 and y 0 to 1 give 0.025 and 0.005, so y grows to 0 to 5; with y 0 to 10 it is x that
  // grows, to −5 to 15.
  const double perX = (x.high - x.low) / box.Width(), perY = (y.high - y.low) / box.Height();
  if (perX > perY) {
    // Upward from the lower end: the loss starts at 0 there, and the room goes above the arc.
    y.high = y.low + perX * box.Height();
  } else {
    const double half = perY * box.Width() / 2.0, centre = (x.low + x.high) / 2.0;
    x = {centre - half, centre + half};
  }
}

void MarkerPath(cairo_t* cr, MarkerShape shape, double x, double y, double r) {
  switch (shape) {
    case MarkerShape::None: return;
    case MarkerShape::Circle:
      // Without a fresh subpath cairo_arc would draw a line from the current point to the circle,
      // such as the point ShowText leaves behind a legend name.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, r, 0.0, 2.0 * M_PI);
      return;
    case MarkerShape::Square: cairo_rectangle(cr, x - 0.9 * r, y - 0.9 * r, 1.8 * r, 1.8 * r); return;
    case MarkerShape::TriangleUp:
    case MarkerShape::TriangleDown: {
      const double s = shape == MarkerShape::TriangleUp ? 1.0 : -1.0;
      cairo_move_to(cr, x, y - s * 1.2 * r);
      cairo_line_to(cr, x + 1.05 * r, y + s * 0.65 * r);
      cairo_line_to(cr, x - 1.05 * r, y + s * 0.65 * r);
      cairo_close_path(cr);
      return;
    }
    case MarkerShape::Diamond:
      cairo_move_to(cr, x, y - 1.2 * r);
      cairo_line_to(cr, x + 1.0 * r, y);
      cairo_line_to(cr, x, y + 1.2 * r);
      cairo_line_to(cr, x - 1.0 * r, y);
      cairo_close_path(cr);
      return;
    case MarkerShape::Cross:
      cairo_move_to(cr, x - r, y - r);
      cairo_line_to(cr, x + r, y + r);
      cairo_move_to(cr, x - r, y + r);
      cairo_line_to(cr, x + r, y - r);
      return;
  }
}

void DrawMarker(cairo_t* cr, const SeriesStyle& style, double x, double y) {
  if (style.marker == MarkerShape::None) return;
  MarkerPath(cr, style.marker, x, y, kMarkerRadius);
  cairo_set_line_width(cr, 0.9);
  if (style.marker == MarkerShape::Cross) {
    SetColour(cr, style.colour);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    return;
  }
  // An outline marker is filled white, not left open, so that the line and error bar under it do
  // not show through. The path is kept for the outline.
  SetColour(cr, style.filled ? style.colour : 0xFFFFFF);
  cairo_fill_preserve(cr);
  SetColour(cr, style.colour);
  cairo_stroke(cr);
}

void SetLine(cairo_t* cr, const SeriesStyle& style) {
  SetColour(cr, style.colour);
  cairo_set_line_width(cr, style.lineWidth);
  if (style.dashed) {
    const double dashes[] = {5.0, 3.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0.0);
  }
}

void DrawSeries(cairo_t* cr, const FigureSeries& s, const Mapping& mx, const Mapping& my, const Box& box) {
  const std::size_t n = std::min(s.x.size(), s.y.size());
  if (s.style.lineWidth > 0.0) {
    SetLine(cr, s.style);
    // Whether the pen is on the page. A point that cannot be mapped lifts it: with the third of
    // five points not finite, the line joins 1 to 2 and 4 to 5 and leaves a gap.
    bool down = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!mx.Valid(s.x[i]) || !my.Valid(s.y[i])) {
        down = false;
        continue;
      }
      // Far outside the panel a point is only a direction: keep cairo's numbers small.
      const double px = std::clamp(mx(s.x[i]), box.left - 1e4, box.right + 1e4),
                   py = std::clamp(my(s.y[i]), box.top - 1e4, box.bottom + 1e4);
      if (down) {
        cairo_line_to(cr, px, py);
      } else {
        cairo_move_to(cr, px, py);
      }
      down = true;
    }
    cairo_stroke(cr);
    // Otherwise the error bars and marker outlines would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0.0);
  }
  // Error bars under the markers.
  SetColour(cr, s.style.colour);
  cairo_set_line_width(cr, 0.8);
  for (std::size_t i = 0; i < n && i < s.yError.size(); ++i) {
    if (!(s.yError[i] > 0.0) || !mx.Valid(s.x[i]) || !my.Valid(s.y[i])) continue;
    const double px = mx(s.x[i]);
    const double upper = my(s.y[i] + s.yError[i]);
    const double lowValue = s.y[i] - s.yError[i];
    // On a logarithmic axis the lower end may be 0 or less: the bar then runs off the bottom of
    // the panel.
    const double lower = my.Valid(lowValue) ? my(lowValue) : box.bottom + 10.0;
    cairo_move_to(cr, px, std::clamp(lower, box.top - 10.0, box.bottom + 10.0));
    cairo_line_to(cr, px, std::clamp(upper, box.top - 10.0, box.bottom + 10.0));
    for (double end : {lower, upper}) {
      // No cap where the bar leaves the panel, so a cut bar does not look finished.
      if (end < box.top || end > box.bottom) continue;
      cairo_move_to(cr, px - 2.5, end);
      cairo_line_to(cr, px + 2.5, end);
    }
    cairo_stroke(cr);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (mx.Valid(s.x[i]) && my.Valid(s.y[i])) DrawMarker(cr, s.style, mx(s.x[i]), my(s.y[i]));
  }
}

void DrawLegend(cairo_t* cr, const FigurePanel& panel, const Mapping& mx, const Mapping& my, const Box& box) {
  std::vector<const FigureSeries*> entries;
  for (const FigureSeries& s : panel.series) {
    if (!s.name.empty()) entries.push_back(&s);
  }
  if (entries.empty() || !panel.legend) return;
  SelectFont(cr, kLegendSize);
  constexpr double kSample = 20.0, kPad = 5.0, kRow = 11.5;
  double widest = 0.0;
  for (const FigureSeries* s : entries) widest = std::max(widest, TextWidth(cr, s->name));
  const double width = kPad + kSample + 4.0 + widest + kPad,
               height = kPad + kRow * static_cast<double>(entries.size()) + kPad - 2.0;
  // The corner that hides the fewest points.
  const std::array<Box, 4> corners = {
      Box{box.right - 6 - width, box.top + 6, box.right - 6, box.top + 6 + height},
      Box{box.left + 6, box.top + 6, box.left + 6 + width, box.top + 6 + height},
      Box{box.right - 6 - width, box.bottom - 6 - height, box.right - 6, box.bottom - 6},
      Box{box.left + 6, box.bottom - 6 - height, box.left + 6 + width, box.bottom - 6},
  };
  std::size_t best = 0, fewest = std::numeric_limits<std::size_t>::max();
  for (std::size_t c = 0; c < corners.size(); ++c) {
    std::size_t hidden = 0;
    for (const FigureSeries& s : panel.series) {
      for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!mx.Valid(s.x[i]) || !my.Valid(s.y[i])) continue;
        const double px = mx(s.x[i]), py = my(s.y[i]);
        const Box& k = corners[c];
        // The box is taken 3 wider on each side, a marker's radius, so a marker that only touches
        // it counts as hidden.
        if (px >= k.left - 3 && px <= k.right + 3 && py >= k.top - 3 && py <= k.bottom + 3) ++hidden;
      }
    }
    // Strictly fewer, so on a tie the earlier corner wins: upper right, upper left, lower right,
    // lower left.
    if (hidden < fewest) best = c, fewest = hidden;
  }
  const Box& at = corners[best];
  cairo_rectangle(cr, at.left, at.top, at.Width(), at.Height());
  SetColour(cr, 0xFFFFFF, 0.9);
  cairo_fill_preserve(cr);
  SetColour(cr, 0xBBBBBB);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  double y = at.top + kPad + kRow / 2.0 - 1.0;
  for (const FigureSeries* s : entries) {
    const double x = at.left + kPad;
    if (s->style.lineWidth > 0.0) {
      SetLine(cr, s->style);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + kSample, y);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0.0);
    }
    if (!s->yError.empty() && s->style.marker != MarkerShape::None) {
      SetColour(cr, s->style.colour);
      cairo_set_line_width(cr, 0.8);
      cairo_move_to(cr, x + kSample / 2.0, y - 4.5);
      cairo_line_to(cr, x + kSample / 2.0, y + 4.5);
      cairo_stroke(cr);
    }
    DrawMarker(cr, s->style, x + kSample / 2.0, y);
    SetColour(cr, kFrameColour);
    SelectFont(cr, kLegendSize);
    ShowText(cr, s->name, x + kSample + 4.0, y, 0.0, 0.5);
    y += kRow;
  }
}

double WidestLabel(cairo_t* cr, const std::vector<PlotTick>& ticks) {
  SelectFont(cr, kTickSize);
  double widest = 0.0;
  for (const PlotTick& t : ticks) widest = std::max(widest, TextWidth(cr, t.label));
  return widest;
}

void DrawPanel(cairo_t* cr, const FigurePanel& panel, const PanelPlacement& place) {
  const Box box{place.left, place.top, place.right, place.bottom};
  const PlotRange xRange = place.x, yRange = place.y;
  const bool xNumbers = place.xNumbers;
  const double yLabelX = place.yLabelX;
  const Mapping mx{xRange, panel.x.scale, box.left, box.right};
  const Mapping my{yRange, panel.y.scale, box.bottom, box.top};
  // One labelled tick per 32 points of height, within 4 to 7: a box 150 high asks for 4, one 400
  // high for 7.
  const int wantedY = std::clamp(static_cast<int>(box.Height() / 32.0), 4, 7);
  const int wantedX = std::clamp(static_cast<int>(box.Width() / 70.0), 3, 8);
  const std::vector<PlotTick> xTicks = PlotTicks(xRange, panel.x.scale, wantedX);
  const std::vector<PlotTick> yTicks = PlotTicks(yRange, panel.y.scale, wantedY);

  // Grid at the labelled ticks, then the reference line.
  SetColour(cr, kGridColour);
  cairo_set_line_width(cr, 0.5);
  for (const PlotTick& t : xTicks) {
    if (t.label.empty()) continue;
    cairo_move_to(cr, mx(t.value), box.top);
    cairo_line_to(cr, mx(t.value), box.bottom);
  }
  for (const PlotTick& t : yTicks) {
    if (t.label.empty()) continue;
    cairo_move_to(cr, box.left, my(t.value));
    cairo_line_to(cr, box.right, my(t.value));
  }
  cairo_stroke(cr);
  if (panel.referenceY && my.Valid(*panel.referenceY)) {
    SetColour(cr, kReferenceColour);
    cairo_set_line_width(cr, 0.7);
    cairo_move_to(cr, box.left, my(*panel.referenceY));
    cairo_line_to(cr, box.right, my(*panel.referenceY));
    cairo_stroke(cr);
  }

  // The series inside the frame only: a curve that leaves the panel is cut at its edge.
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
  cairo_clip(cr);
  for (const FigureSeries& s : panel.series) DrawSeries(cr, s, mx, my, box);
  // Lifts the clip; ticks and numbers lie outside the frame and would vanish under it.
  cairo_restore(cr);

  // Frame, ticks outward, numbers.
  SetColour(cr, kFrameColour);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.6);
  SelectFont(cr, kTickSize);
  for (const PlotTick& t : xTicks) {
    const double x = mx(t.value), length = t.label.empty() ? kMinorTick : kMajorTick;
    cairo_move_to(cr, x, box.bottom);
    cairo_line_to(cr, x, box.bottom + length);
    cairo_stroke(cr);
    if (xNumbers) ShowText(cr, t.label, x, box.bottom + kMajorTick + 3.0, 0.5, 1.0);
  }
  for (const PlotTick& t : yTicks) {
    const double y = my(t.value), length = t.label.empty() ? kMinorTick : kMajorTick;
    cairo_move_to(cr, box.left, y);
    cairo_line_to(cr, box.left - length, y);
    cairo_stroke(cr);
    ShowText(cr, t.label, box.left - kMajorTick - 3.0, y, 1.0, 0.5);
  }
  SelectFont(cr, kLabelSize);
  // Turned a quarter to read upward; `up` 1 then places the letters to the right of yLabelX,
  // toward the numbers.
  ShowText(cr, panel.y.label, yLabelX, (box.top + box.bottom) / 2.0, 0.5, 1.0, -M_PI / 2.0);
  if (xNumbers) ShowText(cr, panel.x.label, (box.left + box.right) / 2.0, box.bottom + 30.0, 0.5, 0.0);
  DrawLegend(cr, panel, mx, my, box);
}

void DrawColourScale(cairo_t* cr, const ColourScale& scale, const Box& box) {
  if (scale.colours.empty()) return;
  const std::size_t n = scale.colours.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Colours stack from the bottom: 4 of them in a box 200 high make strips of 50. Each strip
    // reaches 0.3 further down into the one before, so no light seam shows between them, and the
    // frame's line covers the lowest overhang.
    const double top = box.bottom - box.Height() * static_cast<double>(i + 1) / static_cast<double>(n);
    cairo_rectangle(cr, box.left, top, box.Width(), box.Height() / static_cast<double>(n) + 0.3);
    SetColour(cr, scale.colours[i]);
    cairo_fill(cr);
  }
  SetColour(cr, kFrameColour);
  cairo_set_line_width(cr, 0.6);
  cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
  cairo_stroke(cr);
  // Equal ends would make the mapping divide by zero, so a scale without a span gets a length of
  // 1.
  const PlotRange range{scale.low, scale.high > scale.low ? scale.high : scale.low + 1.0};
  const Mapping my{range, PlotScale::Linear, box.bottom, box.top};
  SelectFont(cr, kTickSize);
  for (const PlotTick& t : PlotTicks(range, PlotScale::Linear, 5)) {
    cairo_move_to(cr, box.right, my(t.value));
    cairo_line_to(cr, box.right + 3.0, my(t.value));
    cairo_stroke(cr);
    ShowText(cr, t.label, box.right + 5.0, my(t.value), 0.0, 0.5);
  }
  SelectFont(cr, kLabelSize);
  ShowText(cr, scale.label, box.left + box.Width() / 2.0, box.top - 6.0, 0.5, 0.0);
}

}  // namespace

std::vector<PanelPlacement> PlaceFigurePanels(cairo_t* cr, const Figure& figure) {
  std::vector<PanelPlacement> places;
  if (figure.panels.empty()) return places;
  const double top = figure.title.empty() ? 12.0 : 32.0;
  // The ranges first: the left margin follows the widest number.
  const PlotRange shared = SharedXRange(figure);
  double widest = 0.0;
  for (const FigurePanel& p : figure.panels) {
    PanelPlacement place;
    place.x = figure.sharedX ? shared : RangeOf(Values(p, true), p.x);
    place.y = RangeOf(Values(p, false), p.y);
    // The box heights are not known yet, so labels are measured for 7 ticks, the most DrawPanel
    // asks for. One width for all panels keeps their left edges in line.
    widest = std::max(widest, WidestLabel(cr, PlotTicks(place.y, p.y.scale, 7)));
    places.push_back(place);
  }
  // Room for the numbers, their tick and 22 more for the axis label: numbers 40 wide give left 69
  // and yLabelX 8; numbers 20 wide give the minimum 56 and yLabelX 15.
  const double left = std::max(56.0, widest + kMajorTick + 3.0 + 22.0);
  const double right = figure.width - (figure.colourScale ? 78.0 : 16.0);
  const double bottom = figure.height - 44.0;
  const double gap = figure.sharedX ? 8.0 : 46.0;
  double shares = 0.0;
  // A height below 0.05 counts as 0.05, which keeps the sum above 0. The division below must use
  // the same floor, or the panels would not fill the room.
  for (const FigurePanel& p : figure.panels) shares += std::max(p.height, 0.05);
  // An untitled figure 480 high with two panels on a shared axis has 436 - 12 - 8 = 416 to share
  // out; heights 3 and 1 get 312 and 104.
  const double room = bottom - top - gap * static_cast<double>(figure.panels.size() - 1);
  double y = top;
  for (std::size_t i = 0; i < figure.panels.size(); ++i) {
    const FigurePanel& p = figure.panels[i];
    const double h = room * std::max(p.height, 0.05) / shares;
    PanelPlacement& place = places[i];
    place.left = left;
    place.top = y;
    place.right = right;
    place.bottom = y + h;
    place.xNumbers = !figure.sharedX || i + 1 == figure.panels.size();
    place.yLabelX = left - widest - kMajorTick - 3.0 - 14.0;
    // Needs the finished box. A logarithmic axis has no fixed length per unit, so such a panel is
    // left as it is.
    if (p.equalAspect && p.x.scale == PlotScale::Linear && p.y.scale == PlotScale::Linear)
      MakeEqualAspect(place.x, place.y, Box{place.left, place.top, place.right, place.bottom});
    y += h + gap;
  }
  return places;
}

void DrawFigure(cairo_t* cr, const Figure& figure) {
  cairo_save(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  // Metric hinting would round glyph advances to device pixels, and the layout could then differ
  // between a PNG and a vector file. This must be set before any text is measured.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

  // A new image surface starts black, so the page is painted white first.
  cairo_rectangle(cr, 0, 0, figure.width, figure.height);
  SetColour(cr, 0xFFFFFF);
  cairo_fill(cr);
  if (!figure.title.empty()) {
    SetColour(cr, kFrameColour);
    SelectFont(cr, kTitleSize, true);
    ShowText(cr, figure.title, figure.width / 2.0, 20.0, 0.5, 0.0);
  }
  const std::vector<PanelPlacement> places = PlaceFigurePanels(cr, figure);
  for (std::size_t i = 0; i < places.size(); ++i) DrawPanel(cr, figure.panels[i], places[i]);
  if (figure.colourScale && !places.empty()) {
    // The scale starts 16 below the first panel's top to leave room for its label, and reaches
    // down to the last panel's bottom. It ends 26 right of the panels; the rest of the 78 kept
    // free holds the numbers.
    DrawColourScale(
        cr, *figure.colourScale,
        Box{places.front().right + 14.0, places.front().top + 16.0, places.front().right + 26.0, places.back().bottom});
  }
  cairo_restore(cr);
}

}  // namespace kvt
