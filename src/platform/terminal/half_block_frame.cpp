/*
 * Draws the graphics framebuffer with terminal cells, each holding two picture pixels one above
 * the other. ComposeHalfBlockFrame asks HalfBlockPictureSize for the largest fitting picture, has
 * ScalePicture reduce the palette indices to that size, and only then turns indices into colours.
 * Vertical positions are counted in half cells until the frame is filled.
 */
#include "platform/terminal/half_block_frame.h"

#include <algorithm>
#include <array>

#include "platform/terminal/text_frame.h"

namespace kvt {

namespace {
constexpr char32_t kUpperHalfBlock = U'\u2580';

// First source line of target line `i` of `count` over `extent` source lines.
constexpr int SourceStart(int i, int count, int extent) {
  // Multiplied before dividing, in long long so the product cannot overflow int. Neighbouring
  // ranges share their boundary, so no source line is skipped or counted twice when shrinking.
  return static_cast<int>(static_cast<long long>(i) * extent / count);
}
}  // namespace

PixelSize HalfBlockPictureSize(int columns, int rows) {
  const int tall = std::max(2 * rows, 1);
  const int wide = std::max(columns, 1);
  // Compares wide/tall with 4/3 without fractions. For 80 x 24 cells, tall is 48 and 240 >= 192,
  // giving 64 x 48; for 40 x 24, 120 < 192 gives 40 x 30.
  if (wide * 3 >= tall * 4) return {std::max(tall * 4 / 3, 1), tall};
  return {wide, std::max(wide * 3 / 4, 1)};
}

std::vector<std::uint8_t> ScalePicture(std::span<const std::uint8_t> pixels, PixelSize source, PixelSize target) {
  const auto width = static_cast<std::size_t>(target.width);
  std::vector<std::uint8_t> scaled(width * static_cast<std::size_t>(target.height), 0);
  // Source column range of each target column, worked out once.
  std::vector<int> columnStart(width + 1);
  for (std::size_t x = 0; x <= width; ++x) {
    columnStart[x] = SourceStart(static_cast<int>(x), target.width, source.width);
  }

  std::vector<std::array<int, 16>> counts(width);
  for (int y = 0; y < target.height; ++y) {
    const int y0 = SourceStart(y, target.height, source.height);
    // When enlarging, two starts can coincide; the range is then widened to one line so the area
    // is never empty.
    const int y1 = std::max(y0 + 1, SourceStart(y + 1, target.height, source.height));
    for (auto& count : counts) count.fill(0);
    for (int sy = y0; sy < y1; ++sy) {
      const std::uint8_t* line = pixels.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width);
      for (std::size_t x = 0; x < width; ++x) {
        const int x0 = columnStart[x];
        const int x1 = std::max(x0 + 1, columnStart[x + 1]);
        auto& count = counts[x];
        for (int sx = x0; sx < x1; ++sx) ++count[line[sx] & 0x0F];
      }
    }
    for (std::size_t x = 0; x < width; ++x) {
      const auto& count = counts[x];
      std::size_t chosen = 0;
      // Going down from 15 with a strict comparison leaves ties with the higher index. With 90
      // pixels of index 4 and 10 of index 7, the result is 7. Here chosen == 0 means no non-zero
      // index has been found yet.
      for (std::size_t index = 15; index >= 1; --index) {
        if (count[index] > 0 && (chosen == 0 || count[index] < count[chosen])) chosen = index;
      }
      scaled[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(chosen);
    }
  }
  return scaled;
}

CellFrame ComposeHalfBlockFrame(const Screen& screen, int columns, int rows) {
  return ComposeHalfBlockFrame(screen, screen.pixels, columns, rows);
}

CellFrame ComposeHalfBlockFrame(const Screen& screen, std::span<const std::uint8_t> pixels, int columns, int rows) {
  const Rgb8 border = Expand(screen.palette[screen.borderColor & 0x0F]);
  CellFrame frame(columns, rows, BlankCell(border));
  const PixelSize size = HalfBlockPictureSize(columns, rows);
  const auto picture = ScalePicture(pixels, {Screen::Width, Screen::Height}, size);
  std::array<Rgb8, 16> shown{};
  for (int i = 0; i < 16; ++i) shown[static_cast<std::size_t>(i)] = screen.ShownColor(static_cast<std::uint8_t>(i));

  const int left = CentredOffset(columns, size.width);
  const int top = CentredOffset(2 * rows, size.height);  // in half cells
  // The offset can be odd, so one cell may show border in one half and picture in the other. Rows
  // are checked here; the loop below keeps x in range.
  const auto colourAt = [&](int x, int halfRow) {
    const int y = halfRow - top;
    if (y < 0 || y >= size.height) return border;
    return shown[picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                         static_cast<std::size_t>(x)]];
  };
  for (int row = 0; row < rows; ++row) {
    // The picture is at least one pixel wide even for zero columns, so the frame's edge is checked
    // too.
    for (int x = 0; x < size.width && left + x < columns; ++x) {
      const Rgb8 upper = colourAt(x, 2 * row);
      const Rgb8 lower = colourAt(x, 2 * row + 1);
      frame.at(left + x, row) = upper == lower ? BlankCell(upper) : TerminalCell{kUpperHalfBlock, upper, lower};
    }
  }
  return frame;
}

}  // namespace kvt
