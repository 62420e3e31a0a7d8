// Everything a display shows, as data: the text cells, the cursor, the mode,
// the 640x480 framebuffer of palette indices, the palette, background and
// border colours, and the texts drawn on the graphics screen. Back ends only
// read it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/text_runs.h"

namespace kvt {

struct Rgb6 {  // components 0..63, as the palette registers hold them
  std::uint8_t red = 0, green = 0, blue = 0;
  friend constexpr bool operator==(const Rgb6&, const Rgb6&) = default;
};

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend constexpr bool operator==(const Rgb8&, const Rgb8&) = default;
};

// 6-bit to 8-bit component: x * 255 / 63, rounded.
constexpr std::uint8_t Expand6To8(std::uint8_t c) { return static_cast<std::uint8_t>((c * 255 + 31) / 63); }
constexpr Rgb8 Expand(Rgb6 c) { return {Expand6To8(c.red), Expand6To8(c.green), Expand6To8(c.blue)}; }

// The 16 colours as the display starts with them (text mode uses them fixed).
inline constexpr std::array<Rgb6, 16> kStandardPalette = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

enum class DisplayMode { Text, Graphics };

struct Screen {
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;
  static constexpr int BytesPerRow = Columns * 2;
  static constexpr int Width = 640;
  static constexpr int Height = 480;

  // Text cells, row-major, {character, attribute} per cell.
  std::array<std::uint8_t, Columns * Rows * 2> cells{};
  // Hardware cursor: 0-based absolute cell, and the scan lines of its shape.
  int cursorColumn = 0;
  int cursorRow = 0;
  int cursorFirstLine = 6;
  int cursorLastLine = 7;

  DisplayMode mode = DisplayMode::Text;
  Framebuffer pixels;
  std::array<Rgb6, 16> palette = kStandardPalette;
  std::uint8_t backgroundColor = 0;  // colour 0 shows as this palette entry
  std::uint8_t borderColor = 0;
  // What the graphics screen shows as text, where it is still to be seen.
  TextRuns textRuns;

  Screen() { ClearCells(); }

  std::uint8_t character(int column, int row) const { return cells[Offset(column, row)]; }
  std::uint8_t attribute(int column, int row) const { return cells[Offset(column, row) + 1]; }
  bool cursorVisible() const { return cursorFirstLine <= cursorLastLine; }

  // The colour a pixel index shows as: index 0 is the background colour.
  Rgb8 ShownColor(std::uint8_t index) const {
    const std::uint8_t entry = index == 0 ? backgroundColor : index;
    return Expand(palette[entry & 0x0F]);
  }

  // Blanks in light grey on black, as a mode switch leaves them.
  void ClearCells() {
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
  }

  static constexpr std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>(row * BytesPerRow + column * 2);
  }
};

}  // namespace kvt
