// The 640x480 framebuffer in a terminal without pixel graphics: Unicode upper
// half blocks, two pixels a cell (the glyph's colour the upper, the cell's
// background the lower), scaled to the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/cell_frame.h"

namespace kvt {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The largest 4:3 picture of whole pixels in `columns` x 2*`rows` square
// pixels: full height 2*rows and width 2*rows*4/3 when that fits, else full
// width and height columns*3/4 (at least 1x1).
PixelSize HalfBlockPictureSize(int columns, int rows);

// Palette indices of a `source`-sized picture (row-major) scaled to `target`.
// Target pixel (x, y) covers source columns [x*W/w, (x+1)*W/w) and rows
// [y*H/h, (y+1)*H/h), at least one pixel each way. It is index 0, the background, only when every
// pixel of its area is; otherwise it is the non-zero index with the fewest
// pixels in the area (ties to the higher index), so a one-pixel line stays
// visible over the background and over a filled area alike.
std::vector<std::uint8_t> ScalePicture(std::span<const std::uint8_t> pixels, PixelSize source, PixelSize target);

// The graphics screen as half blocks: the scaled picture centred, the rest in
// the border colour; each index shows as Screen::ShownColor. No cursor.
CellFrame ComposeHalfBlockFrame(const Screen& screen, int columns, int rows);
// The same of `pixels` (640x480 palette indices) in the screen's colours.
CellFrame ComposeHalfBlockFrame(const Screen& screen, std::span<const std::uint8_t> pixels, int columns, int rows);

}  // namespace kvt
