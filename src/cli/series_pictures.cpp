/*
 * Draws a temperature series on an in-memory screen and saves the result as picture files. Each
 * drawing first collects the log10 range of its points, widens that into a plot frame, draws the
 * axes, and then maps every point through the same frame. Ranges and curves use the same test for
 * a positive value, because a logarithm needs one. The writer at the end draws whole screens
 * first, enlarges them and puts them on disk one after another.
 */
#include "cli/series_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

#include "cli/report_pictures.h"
#include "diagram/axis_drawing.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/quoted_text.h"
#include "platform/drawing_only_backend.h"
#include "platform/platform.h"

namespace kvt {

namespace {

constexpr int kScale = 2;
constexpr int kLeft = 80, kTop = 40, kRight = 600, kBottom = 410;
constexpr int kTitleY = 8;
constexpr int kLegendY = 458;

// Starts inverted (lo at +infinity, hi at -infinity), so the first finite value sets both ends and
// an untouched range counts as empty.
struct Range {
  double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    // An infinity or NaN would spoil the axis limits for all the other points, so it is passed
    // over.
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  bool Empty() const { return !(hi >= lo); }
};

// The value window around a range: 5 % more on each side; a unit around a single value.
void Widen(Range& r) {
  // With no points the window becomes 0 to 1, then -0.05 to 1.05 after the margin, so axes can
  // still be drawn. A single value 3 gives 2.5 to 3.5, which keeps the width above zero.
  if (r.Empty()) r = {0.0, 1.0};
  const double margin = r.hi > r.lo ? 0.05 * (r.hi - r.lo) : 0.5;
  r.lo -= margin;
  r.hi += margin;
}

// The caller declares the backend before the platform, so the backend is destroyed last; keep that
// order.
std::unique_ptr<Platform> OpenPicture(DrawingOnlyBackend& backend) {
  auto platform = std::make_unique<Platform>(backend);
  GraphicsDevice& g = platform->graphics;
  g.OpenGraphics();
  g.SetPaletteRgb(kSeriesPaper, 63, 63, 63);
  g.SetPaletteRgb(kSeriesInk, 0, 0, 0);
  g.SetPaletteRgb(kSeriesLeftOut, 40, 40, 40);
  g.SetPaletteRgb(kSeriesArrheniusLine, 0, 40, 0);
  // From blue through cyan and green-yellow to red.
  for (int k = kSeriesColdest; k <= kSeriesHottest; ++k) {
    const double s = static_cast<double>(k - kSeriesColdest) / (kSeriesHottest - kSeriesColdest);
    // Clamps to 0..1 and scales to at most 52, below the paper's 63. The coldest entry (s = 0)
    // comes out as 0, 0, 52 and the hottest (s = 1) as 52, 0, 0.
    const auto c = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 52.0)); };
    g.SetPaletteRgb(k, c(2.0 * s - 0.6), c(1.0 - std::fabs(2.0 * s - 1.0) * 1.1), c(1.2 - 2.0 * s));
  }
  g.SetBackgroundColor(kSeriesPaper);
  g.ClearViewport();
  return platform;
}

// The ranges come by value, so the widening stays in here.
PlotFrame FrameFor(Range x, Range y) {
  Widen(x);
  Widen(y);
  PlotFrame frame;
  frame.values = {x.lo, x.hi, y.lo, y.hi};
  frame.left = kLeft;
  frame.top = kTop;
  frame.right = kRight;
  frame.bottom = kBottom;
  return frame;
}

// Strict on all four sides: a point on the border itself is outside, so curves do not paint over
// the frame.
bool Inside(const PlotFrame& f, int x, int y) { return f.left < x && x < f.right && f.top < y && y < f.bottom; }

// The y title stands above the frame's top left corner, where it has room.
void DrawFrameAndAxes(GraphicsDevice& g, const PlotFrame& frame, std::string_view xTitle, std::string_view yTitle) {
  g.SetDrawColor(kSeriesInk);
  g.DrawRectangle(frame.left, frame.top, frame.right, frame.bottom);
  // The y title is passed empty because it is drawn separately below.
  DrawAxes(g, frame, xTitle, "");
  g.SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, 1);
  g.SetTextAlignment(HorizontalAlignment::Left, VerticalAlignment::Bottom);
  g.DrawText(frame.left - 40, frame.top - 8, yTitle);
}

void DrawTitle(GraphicsDevice& g, const std::string& utf8) {
  g.SetDrawColor(kSeriesInk);
  g.SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, 1);
  g.SetTextAlignment(HorizontalAlignment::Centre, VerticalAlignment::Top);
  // Text that does not convert to code page 852 is replaced as a whole by one question mark.
  g.DrawText(Screen::Width / 2, kTitleY, Utf8ToCp852(utf8).value_or(std::string("?")));
}

void DrawLegendText(GraphicsDevice& g, int x, const std::string& utf8, int colour) {
  g.SetDrawColor(colour);
  g.SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, 1);
  g.SetTextAlignment(HorizontalAlignment::Left, VerticalAlignment::Centre);
  g.DrawText(x, kLegendY, Utf8ToCp852(utf8).value_or(std::string("?")));
}

// Takes the name from the first measurement to stand for the whole series; without measurements it
// is empty.
std::string SampleOf(const SeriesAnalysis& a) {
  return a.measurements.empty() ? std::string() : a.measurements.front().measurement.sample;
}

std::string Number(double v, const char* format = "%.3g") {
  char buffer[32];
  // snprintf cuts a long number to the buffer and still ends it with a zero.
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

}  // namespace

int TemperatureColour(double t, double tMin, double tMax) {
  const double s = tMax > tMin ? (t - tMin) / (tMax - tMin) : 0.5;
  return kSeriesColdest + static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * (kSeriesHottest - kSeriesColdest)));
}

// Needs at least one temperature, and needs them in rising order, since the first and last are
// taken as the ends of the colour scale.
Screen DrawLossPicture(const SeriesAnalysis& a) {
  DrawingOnlyBackend backend;
  auto platform = OpenPicture(backend);
  GraphicsDevice& g = platform->graphics;
  Range x, y;
  for (const SeriesTemperature& t : a.temperatures) {
    for (const MeasurementPoint& p : t.rows) {
      if (p.f > 0.0 && p.epsImag > 0.0) x.Add(std::log10(p.f)), y.Add(std::log10(p.epsImag));
    }
  }
  const PlotFrame frame = FrameFor(x, y);
  DrawFrameAndAxes(g, frame, "log f [Hz]"_cp, "log ε\""_cp);
  const double tMin = a.temperatures.front().kelvin, tMax = a.temperatures.back().kelvin;
  for (const SeriesTemperature& t : a.temperatures) {
    g.SetDrawColor(TemperatureColour(t.kelvin, tMin, tMax));
    bool penDown = false;
    int lastX = 0, lastY = 0;
    // Sorts a copy, because the analysis is const and the line must join neighbours in frequency.
    std::vector<MeasurementPoint> rows = t.rows;
    std::sort(rows.begin(), rows.end(), [](const MeasurementPoint& p, const MeasurementPoint& q) { return p.f < q.f; });
    for (const MeasurementPoint& p : rows) {
      if (!(p.f > 0.0 && p.epsImag > 0.0)) {
        // Lifting the pen leaves a gap here instead of a line bridging the unusable point.
        penDown = false;
        continue;
      }
      const int px = AxisMapX(frame, std::log10(p.f)), py = AxisMapY(frame, std::log10(p.epsImag));
      if (!Inside(frame, px, py)) {
        penDown = false;
        continue;
      }
      if (penDown) g.DrawLine(lastX, lastY, px, py);
      // Keeps a point visible even when it has a gap on both sides and no line reaches it.
      g.PutPixel(px, py, g.DrawColor());
      penDown = true;
      lastX = px, lastY = py;
    }
  }
  DrawTitle(g, "Loss of " + SampleOf(a) + " at " + std::to_string(a.temperatures.size()) + " temperatures");
  // The temperature scale under the frame.
  constexpr int kBarLeft = 200, kBarWidth = 240;
  for (int i = 0; i < kBarWidth; ++i) {
    // Dividing by 239 rather than 240 makes the last column stand for tMax itself.
    g.SetDrawColor(TemperatureColour(tMin + (tMax - tMin) * i / (kBarWidth - 1), tMin, tMax));
    g.DrawLine(kBarLeft + i, kLegendY - 4, kBarLeft + i, kLegendY + 4);
  }
  g.SetDrawColor(kSeriesInk);
  g.SetTextAlignment(HorizontalAlignment::Right, VerticalAlignment::Centre);
  g.DrawText(kBarLeft - 8, kLegendY, FormatFixed(tMin, 1) + " K");
  g.SetTextAlignment(HorizontalAlignment::Left, VerticalAlignment::Centre);
  g.DrawText(kBarLeft + kBarWidth + 8, kLegendY, FormatFixed(tMax, 1) + " K");
  // Returned by value, so the picture outlives the platform and backend that end here.
  return platform->screen();
}

Screen DrawArrheniusPicture(const SeriesAnalysis& a) {
  DrawingOnlyBackend backend;
  auto platform = OpenPicture(backend);
  GraphicsDevice& g = platform->graphics;
  const std::vector<TauPoint>& points = a.lawPoints;
  Range x, y;
  for (const TauPoint& p : points) {
    if (p.tau > 0.0) x.Add(1000.0 / p.temperature), y.Add(std::log10(p.tau));
  }
  const PlotFrame frame = FrameFor(x, y);
  DrawFrameAndAxes(g, frame, "1000/T [1/K]"_cp, "log tau [s]"_cp);
  // A point counts as fitted when either law used it. The index is that of lawPoints, and the size
  // check covers a law whose list is shorter.
  const auto used = [&](std::size_t i) {
    return (a.arrhenius && i < a.arrhenius->used.size() && a.arrhenius->used[i]) ||
           (a.vft && i < a.vft->used.size() && a.vft->used[i]);
  };
  // The laws first, the points over them.
  const auto drawLaw = [&](const auto& law, int colour) {
    g.SetDrawColor(colour);
    bool penDown = false;
    int lastX = 0, lastY = 0;
    constexpr int kSteps = 200;
    // Steps evenly in 1000/T, the plotted axis, so the 201 samples lie about 2.6 pixels apart over
    // the 520-pixel frame.
    for (int s = 0; s <= kSteps; ++s) {
      const double inverse = frame.values.xLeft + (frame.values.xRight - frame.values.xLeft) * s / kSteps;
      const double tau = law.Tau(1000.0 / inverse);
      const int px = AxisMapX(frame, inverse),
                py = std::isfinite(tau) && tau > 0.0 ? AxisMapY(frame, std::log10(tau)) : -1;
      if (!Inside(frame, px, py)) {
        penDown = false;
        continue;
      }
      if (penDown) g.DrawLine(lastX, lastY, px, py);
      penDown = true;
      lastX = px, lastY = py;
    }
  };
  if (a.arrhenius && a.arrhenius->ran) drawLaw(*a.arrhenius, kSeriesArrheniusLine);
  if (a.vft && a.vft->ran) drawLaw(*a.vft, kSeriesVftLine);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TauPoint& p = points[i];
    if (!(p.tau > 0.0)) continue;
    const int px = AxisMapX(frame, 1000.0 / p.temperature), py = AxisMapY(frame, std::log10(p.tau));
    if (!Inside(frame, px, py)) continue;
    if (used(i)) {
      g.SetDrawColor(kSeriesInk);
      if (p.tauError > 0.0) {
        // The error of log10 tau is tauError / (tau * ln 10): for tau 1e-3 and error 1e-4 it is
        // 0.1 / 2.303 = 0.043 decades.
        const double spread = p.tauError / p.tau / std::log(10.0);
        // Screen rows grow downwards, so the larger tau gives the top end. Both ends are held one
        // pixel inside the frame, so a large error cannot run across the axes.
        const int top = std::max(frame.top + 1, AxisMapY(frame, std::log10(p.tau) + spread));
        const int bottom = std::min(frame.bottom - 1, AxisMapY(frame, std::log10(p.tau) - spread));
        g.DrawLine(px, top, px, bottom);
        g.DrawLine(px - 2, top, px + 2, top);
        g.DrawLine(px - 2, bottom, px + 2, bottom);
      }
      g.DrawCircle(px, py, 3);
    } else {
      g.SetDrawColor(kSeriesLeftOut);
      g.DrawLine(px - 3, py - 3, px + 3, py + 3);
      g.DrawLine(px - 3, py + 3, px + 3, py - 3);
    }
  }
  DrawTitle(g, "Arrhenius plot of " + SampleOf(a) + ", term " + std::to_string(a.lawTerm));
  int legendX = 20;
  if (a.arrhenius && a.arrhenius->ran) {
    const std::string text = "Arrhenius Ea " + Number(a.arrhenius->energyKjPerMol.value) + " kJ/mol";
    DrawLegendText(g, legendX, text, kSeriesArrheniusLine);
    // Reckons 8 pixels a character and a gap of 24: a text of 24 characters moves the next entry
    // from 20 to 236. The size counts bytes, so the text has to stay ASCII.
    legendX += 8 * static_cast<int>(text.size()) + 24;
  }
  if (a.vft && a.vft->ran) {
    const std::string text = "VFT T0 " + Number(a.vft->t0.value, "%.1f") + " K";
    DrawLegendText(g, legendX, text, kSeriesVftLine);
    legendX += 8 * static_cast<int>(text.size()) + 24;
  }
  DrawLegendText(g, legendX, "o fitted  x left out", kSeriesInk);
  return platform->screen();
}

ScreenPicture PictureOf(const Screen& screen) {
  const ScreenPicture plain = RenderScreen(screen, false);
  ScreenPicture picture;
  picture.width = plain.width * kScale;
  picture.height = plain.height * kScale;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int py = 0; py < picture.height; ++py) {
    for (int px = 0; px < picture.width; ++px) {
      // Integer division gives each source pixel a 2 x 2 block: target (5, 3) reads source (2, 1).
      picture.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(px)] = plain.at(px / kScale, py / kScale);
    }
  }
  return picture;
}

std::vector<std::filesystem::path> WriteSeriesPictures(const SeriesAnalysis& a, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The second test also catches a path that exists but is not a folder.
  if (error || !std::filesystem::is_directory(folder)) {
    throw CommandError(EscapeForMessage(folder.string()) + ": cannot be made a folder for the pictures");
  }
  // All pictures are drawn before the first is written, so a failure while drawing leaves no file
  // behind. If the second write fails, the first file stays.
  std::vector<std::pair<std::filesystem::path, Screen>> pictures;
  pictures.emplace_back(folder / "loss.png", DrawLossPicture(a));
  if (a.lawTerm > 0) pictures.emplace_back(folder / "arrhenius.png", DrawArrheniusPicture(a));
  std::vector<std::filesystem::path> written;
  for (const auto& [file, screen] : pictures) {
    try {
      WritePictureFile(PictureOf(screen), file);
    } catch (const std::runtime_error& e) {
      throw CommandError(EscapeForMessage(file.string()) + ": cannot be written (" + e.what() + ")");
    }
    written.push_back(file);
  }
  return written;
}

}  // namespace kvt
