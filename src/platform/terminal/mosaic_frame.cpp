/*
 * Composes the graphics screen into terminal cells. MosaicPlace decides where the picture lies,
 * and ComposeBrailleFrame scales the pixels to 2x4 dots a cell and picks a blank, a half block or
 * a braille symbol for each. ComposeMosaicFrame chooses between that and half blocks. When the
 * screen has texts, it removes their glyphs from the pixels before composing and writes the
 * characters afterwards, with one place shared by both steps so that they line up.
 */
#include "platform/terminal/mosaic_frame.h"

#include <algorithm>
#include <array>

#include "platform/terminal/half_block_frame.h"
#include "platform/terminal/text_frame.h"

namespace kvt {

namespace {
constexpr char32_t kUpperHalfBlock = U'\u2580';
constexpr char32_t kBrailleBlank = U'\u2800';
// Bit of the braille dot in column (0, 1) and row (0..3) of a cell.
constexpr std::array<std::array<std::uint8_t, 4>, 2> kDotBits = {{{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
}  // namespace

PicturePlace MosaicPlace(int columns, int rows, Mosaic mosaic) {
  const PixelSize size = HalfBlockPictureSize(columns, rows);
  if (mosaic == Mosaic::HalfBlocks) {
    return {CentredOffset(columns, size.width), size.width, CentredOffset(2 * rows, size.height), size.height, 2};
  }
  // The size comes in half rows, so 45 of them give 22 whole cell rows. At least one row is kept,
  // since later code divides by the height.
  const int pictureRows = std::max(size.height / 2, 1);
  return {CentredOffset(columns, size.width), size.width, CentredOffset(rows, pictureRows), pictureRows, 1};
}

CellFrame ComposeBrailleFrame(const Screen& screen, std::span<const std::uint8_t> pixels, int columns, int rows) {
  const Rgb8 border = Expand(screen.palette[screen.borderColor & 0x0F]);
  CellFrame frame(columns, rows, BlankCell(border));
  const PicturePlace place = MosaicPlace(columns, rows, Mosaic::Braille);
  const PixelSize dots{2 * place.width, 4 * place.height};
  const auto picture = ScalePicture(pixels, {Screen::Width, Screen::Height}, dots);
  std::array<Rgb8, 16> shown{};
  for (int i = 0; i < 16; ++i) shown[static_cast<std::size_t>(i)] = screen.ShownColor(static_cast<std::uint8_t>(i));

  const auto dotWidth = static_cast<std::size_t>(dots.width);
  // The frame's edge is checked too, because the place keeps a height of one even when there are
  // no rows.
  for (int row = 0; row < place.height && place.top + row < rows; ++row) {
    for (int column = 0; column < place.width && place.left + column < columns; ++column) {
      std::array<std::uint8_t, 8> cell{};  // column-major: x * 4 + y
      std::array<std::uint8_t, 16> counts{};
      for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 4; ++y) {
          const std::uint8_t index =
              picture[static_cast<std::size_t>(4 * row + y) * dotWidth + static_cast<std::size_t>(2 * column + x)];
          cell[static_cast<std::size_t>(x * 4 + y)] = index;
          // The indices are used unmasked here and for the colours below, so the pixels must hold
          // values under 16.
          ++counts[index];
        }
      }
      TerminalCell& out = frame.at(place.left + column, place.top + row);
      // Entries 0 to 3 are the left column from top to bottom, 4 to 7 the right one, so 0 and 2
      // stand for the upper and lower halves.
      const std::uint8_t upper = cell[0], lower = cell[2];
      if (counts[upper] == 8) {
        out = BlankCell(shown[upper]);
        continue;
      }
      const bool halves = cell[1] == upper && cell[4] == upper && cell[5] == upper && cell[3] == lower &&
                          cell[6] == lower && cell[7] == lower;
      // The two halves differ here, as a cell of one index was handled above. A half block shows
      // them exactly, without the gaps between braille dots.
      if (halves) {
        out = {kUpperHalfBlock, shown[upper], shown[lower]};
        continue;
      }
      // The background: the most frequent index, the screen's background on a tie.
      std::size_t background = 0;
      // The strict comparison lets the lowest index win a tie: with four dots each of 3 and 7, 3
      // is the background.
      for (std::size_t i = 1; i < 16; ++i) {
        if (counts[i] > counts[background]) background = i;
      }
      // The dots' colour: the most frequent of the other indices.
      std::size_t ink = background;
      // While ink equals background, no other index has been found yet. At least one exists,
      // because cells of one index never get here.
      for (std::size_t i = 0; i < 16; ++i) {
        if (i != background && counts[i] > 0 && (ink == background || counts[i] > counts[ink])) ink = i;
      }
      // Every dot that is not background is lit, whatever its index, as a cell has just one
      // foreground. With five dots of 1, two of 14 and one of 4, three dots show in colour 14. Top
      // left and bottom right alone give 0x01 | 0x80, the symbol U+2881.
      std::uint8_t bits = 0;
      for (std::size_t x = 0; x < 2; ++x) {
        for (std::size_t y = 0; y < 4; ++y) {
          if (cell[x * 4 + y] != background) bits = static_cast<std::uint8_t>(bits | kDotBits[x][y]);
        }
      }
      out = {kBrailleBlank + bits, shown[ink], shown[background]};
    }
  }
  return frame;
}

CellFrame ComposeMosaicFrame(const Screen& screen, int columns, int rows, Mosaic mosaic) {
  const PicturePlace place = MosaicPlace(columns, rows, mosaic);
  if (screen.textRuns.count == 0) {
    return mosaic == Mosaic::Braille ? ComposeBrailleFrame(screen, screen.pixels, columns, rows)
                                     : ComposeHalfBlockFrame(screen, columns, rows);
  }
  const auto pixels = PixelsWithoutTextGlyphs(screen, place);
  CellFrame frame = mosaic == Mosaic::Braille ? ComposeBrailleFrame(screen, pixels, columns, rows)
                                              : ComposeHalfBlockFrame(screen, pixels, columns, rows);
  WriteTextRuns(screen, place, frame);
  return frame;
}

}  // namespace kvt
