/*
 * Enlarges or reduces a picture with tables worked out beforehand. Prepare builds one table of
 * taps for the columns and one for the rows, each telling which source pixels a target pixel shows
 * and in what proportion. Scale applies them to the whole target, ScalePart just to the target
 * pixels a changed source rectangle reaches, and both leave the mixing to ScaleRect. Prepare must
 * come first, since the tables also hold the target size.
 */
#include "platform/window/sharp_scale.h"

#include <algorithm>
#include <cmath>

namespace kvt {

namespace {

// Blends each channel as (a * (256 - weight) + b * weight) / 256; the 128 rounds to nearest.
// Channels 0 and 255 at weight 128 give 128.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  if (weight == 0) return a;
  const std::uint32_t keep = 256 - weight;
  const auto channel = [&](int shift) {
    return ((((a >> shift) & 0xFF) * keep + ((b >> shift) & 0xFF) * weight + 128) >> 8) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

// For 2 source pixels on 3 target pixels the scale is 1.5 and the band 1/6. Target 0 lies 1/6 from
// the centre of source 0 and shows it alone; target 1 falls on the edge and mixes both at weight
// 128; target 2 shows source 1 alone.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int source, int target) {
  source = std::max(source, 1);
  target = std::max(target, 1);
  const double scale = static_cast<double>(target) / source;
  // Half the width, in source pixels, of the band around each edge where
  // window pixels mix: one window pixel wide at twice the size and above,
  // narrower below, so that the pixel at each centre stays outside it.
  const double band = scale <= 1.0 ? 0.0 : std::min(0.5 / scale, 0.5 - 0.5 / scale);
  std::vector<Tap> taps(static_cast<std::size_t>(target));
  for (int d = 0; d < target; ++d) {
    const double u = (d + 0.5) / scale;  // in source pixels, edges at whole numbers
    const int index = std::clamp(static_cast<int>(std::floor(u)), 0, source - 1);
    const double offset = u - index - 0.5;  // from the pixel's centre, -0.5 to 0.5
    Tap& tap = taps[static_cast<std::size_t>(d)];
    tap.first = tap.second = index;
    const double inside = 0.5 - band;
    if (band > 0.0 && std::abs(offset) > inside) {
      const int neighbour = offset > 0 ? index + 1 : index - 1;
      // At the picture's outer edge there is no neighbour, so the weight stays 0 and the edge
      // pixel keeps its colour.
      if (neighbour >= 0 && neighbour < source) {
        tap.second = neighbour;
        tap.weight = static_cast<std::uint32_t>(std::lround((std::abs(offset) - inside) / (2.0 * band) * 256.0));
      }
    }
  }
  return taps;
}

void SharpScaler::Prepare(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (PreparedFor(sourceWidth, sourceHeight, targetWidth, targetHeight)) return;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  columns_ = Taps(sourceWidth, targetWidth);
  rows_ = Taps(sourceHeight, targetHeight);
}

// The target size is read from the table lengths, with the same minimum of 1 that Taps applies.
// Before the first Prepare the tables are empty, so the answer is false.
bool SharpScaler::PreparedFor(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) const {
  return sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ &&
         static_cast<std::size_t>(std::max(targetWidth, 1)) == columns_.size() &&
         static_cast<std::size_t>(std::max(targetHeight, 1)) == rows_.size();
}

// Mixes along the upper source row, then along the lower one, then between the two. A row weight
// of 0 skips the lower row. The rectangle is in target pixels and must lie inside both tables and
// the target.
void SharpScaler::ScaleRect(const ScreenPicture& source, const CellRect& rect, ScreenPicture& target) const {
  const auto pixel = [&](int x, int y) {
    return source
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) + static_cast<std::size_t>(x)];
  };
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const Tap& row = rows_[static_cast<std::size_t>(y)];
    std::uint32_t* out = target.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width);
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      const Tap& column = columns_[static_cast<std::size_t>(x)];
      const std::uint32_t upper = Mix(pixel(column.first, row.first), pixel(column.second, row.first), column.weight);
      out[x] = row.weight == 0
                   ? upper
                   : Mix(upper, Mix(pixel(column.first, row.second), pixel(column.second, row.second), column.weight),
                         row.weight);
    }
  }
}

void SharpScaler::Scale(const ScreenPicture& source, ScreenPicture& target) const {
  target.width = static_cast<int>(columns_.size());
  target.height = static_cast<int>(rows_.size());
  target.pixels.resize(columns_.size() * rows_.size());
  ScaleRect(source, {0, 0, target.width, target.height}, target);
}

CellRect SharpScaler::ScalePart(const ScreenPicture& source, const CellRect& part, ScreenPicture& target) const {
  // The target pixels whose taps reach into the part: those of its pixels
  // and of the one beside it on either side.
  const auto span = [](const std::vector<Tap>& taps, int first, int last) {
    // These starting values leave `to` below `from` when no tap matches, as can happen when a
    // reduced picture skips the part's pixels; the caller then gets an empty rectangle.
    int from = static_cast<int>(taps.size()), to = -1;
    for (int d = 0; d < static_cast<int>(taps.size()); ++d) {
      const Tap& tap = taps[static_cast<std::size_t>(d)];
      if ((tap.first >= first && tap.first <= last) || (tap.second >= first && tap.second <= last)) {
        from = std::min(from, d);
        to = d;
      }
    }
    return std::pair{from, to};
  };
  const auto [x0, x1] = span(columns_, part.x, part.x + part.width - 1);
  const auto [y0, y1] = span(rows_, part.y, part.y + part.height - 1);
  if (x1 < x0 || y1 < y0) return {0, 0, 0, 0};
  const CellRect rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  ScaleRect(source, rect, target);
  return rect;
}

}  // namespace kvt
