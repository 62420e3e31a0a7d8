/*
 * Finds palette entries by squared RGB distance and compares brightness for terminals without
 * colour. On a tie the entry tried first stays.
 */
#include "platform/terminal/terminal_colours.h"

#include <array>

namespace kvt {

namespace {
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

constexpr int Distance(Rgb8 a, int red, int green, int blue) {
  const int dr = a.red - red, dg = a.green - green, db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

// The cube level nearest to one component.
constexpr int NearestLevel(int component) {
  // Component 115 lies 20 from both 95 and 135 and keeps 95, the lower level.
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    const int d = component - kCubeLevels[static_cast<std::size_t>(i)];
    const int b = component - kCubeLevels[static_cast<std::size_t>(best)];
    if (d * d < b * b) best = i;
  }
  return best;
}
}  // namespace

int NearestPalette256(Rgb8 c) {
  const int r = NearestLevel(c.red), g = NearestLevel(c.green), b = NearestLevel(c.blue);
  // Nearest levels per component give the nearest cube colour, as the squared distances simply
  // add. For (100,100,100) that is index 59 at distance 75; grey 98 is at 12, so 241 wins.
  int best = 16 + 36 * r + 6 * g + b;
  int bestDistance = Distance(c, kCubeLevels[static_cast<std::size_t>(r)], kCubeLevels[static_cast<std::size_t>(g)],
                              kCubeLevels[static_cast<std::size_t>(b)]);
  for (int k = 0; k < 24; ++k) {
    const int grey = 8 + 10 * k;
    const int d = Distance(c, grey, grey, grey);
    if (d < bestDistance) {
      bestDistance = d;
      best = 232 + k;
    }
  }
  return best;
}

int NearestTextColour(Rgb8 c) {
  int best = 0;
  // Negative marks that nothing has been compared yet, so entry 0 is accepted first.
  int bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const Rgb8 entry = Expand(kStandardPalette[static_cast<std::size_t>(i)]);
    const int d = Distance(c, entry.red, entry.green, entry.blue);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

bool LighterBehind(Rgb8 foreground, Rgb8 background) {
  // Integer weights adding up to 1000, green counting most; equal brightness gives false.
  const auto light = [](Rgb8 c) { return 299 * c.red + 587 * c.green + 114 * c.blue; };
  return light(background) > light(foreground);
}

}  // namespace kvt
