#include "relaxation/kww_response.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kvt {

namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
// Where the low-frequency series takes over (see the header).
constexpr double kSeriesSwitch = 18.0;
constexpr int kMostTerms = 20000;
// From beta 0.5 up, where the high-frequency series needs more than about
// exp(5) of cancellation, the integral itself: its phase turns slowly there.
// Beyond q = 30 the low-frequency series is good to exp(-30).
constexpr double kQuadratureBeta = 0.5, kQuadratureFrom = 5.0, kQuadratureTo = 30.0;

// beta's nodes lie evenly in ln beta, from 0.05 to 1, 0.01 of ln beta apart:
// near 0.1, where the low-frequency edge moves fast with beta, ten times closer.
constexpr int kBetaNodes = 301;
const double kLogBetaStep = std::log(1.0 / kKwwBetaMin) / (kBetaNodes - 1);
constexpr double kLogXStep = 0.1;
constexpr double kLogXMin = -46.0;  // about ln 1e-20
constexpr int kLogXNodes = 761;     // to about ln 1e13

// The high-frequency series, summed until its terms are past their largest
// and below the sum's last digits.
// Gamma(1 + k beta) / k! and ln Gamma(1 + n / beta) - ln n! of the two
// series, for one beta, worked out as far as they are needed.
class Coefficients {
 public:
  explicit Coefficients(double beta) : beta_(beta) {}
  long double High(int k) {
    while (static_cast<int>(high_.size()) <= k) {
      const auto i = static_cast<long double>(high_.size());
      high_.push_back(std::exp(std::lgamma(1.0L + i * beta_) - std::lgamma(1.0L + i)));
    }
    return high_[static_cast<std::size_t>(k)];
  }
  double Low(int n) {
    while (static_cast<int>(low_.size()) <= n) {
      const auto i = static_cast<double>(low_.size());
      low_.push_back(std::lgamma(1.0 + i / static_cast<double>(beta_)) - std::lgamma(1.0 + i));
    }
    return low_[static_cast<std::size_t>(n)];
  }

 private:
  long double beta_;
  std::vector<long double> high_;
  std::vector<double> low_;
};

// In extended precision: its terms cancel by up to exp(18).
KwwSeriesValue HighSeries(double logX, double beta, Coefficients& c) {
  using Long = std::complex<long double>;
  Long sum = 0.0L, perLogX = 0.0L;
  const long double b = beta, u = logX;
  long double largest = 0.0L;
  const long double angle = -b * static_cast<long double>(kPi) / 2.0L;
  const Long turn = -Long(std::cos(angle), std::sin(angle));  // -j^(-beta): the sign alternates
  Long phase = -1.0L;
  const long double ratio = std::exp(-b * u);  // x^(-beta)
  long double power = 1.0L;
  for (int k = 1; k <= kMostTerms; ++k) {
    phase *= turn;
    power *= ratio;
    const long double magnitude = c.High(k) * power;
    const Long term = magnitude * phase;
    sum += term;
    perLogX += -static_cast<long double>(k) * b * term;
    largest = std::max(largest, magnitude);
    if (magnitude < largest && magnitude < 1e-20L * std::max(std::fabs(sum.real()) + std::fabs(sum.imag()), 1e-3L))
      break;
  }
  return {Complex(static_cast<double>(sum.real()), static_cast<double>(sum.imag())),
          Complex(static_cast<double>(perLogX.real()), static_cast<double>(perLogX.imag()))};
}

// Gauss-Legendre nodes and weights on [-1, 1].
struct GaussLegendre {
  static constexpr int kPoints = 16;
  std::array<double, kPoints> node{}, weight{};
  GaussLegendre() {
    for (int i = 0; i < kPoints; ++i) {
      double x = std::cos(kPi * (i + 0.75) / (kPoints + 0.5)), derivative = 0.0;
      for (int iteration = 0; iteration < 100; ++iteration) {
        double p0 = 1.0, p1 = x;
        for (int n = 2; n <= kPoints; ++n) {
          const double p2 = ((2.0 * n - 1.0) * x * p1 - (n - 1.0) * p0) / n;
          p0 = p1;
          p1 = p2;
        }
        derivative = kPoints * (x * p1 - p0) / (x * x - 1.0);
        const double step = p1 / derivative;
        x -= step;
        if (std::fabs(step) < 1e-16) break;
      }
      node[static_cast<std::size_t>(i)] = x;
      weight[static_cast<std::size_t>(i)] = 2.0 / ((1.0 - x * x) * derivative * derivative);
    }
  }
};

// F = integral_0^inf exp(-v) exp(-j x v^(1/beta)) dv (v = t^beta), by panels of
// Gauss-Legendre: geometric towards v = 0, where v^(1/beta) is not smooth, and
// no wider than a radian of the phase beyond. For beta >= 0.5 where q is large:
// there the phase turns slowly.
KwwSeriesValue Quadrature(double logX, double beta) {
  static const GaussLegendre rule;
  const double x = std::exp(logX), power = 1.0 / beta, end = 42.0;  // exp(-42) ~ 6e-19
  Complex sum = 0.0, perLogX = 0.0;
  const auto panel = [&](double a, double b) {
    const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
    for (int i = 0; i < GaussLegendre::kPoints; ++i) {
      const double v = middle + half * rule.node[static_cast<std::size_t>(i)];
      const double phase = x * std::pow(v, power);
      const Complex value = half * rule.weight[static_cast<std::size_t>(i)] * std::exp(-v) * std::polar(1.0, -phase);
      sum += value;
      perLogX += Complex(0.0, -phase) * value;
    }
  };
  double a = 0.0;
  for (double b = 1e-12; b < 1.0; a = b, b *= 10.0) panel(a, b);
  for (a = std::max(a, 1e-12); a < end;) {
    const double rate = x * power * std::pow(a + 1e-300, power - 1.0);  // d phase / dv at a (rising for beta < 1)
    const double width = std::min(1.0, 1.0 / std::max(rate * std::pow(1.0 + 1.0 / std::max(a, 1.0), power), 1e-9));
    const double b = std::min(a + width, end);
    panel(a, b);
    a = b;
  }
  return {sum, perLogX};
}

// The low-frequency series, cut at its smallest term.
KwwSeriesValue LowSeries(double logX, Coefficients& c) {
  Complex sum = 1.0, perLogX = 0.0;
  Complex phase = 1.0;
  double previous = 1.0;
  for (int n = 1; n <= kMostTerms; ++n) {
    phase *= Complex(0.0, -1.0);
    const double magnitude = std::exp(c.Low(n) + n * logX);
    if (magnitude > previous) break;  // the smallest term is past: the rest diverges
    sum += magnitude * phase;
    perLogX += static_cast<double>(n) * magnitude * phase;
    if (magnitude < 1e-17) break;
    previous = magnitude;
  }
  return {sum, perLogX};
}

KwwSeriesValue SeriesAt(double logX, double beta, Coefficients& c) {
  if (beta >= 1.0) {
    const Complex jx(0.0, std::exp(logX));
    const Complex value = 1.0 / (1.0 + jx);
    return {value, -jx * value * value};
  }
  const double q = (1.0 - beta) * std::exp(beta / (1.0 - beta) * (std::log(beta) - logX));
  if (beta >= kQuadratureBeta && q > kQuadratureFrom && q <= kQuadratureTo) return Quadrature(logX, beta);
  return q <= kSeriesSwitch || (beta >= kQuadratureBeta && q <= kQuadratureFrom) ? HighSeries(logX, beta, c)
                                                                                 : LowSeries(logX, c);
}

KwwSeriesValue SeriesAt(double logX, double beta) {
  Coefficients c(beta);
  return SeriesAt(logX, beta, c);
}

struct Node {
  Complex value, perLogX;
};

double BetaOfNode(int b) { return b == kBetaNodes - 1 ? 1.0 : kKwwBetaMin * std::exp(b * kLogBetaStep); }

struct Table {
  std::vector<Node> nodes;  // beta-major
  Table() : nodes(static_cast<std::size_t>(kBetaNodes) * kLogXNodes) {
    for (int b = 0; b < kBetaNodes; ++b) {
      const double beta = BetaOfNode(b);
      Coefficients c(beta);
      for (int u = 0; u < kLogXNodes; ++u) {
        const KwwSeriesValue v = SeriesAt(kLogXMin + u * kLogXStep, beta, c);
        nodes[static_cast<std::size_t>(b) * kLogXNodes + static_cast<std::size_t>(u)] = {v.value, v.perLogX};
      }
    }
  }
};

// Built on first use and never changed after.
const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

KwwSeriesValue KwwSeries(double x, double beta) { return SeriesAt(std::log(x), std::clamp(beta, kKwwBetaMin, 1.0)); }

KwwWeights KwwWeightsOf(double beta) {
  KwwWeights out;
  out.beta = std::clamp(beta, kKwwBetaMin, 1.0);
  const double t = std::log(out.beta / kKwwBetaMin) / kLogBetaStep;
  out.first = std::clamp(static_cast<int>(std::floor(t)) - 1, 0, kBetaNodes - 4);
  const double r = t - out.first;
  for (int i = 0; i < 4; ++i) {
    double weight = 1.0, derivative = 0.0;
    for (int m = 0; m < 4; ++m) {
      if (m == i) continue;
      double product = 1.0 / (i - m);
      for (int l = 0; l < 4; ++l) {
        if (l != i && l != m) product *= (r - l) / (i - l);
      }
      derivative += product;
      weight *= (r - m) / (i - m);
    }
    out.weight[static_cast<std::size_t>(i)] = weight;
    out.perBeta[static_cast<std::size_t>(i)] = derivative / (kLogBetaStep * out.beta);
  }
  return out;
}

KwwValue KwwAt(double logX, const KwwWeights& weights) {
  const double beta = weights.beta;
  const double at = (logX - kLogXMin) / kLogXStep;
  if (!(at >= 0.0 && at < kLogXNodes - 1)) {
    // Beyond the table: the series, and its beta derivative by a central difference.
    const KwwSeriesValue v = SeriesAt(logX, beta);
    const double h = 1e-5;
    const double up = std::min(beta + h, 1.0), down = std::max(beta - h, kKwwBetaMin);
    const Complex perBeta = (SeriesAt(logX, up).value - SeriesAt(logX, down).value) / (up - down);
    return {v.value, v.perLogX, perBeta};
  }
  const int u = static_cast<int>(at);
  const double s = at - u;
  // Cubic Hermite basis in s and its derivative.
  const double s2 = s * s, s3 = s2 * s;
  const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  const double d00 = 6 * s2 - 6 * s, d10 = 3 * s2 - 4 * s + 1, d01 = -6 * s2 + 6 * s, d11 = 3 * s2 - 2 * s;
  const std::vector<Node>& nodes = TheTable().nodes;
  KwwValue out;
  for (int i = 0; i < 4; ++i) {
    const Node* row = &nodes[static_cast<std::size_t>(weights.first + i) * kLogXNodes + static_cast<std::size_t>(u)];
    const Complex value =
        h00 * row[0].value + h10 * kLogXStep * row[0].perLogX + h01 * row[1].value + h11 * kLogXStep * row[1].perLogX;
    const Complex slope =
        (d00 * row[0].value + d01 * row[1].value) / kLogXStep + d10 * row[0].perLogX + d11 * row[1].perLogX;
    out.value += weights.weight[static_cast<std::size_t>(i)] * value;
    out.perLogX += weights.weight[static_cast<std::size_t>(i)] * slope;
    out.perBeta += weights.perBeta[static_cast<std::size_t>(i)] * value;
  }
  return out;
}

KwwValue KwwResponse(double logX, double beta) { return KwwAt(logX, KwwWeightsOf(beta)); }

}  // namespace kvt
