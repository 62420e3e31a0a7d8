/*
 * Chooses an axis's range from its data, places round ticks in that range and writes their labels.
 * RangeOf gives the range; PlotTicks then takes either LinearTicks or a walk over the decades. On
 * a linear axis RoundStep sets the spacing and CommonExponent one power of ten for all its labels,
 * so that they can be compared directly. An empty label is what marks a minor tick.
 */
#include "plot/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kvt {

namespace {

const char* const kSuperscriptDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
constexpr const char* kMinus = "−";  // U+2212, as typeset, not the hyphen

std::string Superscript(int n) {
  std::string out = n < 0 ? "⁻" : "";
  for (char c : std::to_string(std::abs(n))) out += kSuperscriptDigits[c - '0'];
  return out;
}

// The decimals a step needs: 0.25 -> 2, 5 -> 0.
int DecimalsFor(double step) {
  int decimals = 0;
  // The tolerance is relative to the step, since 0.1 and its like are not exact in binary; the
  // limit of 12 ends the loop for a step that never comes out whole.
  while (decimals < 12 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
                              1e-6 * step * std::pow(10.0, decimals))
    ++decimals;
  return decimals;
}

std::vector<PlotTick> LinearTicks(double low, double high, double step) {
  std::vector<PlotTick> ticks;
  const int exponent = CommonExponent(low, high);
  // Ticks are whole multiples of the step, counted by k rather than summed, so rounding errors do
  // not pile up; the small slack keeps an end that misses a multiple by rounding.
  const double first = std::ceil(low / step - 1e-9);
  for (double k = first; k * step <= high + step * 1e-9 && ticks.size() < 100; k += 1.0) {
    const double value = std::fabs(k) < 0.5 ? 0.0 : k * step;  // no "−0"
    ticks.push_back({value, TickLabel(value, step, exponent)});
  }
  return ticks;
}

}  // namespace

double RoundStep(double span, int wanted) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  wanted = std::max(wanted, 1);
  const double power = std::pow(10.0, std::floor(std::log10(span / wanted)));
  // The round step whose number of ticks comes nearest to the wish.
  double best = power;
  // A span of 10 with 6 wanted weighs 10, 5, 2 and 1 intervals: 5 is nearest, so the step is 2. On
  // a tie the smaller step stays.
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (std::fabs(span / (m * power) - wanted) < std::fabs(span / best - wanted)) best = m * power;
  }
  return best;
}

std::string DecadeLabel(int exponent) {
  if (exponent == 0) return "1";
  if (exponent == 1) return "10";
  return "10" + Superscript(exponent);
}

std::string TickLabel(double value, double step, int exponent) {
  if (value == 0.0 && exponent != 0) return "0";
  char buffer[48];
  const double scale = std::pow(10.0, exponent);
  // The sign is left off here and put back as kMinus below. 250000 with step 50000 and exponent 5
  // gives "2.5×10⁵".
  std::snprintf(buffer, sizeof buffer, "%.*f", std::min(DecimalsFor(step / scale), 9), std::fabs(value / scale));
  std::string text = buffer;
  if (exponent != 0) text += "×10" + Superscript(exponent);
  return value < 0.0 ? kMinus + text : text;
}

int CommonExponent(double low, double high) {
  const double largest = std::max(std::fabs(low), std::fabs(high));
  if (!(largest > 0.0) || !std::isfinite(largest)) return 0;
  const int magnitude = static_cast<int>(std::floor(std::log10(largest)));
  // 99999 has magnitude 4 and stays plain; 100000 has 5 and is written over 10⁵.
  return magnitude >= 5 || magnitude <= -4 ? magnitude : 0;
}

std::vector<PlotTick> PlotTicks(const PlotRange& range, PlotScale scale, int wanted) {
  const double low = std::min(range.low, range.high), high = std::max(range.low, range.high);
  if (scale == PlotScale::Linear) return LinearTicks(low, high, RoundStep(high - low, wanted));

  const double logLow = std::log10(low), logHigh = std::log10(high);
  const int firstDecade = static_cast<int>(std::ceil(logLow - 1e-9)),
            lastDecade = static_cast<int>(std::floor(logHigh + 1e-9));
  if (lastDecade - firstDecade < 1) {
    // Less than two decades in view: round steps, labelled as numbers.
    std::vector<PlotTick> ticks = LinearTicks(low, high, RoundStep(high - low, wanted));
    std::erase_if(ticks, [](const PlotTick& t) { return !(t.value > 0.0); });
    return ticks;
  }
  const int decades = lastDecade - firstDecade;
  int every = 1;
  for (int e : {1, 2, 5, 10}) {
    every = e;
    // 12 decades with 6 wanted: 12 exceeds 9, 12 / 2 = 6 does not, so every second decade gets a
    // label.
    if (decades / e <= wanted + 3) break;
  }
  std::vector<PlotTick> ticks;
  // May start below the first whole decade, so that a range from 3 still gets its minor ticks at 3
  // to 9.
  for (int d = static_cast<int>(std::floor(logLow)); d <= lastDecade; ++d) {
    const double decade = std::pow(10.0, d);
    if (d >= firstDecade) ticks.push_back({decade, d % every == 0 ? DecadeLabel(d) : std::string()});
    if (every == 1) {
      for (int m = 2; m <= 9; ++m) {
        const double v = m * decade;
        if (v >= low * (1 - 1e-9) && v <= high * (1 + 1e-9)) ticks.push_back({v, std::string()});
      }
    }
  }
  std::sort(ticks.begin(), ticks.end(), [](const PlotTick& a, const PlotTick& b) { return a.value < b.value; });
  return ticks;
}

PlotRange RangeOf(const std::vector<double>& values, const FigureAxis& axis) {
  const bool log = axis.scale == PlotScale::Logarithmic;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (double v : values) {
    if (!std::isfinite(v) || (log && !(v > 0.0))) continue;
    const double w = log ? std::log10(v) : v;
    low = std::min(low, w);
    high = std::max(high, w);
  }
  if (axis.includeZero && !log) low = std::min(low, 0.0), high = std::max(high, 0.0);
  // With no usable value low is still above high; the range becomes 0 to 1, in exponents on a
  // logarithmic axis.
  if (!(high >= low)) low = 0.0, high = 1.0;
  if (high - low < 1e-12 * std::max(1.0, std::fabs(high))) {
    // A lone 5 becomes 4.5 to 5.5; a lone value on a logarithmic axis gets half a decade to each
    // side.
    const double around = log ? 0.5 : (low == 0.0 ? 1.0 : 0.1 * std::fabs(low));
    low -= around, high += around;
  } else {
    const double margin = 0.04 * (high - low);
    low -= margin, high += margin;
  }
  PlotRange range{log ? std::pow(10.0, low) : low, log ? std::pow(10.0, high) : high};
  if (axis.low && (!log || *axis.low > 0.0)) range.low = *axis.low;
  if (axis.high && (!log || *axis.high > 0.0)) range.high = *axis.high;
  // Fixed ends can cross each other or the data; the upper one then gives way, because a mapping
  // divides by the range's length.
  if (!(range.high > range.low)) range.high = log ? range.low * 10.0 : range.low + 1.0;
  return range;
}

}  // namespace kvt
