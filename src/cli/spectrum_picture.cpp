/*
 * Rasterises a fit and its measured rows into a pixel buffer. DrawSpectrumPicture owns one Canvas,
 * whose lines and text all end in Canvas::Set, the place where pixels are clipped to the picture.
 * Rows are filtered and sorted first, because the shared frequency axis comes from the first and
 * last of them. PanelFor then derives each panel's value range from the measured values alone, so
 * a fitted curve may leave its panel and is clamped there. Later drawing covers earlier, hence the
 * order of grid, frame, parts, whole fit and data.
 */
#include "cli/spectrum_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/fonts/fonts.h"
#include "relaxation/spectrum_curves.h"

namespace kvt {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGrid = 0xDDDDDD, kFit = 0x1040C0;
constexpr std::uint32_t kPartColours[] = {0xD04010, 0x10A040, 0xA020A0, 0xC09000, 0x008C8C, 0x806040};
constexpr int kLeft = 90, kRight = 20, kTop = 40, kGap = 50, kBottom = 50;
constexpr int kCurvePoints = 400;

struct Canvas {
  ScreenPicture picture;
  void Set(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    picture
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] =
        colour;
  }
  void Line(double x0, double y0, double x1, double y1, std::uint32_t colour, int width = 1) {
    // One step per pixel along the longer axis leaves no holes. The + 1 keeps steps above zero, so
    // a line that is a single point does not divide by zero.
    const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int s = 0; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      for (int dx = 0; dx < width; ++dx) {
        // The square brush is shifted by width / 2: width 2 covers the offsets -1 and 0, width 1
        // only the pixel itself.
        for (int dy = 0; dy < width; ++dy) Set(x + dx - width / 2, y + dy - width / 2, colour);
      }
    }
  }
  void Text(int x, int y, const std::string& text, std::uint32_t colour) {
    const BitmapFont& font = TextModeFont();
    for (std::size_t i = 0; i < text.size(); ++i) {
      for (int row = 0; row < font.height; ++row) {
        const std::uint8_t bits = font.row(static_cast<std::uint8_t>(text[i]), row);
        for (int column = 0; column < font.width; ++column) {
          if (bits & (0x80 >> column)) Set(x + static_cast<int>(i) * font.width + column, y + row, colour);
        }
      }
    }
  }
};

// One panel: a value range (log or linear) mapped onto its pixels.
struct Panel {
  int top, bottom;
  double low, high;  // of the value, or of its log10 when `logarithmic`
  bool logarithmic;
  double Y(double value) const {
    // The floor keeps log10 finite for zero and negative values.
    const double v = logarithmic ? std::log10(std::max(value, 1e-300)) : value;
    // Pixel rows count downwards, so low maps to bottom and high to top. The division relies on
    // high > low, which PanelFor ensures.
    return bottom - (v - low) / (high - low) * (bottom - top);
  }
};

// Log ranges widen to whole decades, which the grid counts on: 3 to 450 becomes 0 to 3. Linear
// ones gain 5 % at each end: 2 to 10 becomes 1.6 to 10.4. With no usable value the range starts
// out as 0 to 1.
Panel PanelFor(int top, int bottom, const std::vector<double>& values, bool logarithmic) {
  double low = 0.0, high = 0.0;
  bool any = false;
  for (double v : values) {
    if (!std::isfinite(v) || (logarithmic && !(v > 0.0))) continue;
    const double w = logarithmic ? std::log10(v) : v;
    low = any ? std::min(low, w) : w;
    high = any ? std::max(high, w) : w;
    any = true;
  }
  if (!any) low = 0.0, high = 1.0;
  if (logarithmic) {
    low = std::floor(low), high = std::ceil(high);
  } else {
    const double margin = 0.05 * (high - low);
    low -= margin, high += margin;
  }
  // Equal values leave no range: on a log panel, values all at 100 give 2 to 2, which becomes 2 to
  // 3.
  if (!(high > low)) high = low + 1.0;
  return {top, bottom, low, high, logarithmic};
}

std::string Label(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3g", value);
  return buffer;
}

}  // namespace

ScreenPicture DrawSpectrumPicture(std::span<const MeasurementPoint> rows, const SpectrumFit& fit,
                                  const std::string& title) {
  Canvas canvas;
  canvas.picture.width = kSpectrumPictureWidth;
  canvas.picture.height = kSpectrumPictureHeight;
  canvas.picture.pixels.assign(static_cast<std::size_t>(kSpectrumPictureWidth * kSpectrumPictureHeight), kWhite);
  std::vector<MeasurementPoint> sorted(rows.begin(), rows.end());
  // The negated test also drops NaN, which would break the ordering the sort relies on.
  std::erase_if(sorted, [](const MeasurementPoint& p) { return !(p.f > 0.0) || !std::isfinite(p.f); });
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  canvas.Text(kLeft, 12, title, kBlack);
  // One row spans no frequency axis, so the picture ends with its title.
  if (sorted.size() < 2) return canvas.picture;

  // Rows from 20 Hz to 300 kHz give 1 and 6, an axis from 10 Hz to 1 MHz.
  const double logLow = std::floor(std::log10(sorted.front().f)), logHigh = std::ceil(std::log10(sorted.back().f));
  const int right = kSpectrumPictureWidth - kRight;
  const auto X = [&](double f) { return kLeft + (std::log10(f) - logLow) / (logHigh - logLow) * (right - kLeft); };
  const std::vector<double> frequencies =
      LogSpacedFrequencies(std::pow(10.0, logLow), std::pow(10.0, logHigh), kCurvePoints);
  const SpectrumCurves curves = ComputeSpectrumCurves(fit.model, fit.values, frequencies);

  const int panelHeight = (kSpectrumPictureHeight - kTop - kGap - kBottom) / 2;
  std::vector<double> real, imag;
  for (const MeasurementPoint& p : sorted) {
    real.push_back(p.epsReal);
    imag.push_back(p.epsImag);
  }
  // eps' on a log scale too when it spans more than two decades (an electrode rise).
  const auto [realMin, realMax] = std::minmax_element(real.begin(), real.end());
  // The minimum is tested first, so the ratio never divides by zero. 4 to 80 is a ratio of 20 and
  // stays linear; 3 to 450 is 150 and turns logarithmic.
  const bool realLog = *realMin > 0.0 && *realMax / *realMin > 100.0;
  const Panel panels[] = {PanelFor(kTop, kTop + panelHeight, real, realLog),
                          PanelFor(kTop + panelHeight + kGap, kTop + 2 * panelHeight + kGap, imag, true)};
  const char* names[] = {"eps'", "eps''"};
  for (int which = 0; which < 2; ++which) {
    const Panel& panel = panels[which];
    // Decades across, and the value's grid down.
    for (double d = logLow; d <= logHigh + 1e-9; d += 1.0) {
      const double x = X(std::pow(10.0, d));
      canvas.Line(x, panel.top, x, panel.bottom, kGrid);
      if (which == 1) canvas.Text(static_cast<int>(x) - 12, panel.bottom + 6, "1e" + Label(d), kBlack);
    }
    // One line per decade on a log panel, whose bounds are whole numbers; otherwise four equal
    // steps, e.g. 1.6, 3.8, 6, 8.2 and 10.4.
    const int divisions = panel.logarithmic ? static_cast<int>(panel.high - panel.low) : 4;
    for (int g = 0; g <= divisions; ++g) {
      const double v = panel.low + (panel.high - panel.low) * g / std::max(divisions, 1);
      const double y = panel.bottom - static_cast<double>(g) / std::max(divisions, 1) * (panel.bottom - panel.top);
      canvas.Line(kLeft, y, right, y, kGrid);
      canvas.Text(8, static_cast<int>(y) - 8, panel.logarithmic ? "1e" + Label(v) : Label(v), kBlack);
    }
    canvas.Line(kLeft, panel.top, right, panel.top, kBlack);
    canvas.Line(kLeft, panel.bottom, right, panel.bottom, kBlack);
    canvas.Line(kLeft, panel.top, kLeft, panel.bottom, kBlack);
    canvas.Line(right, panel.top, right, panel.bottom, kBlack);
    canvas.Text(kLeft + 6, panel.top + 4, names[which], kBlack);

    // The parts, then the whole fit, then the measured rows over them.
    const auto curve = [&](const std::vector<double>& values, std::uint32_t colour, int width) {
      for (std::size_t i = 1; i < frequencies.size(); ++i) {
        const double a = values[i - 1], b = values[i];
        // A segment with an unusable end is left out, which shows as a gap in the curve.
        if (!std::isfinite(a) || !std::isfinite(b) || (panel.logarithmic && (!(a > 0.0) || !(b > 0.0)))) continue;
        const double ya = panel.Y(a), yb = panel.Y(b);
        // Both ends beyond the same edge: without this skip, clamping would draw the curve along
        // the frame.
        if (std::max(ya, yb) < panel.top || std::min(ya, yb) > panel.bottom) continue;
        canvas.Line(X(frequencies[i - 1]), std::clamp(ya, double(panel.top), double(panel.bottom)), X(frequencies[i]),
                    std::clamp(yb, double(panel.top), double(panel.bottom)), colour, width);
      }
    };
    if (fit.ran) {
      for (std::size_t p = 0; p < curves.parts.size(); ++p) {
        // Colours repeat after the sixth part. The legend uses the same index, so the two stay
        // matched.
        curve(which == 0 ? curves.parts[p].epsReal : curves.parts[p].epsImag, kPartColours[p % std::size(kPartColours)],
              1);
      }
      curve(which == 0 ? curves.epsReal : curves.epsImag, kFit, 2);
    }
    for (const MeasurementPoint& p : sorted) {
      const double v = which == 0 ? p.epsReal : p.epsImag;
      if (panel.logarithmic && !(v > 0.0)) continue;
      const int x = static_cast<int>(std::lround(X(p.f))), y = static_cast<int>(std::lround(panel.Y(v)));
      if (y < panel.top || y > panel.bottom) continue;
      for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
          if (std::abs(dx) == 2 || std::abs(dy) == 2) canvas.Set(x + dx, y + dy, kBlack);
        }
      }
    }
  }
  // The legend, under the title.
  int x = kLeft;
  const auto legend = [&](const std::string& name, std::uint32_t colour) {
    canvas.Line(x, 31, x + 20, 31, colour, 2);
    canvas.Text(x + 24, 24, name, kBlack);
    // Advances the captured x past the 20-pixel sample, the name at 8 pixels a character and a gap
    // of 16: "fit" takes 24 + 24 + 16 = 64.
    x += 24 + 8 * static_cast<int>(name.size()) + 16;
  };
  canvas.Text(x, 24, "o data", kBlack);
  x += 8 * 6 + 16;
  if (fit.ran) {
    legend("fit", kFit);
    for (std::size_t p = 0; p < curves.parts.size(); ++p)
      legend(curves.parts[p].name, kPartColours[p % std::size(kPartColours)]);
  }
  canvas.Text(kSpectrumPictureWidth / 2 - 24, kSpectrumPictureHeight - 20, "f [Hz]", kBlack);
  return canvas.picture;
}

}  // namespace kvt
