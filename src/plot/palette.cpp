/*
 * Computes colours as packed 0xRRGGBB numbers, either by index from a fixed list or by linear
 * mixing between neighbouring anchors of a scale.
 */
#include "plot/palette.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kvt {

namespace {

// Anchors of the sequential scale, evenly spaced; linear between them.
constexpr std::uint32_t kSequentialAnchors[] = {0x440154, 0x414487, 0x2A788E, 0x22A884, 0x5EC962, 0xB5DE2B};

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

}  // namespace

std::uint32_t DistinctColour(std::size_t n) { return kDistinctColours[n % std::size(kDistinctColours)]; }

std::uint32_t SequentialColour(double s) {
  constexpr std::size_t last = std::size(kSequentialAnchors) - 1;
  // NaN and both infinities count as 0. Six anchors make five segments, so s = 0.5 gives 2.5,
  // halfway from anchor 2 to anchor 3.
  const double at = std::clamp(std::isfinite(s) ? s : 0.0, 0.0, 1.0) * static_cast<double>(last);
  // At s = 1 the position is 5; capping i at 4 keeps i + 1 inside the array, and t = 1 then yields
  // the last anchor.
  const std::size_t i = std::min(static_cast<std::size_t>(at), last - 1);
  return Mix(kSequentialAnchors[i], kSequentialAnchors[i + 1], at - static_cast<double>(i));
}

std::vector<std::uint32_t> SequentialColours(std::size_t n) {
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i < n; ++i)
    colours.push_back(SequentialColour(n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.5));
  return colours;
}

}  // namespace kvt
