// Glyph tables as the graphics device and the window draw them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kvt {

// A bitmap font of 256 glyphs in the program's character set. Each glyph is
// `height` rows; bit 7 of a row byte is the leftmost pixel. `width` is at most 8.
struct BitmapFont {
  int width = 8;
  int height = 8;
  std::span<const std::uint8_t> rows;  // 256 * height bytes

  std::uint8_t row(std::uint8_t code, int y) const {
    return rows[static_cast<std::size_t>(code) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)];
  }
};

// One point of a stroked glyph in font units: x to the right of the glyph's
// origin, y upwards from the baseline. penDown false starts a new stroke there.
struct StrokePoint {
  float x;
  float y;
  bool penDown;
};

struct StrokeGlyph {
  std::uint8_t advance = 0;  // font units
  std::uint16_t first = 0;   // index of the first point in StrokeFont::points
  std::uint16_t count = 0;   // 0: the glyph draws nothing (blank or missing)
};

struct StrokeFont {
  std::string_view name;
  int capitalHeight = 0;                // font units above the baseline
  int descender = 0;                    // font units below the baseline
  std::span<const StrokeGlyph> glyphs;  // 256 entries
  std::span<const StrokePoint> points;
};

}  // namespace kvt
