#include "platform/terminal/mosaic_text.h"

#include <algorithm>
#include <array>

#include "platform/charset.h"

namespace kvt {

bool ShownAsText(const TextRun& run, const PicturePlace& place) {
  if (run.upward) return (run.x1 - run.x0) * place.width < 2 * kReadableGlyphRows * Screen::Width;
  return (run.y1 - run.y0) * place.height < kReadableGlyphRows * place.rowDivisor * Screen::Height;
}

std::vector<std::uint8_t> PixelsWithoutTextGlyphs(const Screen& screen, const PicturePlace& place) {
  std::vector<std::uint8_t> pixels(screen.pixels.begin(), screen.pixels.end());
  for (std::uint16_t i = 0; i < screen.textRuns.count; ++i) {
    const TextRun& run = screen.textRuns.runs[i];
    if (!ShownAsText(run, place)) continue;
    std::array<int, 16> counts{};
    for (int y = run.y0; y < run.y1; ++y) {
      for (int x = run.x0; x < run.x1; ++x) ++counts[pixels[static_cast<std::size_t>(y * Screen::Width + x)] & 0x0F];
    }
    counts[run.colour & 0x0F] = 0;
    const auto rest = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    for (int y = run.y0; y < run.y1; ++y) {
      for (int x = run.x0; x < run.x1; ++x) {
        auto& pixel = pixels[static_cast<std::size_t>(y * Screen::Width + x)];
        if (pixel == run.colour) pixel = rest;
      }
    }
  }
  return pixels;
}

namespace {
// First cell of `length` cells placed by `alignment` in [first, last], kept
// inside [low, high] where it fits.
int PlacedStart(HorizontalAlignment alignment, int first, int last, int length, int low, int high) {
  int start = first;
  if (alignment == HorizontalAlignment::Right) start = last - length + 1;
  if (alignment == HorizontalAlignment::Centre) start = (first + last + 1) / 2 - length / 2;
  start = std::min(start, high - length + 1);
  return std::max(start, low);
}

void WriteCharacter(CellFrame& frame, int column, int row, int font, std::uint8_t code, Rgb8 colour) {
  if (code == ' ' || column < 0 || row < 0 || column >= frame.columns || row >= frame.rows) return;
  TerminalCell& cell = frame.at(column, row);
  Rgb8 background = cell.background;
  if (background == colour) background = cell.foreground;
  cell = {FontCodePoint(font, code), colour, background};
}
}  // namespace

void WriteTextRuns(const Screen& screen, const PicturePlace& place, CellFrame& frame) {
  const int lowColumn = place.left, highColumn = place.left + place.width - 1;
  const int lowRow = place.FirstRow(), highRow = place.LastRow();
  for (std::uint16_t i = 0; i < screen.textRuns.count; ++i) {
    const TextRun& run = screen.textRuns.runs[i];
    if (!ShownAsText(run, place)) continue;
    const Rgb8 colour = screen.ShownColor(run.colour);
    const std::string_view text = run.text();
    const int length = static_cast<int>(text.size());
    if (run.upward) {
      const int column = place.Column((run.x0 + run.x1 - 1) / 2);
      const int start = PlacedStart(HorizontalAlignment::Left, place.Row(run.y0), place.Row(run.y1 - 1), length, lowRow, highRow);
      for (int k = 0; k < length && start + k <= highRow; ++k) {
        WriteCharacter(frame, column, start + k, run.font, static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)]), colour);
      }
    } else {
      const int row = place.Row((run.y0 + run.y1 - 1) / 2);
      const int start = PlacedStart(run.alignment, place.Column(run.x0), place.Column(run.x1 - 1), length,
                                    lowColumn, highColumn);
      for (int k = 0; k < length && start + k <= highColumn; ++k) {
        WriteCharacter(frame, start + k, row, run.font, static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)]), colour);
      }
    }
  }
}

}  // namespace kvt
