// Shared pieces of the theory page tests: a scratch graphics screen to draw
// references on, and pixel look-ups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "theory/page_steps.h"
#include "theory/theory_pages.h"

namespace kvt::test {

inline std::uint8_t PixelAt(const Screen& screen, int x, int y) {
  return screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)];
}

struct Point {
  int x, y;
  friend bool operator==(const Point&, const Point&) = default;
};

// A graphics screen opened on a VGA with the page fonts registered and the
// panel's fill set, as the viewer leaves it before drawing a page.
class Canvas {
 public:
  Canvas() : backend_({}, {}), platform_(backend_) {
    graphics().RegisterLinkedFont(FontImage::TRIP);
    graphics().RegisterLinkedFont(FontImage::LITT);
    graphics().OpenGraphics();
    graphics().SetFill(1, kPanelColor);
  }
  GraphicsDevice& graphics() { return platform_.graphics; }
  const Screen& screen() const { return platform_.screen(); }

  // Pixels that are not colour 0, inside the inclusive rectangle.
  std::vector<Point> DrawnPixels(int x1 = 0, int y1 = 0, int x2 = Screen::Width - 1,
                                 int y2 = Screen::Height - 1) const {
    std::vector<Point> drawn;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (PixelAt(screen(), x, y) != 0) drawn.push_back({x, y});
      }
    }
    return drawn;
  }

 private:
  HeadlessBackend backend_;
  Platform platform_;
};

using PageRoutine = void (*)(GraphicsDevice&);
inline constexpr PageRoutine kPageRoutines[4] = {DrawDebyePage, DrawColeColePage, DrawHavriliakNegamiPage,
                                                 DrawOmegaTauPage};

// The pixels of a text drawn alone at (x, y), top-left aligned.
inline std::vector<Point> TextPixels(int font, int size, int x, int y, std::string_view text) {
  Canvas canvas;
  canvas.graphics().SelectFont(font, TextDirection::Horizontal, size);
  canvas.graphics().SetDrawColor(15);
  canvas.graphics().DrawText(x, y, text);
  return canvas.DrawnPixels();
}

}  // namespace kvt::test
