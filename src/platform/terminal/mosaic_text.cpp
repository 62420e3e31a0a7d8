#include "platform/terminal/mosaic_text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "model/charset.h"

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
    // The glyphs of the run and of the text it hid (its shadow), in the box of each.
    const bool shadow = run.hiddenColour != TextRun::kNoColour;
    const int x0 = shadow ? std::min(run.x0, run.hiddenX0) : run.x0,
              x1 = shadow ? std::max(run.x1, run.hiddenX1) : run.x1;
    const int y0 = shadow ? std::min(run.y0, run.hiddenY0) : run.y0,
              y1 = shadow ? std::max(run.y1, run.hiddenY1) : run.y1;
    std::array<int, 16> counts{};
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) ++counts[pixels[static_cast<std::size_t>(y * Screen::Width + x)] & 0x0F];
    }
    counts[run.colour & 0x0F] = 0;
    if (shadow) counts[run.hiddenColour & 0x0F] = 0;
    const auto rest = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    const auto inside = [](int x, int y, int left, int top, int right, int bottom) {
      return x >= left && x < right && y >= top && y < bottom;
    };
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        auto& pixel = pixels[static_cast<std::size_t>(y * Screen::Width + x)];
        if ((pixel == run.colour && inside(x, y, run.x0, run.y0, run.x1, run.y1)) ||
            (shadow && pixel == run.hiddenColour &&
             inside(x, y, run.hiddenX0, run.hiddenY0, run.hiddenX1, run.hiddenY1))) {
          pixel = rest;
        }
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
  // Cells a text's character took: a later text that would cover one (an
  // index or exponent beside its letter, drawn a few pixels lower or higher)
  // goes to the row on its side instead, where that row is free.
  std::vector<bool> taken(static_cast<std::size_t>(frame.columns) * static_cast<std::size_t>(frame.rows), false);
  const auto cell = [&](int column, int row) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.columns) + static_cast<std::size_t>(column);
  };
  const auto inFrame = [&](int column, int row) {
    return column >= 0 && row >= 0 && column < frame.columns && row < frame.rows;
  };
  // Whether a text written from `start` on `row` would cover a taken cell
  // (its blanks cover nothing).
  const auto collides = [&](std::string_view text, int start, int row) {
    for (std::size_t k = 0; k < text.size() && start + static_cast<int>(k) <= highColumn; ++k) {
      const int column = start + static_cast<int>(k);
      if (text[k] != ' ' && inFrame(column, row) && taken[cell(column, row)]) return true;
    }
    return false;
  };
  // Whether the cells of a text of `length` from `start` on `row`, and one on each side, are all free.
  const auto freeAround = [&](int start, int length, int row) {
    for (int column = start - 1; column <= start + length; ++column) {
      if (inFrame(column, row) && taken[cell(column, row)]) return false;
    }
    return true;
  };
  struct Placed {
    int row, start, length, x0, x1, y0, y1;
  };
  constexpr int kIndexLength = 3;
  std::vector<Placed> placed;
  for (std::uint16_t i = 0; i < screen.textRuns.count; ++i) {
    const TextRun& run = screen.textRuns.runs[i];
    if (!ShownAsText(run, place)) continue;
    const Rgb8 colour = screen.ShownColor(run.colour);
    const std::string_view text = run.text();
    const int length = static_cast<int>(text.size());
    const auto write = [&](int column, int row, char c) {
      WriteCharacter(frame, column, row, run.font, static_cast<std::uint8_t>(c), colour);
      if (c != ' ' && inFrame(column, row)) taken[cell(column, row)] = true;
    };
    if (run.upward) {
      const int column = place.Column((run.x0 + run.x1 - 1) / 2);
      const int start =
          PlacedStart(HorizontalAlignment::Left, place.Row(run.y0), place.Row(run.y1 - 1), length, lowRow, highRow);
      for (int k = 0; k < length && start + k <= highRow; ++k)
        write(column, start + k, text[static_cast<std::size_t>(k)]);
    } else {
      const int centre = (run.y0 + run.y1 - 1) / 2;
      int row = place.Row(centre);
      int start =
          PlacedStart(run.alignment, place.Column(run.x0), place.Column(run.x1 - 1), length, lowColumn, highColumn);
      // An index or exponent (a short text overlapping a longer one drawn
      // before it) belongs at the character of that text it stands at, right
      // after its letter, where the page leaves spaces for it: the
      // proportional font fits the longer text into fewer pixels than cells,
      // so its own pixels would place it elsewhere.
      for (const Placed& earlier : placed) {
        const bool overlaps = run.y0 < earlier.y1 && earlier.y0 < run.y1 && run.x0 >= earlier.x0 &&
                              run.x0 < earlier.x1 && earlier.length > length;
        if (!overlaps || length > kIndexLength) continue;
        int at = earlier.start + (run.x0 - earlier.x0) * earlier.length / (earlier.x1 - earlier.x0);
        const auto free = [&](int column) { return inFrame(column, earlier.row) && !taken[cell(column, earlier.row)]; };
        while (at < earlier.start + earlier.length && !free(at)) ++at;  // past the letter it stands on
        while (at - 1 > earlier.start && free(at - 1)) --at;            // up to the letter before it
        if (!collides(text, at, earlier.row)) {
          row = earlier.row;
          start = at;
        }
        break;
      }
      if (collides(text, start, row)) {
        // Else the row on the side the text lies, where it is free and joins no other word.
        const int rowTop = (row * place.rowDivisor - place.top) * Screen::Height / place.height;
        const int rowBottom = ((row + 1) * place.rowDivisor - place.top) * Screen::Height / place.height;
        const int other = 2 * centre >= rowTop + rowBottom ? row + 1 : row - 1;
        if (other >= lowRow && other <= highRow && freeAround(start, length, other)) row = other;
      }
      placed.push_back({row, start, length, run.x0, run.x1, run.y0, run.y1});
      for (int k = 0; k < length && start + k <= highColumn; ++k)
        write(start + k, row, text[static_cast<std::size_t>(k)]);
    }
  }
}

}  // namespace kvt
