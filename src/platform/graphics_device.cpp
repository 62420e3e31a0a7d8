/*
 * Draws lines, curves, bars and text as 4-bit colour indices straight into the Screen it is given,
 * which also holds the palette and the text runs. Opening resets the drawing state and switches
 * the screen to graphics; closing returns it to text. Lines, circles, arcs and glyphs end in Plot,
 * which clips each pixel and applies copy or exclusive-or, while bars write whole rows themselves.
 * Text uses a stroked font only after that font was registered, otherwise the 8x8 bitmap font, and
 * leaves a run that records its characters and the box they cover.
 */
#include "platform/graphics_device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/fonts/fonts.h"

namespace kvt {

namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;
}

// Fractions keep text measuring in whole numbers. Sizes outside 0 to 10 also count as 1/1.
SizeFactor StrokeSizeFactor(int size) {
  switch (size) {
    case 1: return {3, 5};
    case 2: return {2, 3};
    case 3: return {3, 4};
    case 5: return {4, 3};
    case 6: return {5, 3};
    case 7: return {2, 1};
    case 8: return {5, 2};
    case 9: return {3, 1};
    case 10: return {4, 1};
    default: return {1, 1};  // 0 and 4
  }
}

// Keeps references only: the screen and the back end must outlive the device.
GraphicsDevice::GraphicsDevice(Screen& screen, Backend& backend) : screen_(screen), backend_(backend) {}

int GraphicsDevice::RegisterLinkedDriver(DriverImage driver) {
  // Every driver is built in; the number is what the adapter check reports.
  switch (driver) {
    case DriverImage::CGA: return 1;
    case DriverImage::EGAVGA: return kDriverVga;
    case DriverImage::HERC: return 7;
    case DriverImage::ATT: return 8;
    case DriverImage::PC3270: return 10;
  }
  return -1;
}

// Gives the number to pass to SelectFont, or -1 when StrokedFont has no table for it. Until this
// succeeds, selecting that font draws in the bitmap font.
int GraphicsDevice::RegisterLinkedFont(FontImage image) {
  int id = 0;
  switch (image) {
    case FontImage::TRIP: id = kTrip; break;
    case FontImage::LITT: id = kLitt; break;
    case FontImage::SANS: id = kSans; break;
    case FontImage::GOTH: id = kGoth; break;
  }
  if (StrokedFont(id) == nullptr) return -1;
  fontRegistered_[static_cast<std::size_t>(id)] = true;
  return id;
}

// Leaves fontRegistered_ alone, so fonts registered before OpenGraphics stay usable after it.
void GraphicsDevice::ResetState() {
  drawColor_ = 15;
  fillColor_ = 15;
  xorMode_ = false;
  penX_ = penY_ = 0;
  font_ = kDefaultFont;
  direction_ = TextDirection::Horizontal;
  size_ = 1;
  horizontal_ = HorizontalAlignment::Left;
  vertical_ = VerticalAlignment::Top;
  screen_.palette = kStandardPalette;
  screen_.backgroundColor = 0;
  screen_.borderColor = 0;
}

GraphicsMode GraphicsDevice::OpenGraphics() {
  GraphicsMode result;
  switch (backend_.graphicsAdapter()) {
    case GraphicsAdapter::Vga: result = {kDriverVga, 2}; break;
    case GraphicsAdapter::Ega: result = {kDriverEga, 1}; break;
    // Returns before anything is reset, so a failed open leaves the screen and the drawing state
    // as they were.
    case GraphicsAdapter::None: return {kGraphicsNotDetected, 0};
  }
  ResetState();
  screen_.pixels.fill(0);
  screen_.textRuns.Clear();
  screen_.mode = DisplayMode::Graphics;
  return result;
}

void GraphicsDevice::CloseGraphics() {
  // Colours set while no graphics mode was open must not linger on the text screen.
  screen_.palette = kStandardPalette;
  screen_.backgroundColor = 0;
  screen_.borderColor = 0;
  screen_.textRuns.Clear();
  // When no graphics screen is open the work ends here, so the text cells and the cursor survive.
  if (screen_.mode != DisplayMode::Graphics) return;
  screen_.mode = DisplayMode::Text;
  // The mode switch clears the text screen and homes the cursor.
  screen_.ClearCells();
  screen_.cursorColumn = 0;
  screen_.cursorRow = 0;
}

// The runs must go with the pixels they describe. Colours, font and line mode stay as set.
void GraphicsDevice::ClearViewport() {
  screen_.pixels.fill(0);
  screen_.textRuns.Clear();
  penX_ = penY_ = 0;
}

void GraphicsDevice::SetPaletteRgb(int entry, int red, int green, int blue) {
  if (entry < 0 || entry > 15) return;
  // Six bits a channel: higher bits are cut off, not clamped, so 64 becomes 0.
  screen_.palette[static_cast<std::size_t>(entry)] = {
      static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63), static_cast<std::uint8_t>(blue & 63)};
}

void GraphicsDevice::SetFill(int /*pattern: only solid is used*/, int colour) {
  fillColor_ = static_cast<std::uint8_t>(colour & 0x0F);
}

// Overwrites the pixel whatever the line mode is, and leaves the text runs alone.
void GraphicsDevice::PutPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= Screen::Width || y >= Screen::Height) return;
  screen_.pixels[static_cast<std::size_t>(y * Screen::Width + x)] = static_cast<std::uint8_t>(colour & 0x0F);
}

std::uint8_t GraphicsDevice::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Screen::Width || y >= Screen::Height) return 0;
  return screen_.pixels[static_cast<std::size_t>(y * Screen::Width + x)];
}

// Each pixel is clipped by itself, so shapes may reach past the screen's edges. In exclusive-or
// mode colour 15 over 6 gives 9, and drawn again over 9 gives 6 back.
void GraphicsDevice::Plot(int x, int y) {
  if (x < 0 || y < 0 || x >= Screen::Width || y >= Screen::Height) return;
  auto& pixel = screen_.pixels[static_cast<std::size_t>(y * Screen::Width + x)];
  pixel = xorMode_ ? static_cast<std::uint8_t>((pixel ^ drawColor_) & 0x0F) : drawColor_;
}

// Takes opposite corners in either order and fills both inclusive. The line mode has no effect
// here.
void GraphicsDevice::FillBar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, Screen::Width - 1);
  y2 = std::min(y2, Screen::Height - 1);
  // The corners were ordered before clipping, so a reversed pair now means that the bar lies
  // wholly off the screen.
  if (x1 > x2 || y1 > y2) return;
  // Text that is painted over must not stay recorded. Run boxes exclude their far edge while the
  // bar includes it: columns 10 to 19 are passed as 10 and 20.
  screen_.textRuns.RemoveTouching(x1, y1, x2 + 1, y2 + 1);
  for (int y = y1; y <= y2; ++y) {
    auto row = screen_.pixels.begin() + y * Screen::Width;
    std::fill(row + x1, row + x2 + 1, fillColor_);
  }
}

void GraphicsDevice::DrawLine(int x1, int y1, int x2, int y2) {
  // Bresenham; both end points drawn, every pixel once.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // With dy negative one sum serves both axes. From (0,0) to (3,1) it starts at 3 - 1 = 2, and the
  // pixels are (0,0), (1,0), (2,1), (3,1).
  int error = dx + dy;
  for (;;) {
    Plot(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    // Taken once, before either step changes error; both tests can pass, which makes a diagonal
    // step.
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

void GraphicsDevice::DrawRectangle(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  DrawLine(x1, y1, x2, y1);
  // With a single row the bottom edge is the top edge, and in exclusive-or mode a second pass
  // would erase it.
  if (y2 == y1) return;
  DrawLine(x1, y2, x2, y2);
  // Sides without the corners, so exclusive-or touches each pixel once.
  if (y2 - y1 < 2) return;
  DrawLine(x1, y1 + 1, x1, y2 - 1);
  // A single column has just one side to draw, for the same reason.
  if (x2 != x1) DrawLine(x2, y1 + 1, x2, y2 - 1);
}

void GraphicsDevice::DrawCircle(int cx, int cy, int radius) {
  if (radius <= 0) {
    Plot(cx, cy);
    return;
  }
  // Midpoint circle, each octant point plotted once.
  int x = 0, y = radius, d = 1 - radius;
  auto plotOctants = [&](int px, int py) {
    const std::pair<int, int> points[8] = {{px, py},  {py, px},  {-px, py},  {-py, px},
                                           {px, -py}, {py, -px}, {-px, -py}, {-py, -px}};
    for (int i = 0; i < 8; ++i) {
      bool seen = false;
      // Mirrored points coincide when px is 0 or equals py: (0,3) yields four different points,
      // not eight. Plotting one twice would cancel it in exclusive-or mode.
      for (int j = 0; j < i; ++j) seen = seen || points[j] == points[i];
      if (!seen) Plot(cx + points[i].first, cy + points[i].second);
    }
  };
  // The sign of d decides whether y stays or drops. Radius 3 starts with d = -2 and visits (0,3),
  // (1,3) and (2,2), then stops because x has passed y.
  while (x <= y) {
    plotOctants(x, y);
    ++x;
    if (d < 0) {
      d += 2 * x + 1;
    } else {
      --y;
      d += 2 * (x - y) + 1;
    }
  }
}

// Angles are degrees, counter-clockwise from the right. A smaller end angle gains whole turns, so
// 350 to 10 runs from 350 to 370; equal angles draw one point.
void GraphicsDevice::DrawArc(int cx, int cy, int startAngle, int endAngle, int xRadius, int yRadius) {
  while (endAngle < startAngle) endAngle += 360;
  // The longer radius sets the number of steps: a quarter turn at radius 10 takes 31.4, rounded up
  // to 32.
  const int radius = std::max(std::max(xRadius, yRadius), 1);
  // Steps of at most half a pixel along the arc; a pixel already drawn is skipped.
  const int steps = std::max(1, static_cast<int>(std::ceil((endAngle - startAngle) * kDegree * radius * 2.0)));
  int lastX = 0, lastY = 0;
  bool first = true;
  for (int i = 0; i <= steps; ++i) {
    const double angle = (startAngle + (endAngle - startAngle) * static_cast<double>(i) / steps) * kDegree;
    const int x = cx + static_cast<int>(std::lround(xRadius * std::cos(angle)));
    const int y = cy - static_cast<int>(std::lround(yRadius * std::sin(angle)));
    // The flag lets an arc begin at pixel (0,0), which equals the starting values of lastX and
    // lastY.
    if (first || x != lastX || y != lastY) Plot(x, y);
    first = false;
    lastX = x;
    lastY = y;
  }
}

void GraphicsDevice::MovePen(int x, int y) {
  penX_ = x;
  penY_ = y;
}

// The pen takes the target even when it is off the screen, so the next line starts from the true
// point.
void GraphicsDevice::DrawLineTo(int x, int y) {
  DrawLine(penX_, penY_, x, y);
  MovePen(x, y);
}

// Nothing is checked here; a font number that is unknown or not registered falls back to the
// bitmap font when text is measured or drawn.
void GraphicsDevice::SelectFont(int font, TextDirection direction, int size) {
  font_ = font;
  direction_ = direction;
  size_ = size;
}

void GraphicsDevice::SetTextAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
  horizontal_ = horizontal;
  vertical_ = vertical;
}

const StrokeFont* GraphicsDevice::ActiveStrokeFont() const {
  // The range test must come first, because font_ can hold any number and is used as an index.
  if (font_ < kTrip || font_ > kGoth || !fontRegistered_[static_cast<std::size_t>(font_)]) return nullptr;
  return StrokedFont(font_);
}

int GraphicsDevice::TextWidth(std::string_view text) const {
  if (const StrokeFont* font = ActiveStrokeFont()) {
    int units = 0;
    // Advances are summed before scaling, so rounding down happens once: two advances of 6 at size
    // 1 give 12 * 3 / 5 = 7, not 3 + 3. The cast keeps codes above 127 from becoming negative
    // indices.
    for (char c : text) units += font->glyphs[static_cast<std::uint8_t>(c)].advance;
    const SizeFactor f = StrokeSizeFactor(size_);
    return units * f.numerator / f.denominator;
  }
  // Sizes below 1 count as 1. Five characters at size 2 are 80 pixels wide.
  return 8 * std::max(size_, 1) * static_cast<int>(text.size());
}

int GraphicsDevice::TextHeight(std::string_view /*text*/) const {
  if (const StrokeFont* font = ActiveStrokeFont()) {
    const SizeFactor f = StrokeSizeFactor(size_);
    return (font->capitalHeight + font->descender) * f.numerator / f.denominator;
  }
  return 8 * std::max(size_, 1);
}

void GraphicsDevice::DrawText(int x, int y, std::string_view text) {
  // The line mode is for lines: text shows in its colour.
  const bool lineXor = std::exchange(xorMode_, false);
  if (const StrokeFont* font = ActiveStrokeFont()) {
    DrawStrokeText(*font, x, y, text);
  } else {
    DrawBitmapText(x, y, text);
  }
  xorMode_ = lineXor;
}

// Only left-aligned horizontal text moves the pen, so that successive calls continue one line.
void GraphicsDevice::DrawTextAtPen(std::string_view text) {
  DrawText(penX_, penY_, text);
  if (horizontal_ == HorizontalAlignment::Left && direction_ == TextDirection::Horizontal) penX_ += TextWidth(text);
}

namespace {
// Shift along the text direction that the horizontal alignment asks for.
int AlongShift(HorizontalAlignment alignment, int width) {
  switch (alignment) {
    case HorizontalAlignment::Left: return 0;
    // A text 40 pixels wide starts 19 pixels before its anchor.
    case HorizontalAlignment::Centre: return width / 2 - 1;
    case HorizontalAlignment::Right: return width;
  }
  return 0;
}
}  // namespace

// Works in text coordinates, u along the text and v down from the glyph's top edge, and turns them
// into screen positions only when plotting.
void GraphicsDevice::DrawBitmapText(int x, int y, std::string_view text) {
  const BitmapFont& font = Font8x8();
  const int scale = std::max(size_, 1);
  const int cell = 8 * scale;
  const int along = AlongShift(horizontal_, TextWidth(text));
  // Offset of the glyph's top edge across the text direction.
  int across = 0;
  switch (vertical_) {
    case VerticalAlignment::Top: across = 0; break;
    case VerticalAlignment::Centre: across = cell / 2; break;
    case VerticalAlignment::Bottom: across = cell; break;
  }
  const int width = TextWidth(text);
  if (direction_ == TextDirection::Horizontal) {
    KeepTextRun(x - along, y - across, x - along + width, y - across + cell, text);
  } else {
    // Upward text runs towards smaller y. Left-aligned at y = 100 with width 40 it covers rows 61
    // to 100, passed as 61 and 101.
    KeepTextRun(x - across, y - width + along + 1, x - across + cell, y + along + 1, text);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    const int start = static_cast<int>(i) * cell - along;
    for (int gy = 0; gy < font.height; ++gy) {
      const std::uint8_t bits = font.row(code, gy);
      for (int gx = 0; gx < font.width; ++gx) {
        // Clear bits are skipped, so the picture behind the text shows through.
        if ((bits & (0x80 >> gx)) == 0) continue;
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) {
            const int u = start + gx * scale + sx;   // along the text
            const int v = gy * scale + sy - across;  // down from the top edge
            if (direction_ == TextDirection::Horizontal) {
              Plot(x + u, y + v);
            } else {
              // A quarter turn counter-clockwise: along the text becomes up, down the glyph
              // becomes right.
              Plot(x + v, y - u);
            }
          }
        }
      }
    }
  }
}

void GraphicsDevice::DrawStrokeText(const StrokeFont& font, int x, int y, std::string_view text) {
  const SizeFactor f = StrokeSizeFactor(size_);
  const double scale = static_cast<double>(f.numerator) / f.denominator;
  const int height = TextHeight(text);
  const int along = AlongShift(horizontal_, TextWidth(text));
  // Distance of the baseline from the anchor across the text direction.
  int baseline = 0;
  switch (vertical_) {
    case VerticalAlignment::Top: baseline = height; break;
    case VerticalAlignment::Centre: baseline = height / 2; break;
    case VerticalAlignment::Bottom: baseline = 0; break;
  }
  // The run's box: what the strokes reach.
  int left = Screen::Width, top = Screen::Height, right = -1, bottom = -1;
  // Stays fractional from glyph to glyph; only the points are rounded, so the error does not grow
  // along the text.
  double origin = -along;
  for (char c : text) {
    const StrokeGlyph& glyph = font.glyphs[static_cast<std::uint8_t>(c)];
    int lastX = 0, lastY = 0;
    for (std::uint16_t i = 0; i < glyph.count; ++i) {
      const StrokePoint& p = font.points[glyph.first + i];
      const int u = static_cast<int>(std::lround(origin + p.x * scale));
      // Font units count upwards from the baseline, screen rows downwards, hence the subtraction.
      const int v = baseline - static_cast<int>(std::lround(p.y * scale));
      const int px = direction_ == TextDirection::Horizontal ? x + u : x + v;
      const int py = direction_ == TextDirection::Horizontal ? y + v : y - u;
      if (p.penDown) {
        // DrawText has switched exclusive-or off, so pixels shared by joined strokes do not cancel
        // out.
        DrawLine(lastX, lastY, px, py);
        left = std::min({left, lastX, px});
        right = std::max({right, lastX, px});
        top = std::min({top, lastY, py});
        bottom = std::max({bottom, lastY, py});
      }
      lastX = px;
      lastY = py;
    }
    origin += glyph.advance * scale;
  }
  // If no stroke was drawn, left is still 640 and right -1, so blank glyphs leave no run.
  if (right >= left) KeepTextRun(left, top, right + 1, bottom + 1, text);
}

void GraphicsDevice::KeepTextRun(int x0, int y0, int x1, int y1, std::string_view text) {
  // Only what lands on the screen, and only text that shows something.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, Screen::Width);
  y1 = std::min(y1, Screen::Height);
  if (x0 >= x1 || y0 >= y1 || text.find_first_not_of(' ') == std::string_view::npos) return;
  TextRun run;
  // The clipping above keeps the coordinates within 0 to 640, so they fit 16 bits.
  run.x0 = static_cast<std::int16_t>(x0);
  run.y0 = static_cast<std::int16_t>(y0);
  run.x1 = static_cast<std::int16_t>(x1);
  run.y1 = static_cast<std::int16_t>(y1);
  run.colour = drawColor_;
  run.font = static_cast<std::uint8_t>(font_);
  run.upward = direction_ == TextDirection::Upward;
  run.alignment = horizontal_;
  // Longer text is cut to the run's capacity, while the box still spans all of it that is on the
  // screen.
  run.length = static_cast<std::uint8_t>(std::min(text.size(), TextRun::Capacity));
  std::copy_n(text.begin(), run.length, run.characters.begin());
  screen_.textRuns.Add(run);
}

}  // namespace kvt
