// Blank glyph tables until the generated fonts land.
#include <array>

#include "platform/fonts/fonts.h"

namespace kvt {
namespace {
// One byte a row, 8 rows for each of 256 codes.
constexpr std::array<std::uint8_t, 256 * 8> kBlank8{};
constexpr std::array<std::uint8_t, 256 * 16> kBlank16{};
// No glyph has points, yet each advances 6 units, so text keeps a width: three characters measure
// 18.
const std::array<StrokeGlyph, 256> kGlyphs = [] {
  std::array<StrokeGlyph, 256> g{};
  for (auto& glyph : g) glyph.advance = 6;
  return g;
}();
}  // namespace

const BitmapFont& Font8x8() {
  static const BitmapFont font{8, 8, kBlank8};
  return font;
}
const BitmapFont& TextModeFont() {
  static const BitmapFont font{8, 16, kBlank16};
  return font;
}
const StrokeFont* StrokedFont(int id) {
  // The empty point list is never indexed while every glyph's count is 0.
  static const StrokeFont litt{"LITT", 8, 2, kGlyphs, {}};
  static const StrokeFont trip{"TRIP", 24, 7, kGlyphs, {}};
  if (id == 1) return &trip;
  if (id == 2) return &litt;
  return nullptr;
}
}  // namespace kvt
