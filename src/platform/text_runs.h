// The texts a graphics screen shows, as text: where each one is drawn, in
// which colour, and its characters (code page 852). A back end whose pixels
// are too coarse for the glyphs writes these as characters instead.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text_placement.h"

namespace kvt {

struct TextRun {
  static constexpr std::size_t Capacity = 96;  // characters kept; a longer text is cut

  // The pixels the glyphs may cover: x0 <= x < x1, y0 <= y < y1.
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint8_t colour = 0;  // palette index
  std::uint8_t font = 0;    // the graphics device's font number: 0 the 8x8 font, 1 TRIP, 2 LITT, ...
  bool upward = false;      // drawn bottom to top
  HorizontalAlignment alignment = HorizontalAlignment::Left;
  std::uint8_t length = 0;
  std::array<char, Capacity> characters{};
  // The text this one hid when drawn over it in another colour (a shadow),
  // whose glyphs still show around this one's: its colour and box, or
  // kNoColour.
  static constexpr std::uint8_t kNoColour = 0xFF;
  std::uint8_t hiddenColour = kNoColour;
  std::int16_t hiddenX0 = 0, hiddenY0 = 0, hiddenX1 = 0, hiddenY1 = 0;

  std::string_view text() const { return {characters.data(), length}; }
};

// The runs in the order they were drawn, a later one over an earlier one.
// Fixed capacity, no allocation: once it is full, further texts are not kept
// (their pixels still are).
struct TextRuns {
  static constexpr std::size_t Capacity = 256;

  std::array<TextRun, Capacity> runs{};
  std::uint16_t count = 0;

  void Clear() { count = 0; }

  // Drops the runs whose box shares any pixel with the rectangle.
  void RemoveTouching(int x0, int y0, int x1, int y1) {
    std::uint16_t kept = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
      const TextRun& r = runs[i];
      const bool touches = r.x0 < x1 && x0 < r.x1 && r.y0 < y1 && y0 < r.y1;
      if (!touches) runs[kept++] = r;
    }
    count = kept;
  }

  // Adds a run. A text drawn over another of about its place and size (the
  // two share at least half of each one's box) hides it: that one is dropped,
  // and the new run keeps its colour and box when the colours differ.
  void Add(const TextRun& run) {
    const long area = Area(run.x0, run.y0, run.x1, run.y1);
    if (area <= 0) return;
    TextRun added = run;
    std::uint16_t kept = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
      const TextRun& r = runs[i];
      const long shared =
          Area(std::max(r.x0, run.x0), std::max(r.y0, run.y0), std::min(r.x1, run.x1), std::min(r.y1, run.y1));
      const long other = Area(r.x0, r.y0, r.x1, r.y1);
      if (!(shared * 2 >= area && shared * 2 >= other)) {
        runs[kept++] = r;
      } else if (r.colour != run.colour) {
        added.hiddenColour = r.colour;
        added.hiddenX0 = r.x0, added.hiddenY0 = r.y0, added.hiddenX1 = r.x1, added.hiddenY1 = r.y1;
      }
    }
    count = kept;
    if (count < Capacity) runs[count++] = added;
  }

 private:
  static long Area(int x0, int y0, int x1, int y1) {
    return x1 > x0 && y1 > y0 ? static_cast<long>(x1 - x0) * static_cast<long>(y1 - y0) : 0;
  }
};

}  // namespace kvt
