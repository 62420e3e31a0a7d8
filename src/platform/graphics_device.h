// 640x480 16-colour graphics: palette, background and border colour, lines,
// rectangles, circles, arcs, solid bars, a pen, copy and exclusive-or modes,
// and text in the 8x8 bitmap font and the stroked fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/text_placement.h"

namespace kvt {

struct StrokeFont;

enum class DriverImage { CGA, EGAVGA, HERC, ATT, PC3270 };
enum class FontImage { GOTH, SANS, LITT, TRIP };

inline constexpr int kDriverEga = 3;
inline constexpr int kDriverVga = 9;
inline constexpr int kGraphicsNotDetected = -2;

struct GraphicsMode {
  int driver = kGraphicsNotDetected;  // 9 VGA, 3 EGA; negative when no graphics
  int mode = 0;
};

// Copy puts the drawing colour; exclusive-or flips the pixel by it, so a
// second drawing restores what was there.
enum class LineMode { Copy, Xor };

// Size factor of the stroked fonts as a fraction: 1 -> 3/5 ... 10 -> 4, 0 -> 1.
struct SizeFactor {
  int numerator;
  int denominator;
};
SizeFactor StrokeSizeFactor(int size);

class GraphicsDevice {
 public:
  static constexpr int kDefaultFont = 0, kTrip = 1, kLitt = 2, kSans = 3, kGoth = 4;

  GraphicsDevice(Screen& screen, Backend& backend);

  int RegisterLinkedDriver(DriverImage driver);
  int RegisterLinkedFont(FontImage font);

  GraphicsMode OpenGraphics();
  void CloseGraphics();
  bool IsOpen() const { return screen_.mode == DisplayMode::Graphics; }
  static constexpr int ScreenMaxX() { return Screen::Width - 1; }
  static constexpr int ScreenMaxY() { return Screen::Height - 1; }

  void ClearViewport();
  void SetDrawColor(int colour) { drawColor_ = static_cast<std::uint8_t>(colour & 0x0F); }
  int DrawColor() const { return drawColor_; }
  void SetBackgroundColor(int colour) { screen_.backgroundColor = static_cast<std::uint8_t>(colour & 0x0F); }
  void SetPaletteRgb(int entry, int red, int green, int blue);
  void SetBorderColor(int colour) { screen_.borderColor = static_cast<std::uint8_t>(colour & 0x0F); }
  void SetFill(int pattern, int colour);
  void FillBar(int x1, int y1, int x2, int y2);

  void DrawLine(int x1, int y1, int x2, int y2);
  void DrawRectangle(int x1, int y1, int x2, int y2);
  void DrawCircle(int x, int y, int radius);
  void DrawArc(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
  void PutPixel(int x, int y, int colour);
  std::uint8_t GetPixel(int x, int y) const;

  void MovePen(int x, int y);
  void DrawLineTo(int x, int y);
  int PenX() const { return penX_; }
  int PenY() const { return penY_; }
  void SetLineMode(LineMode mode) { xorMode_ = mode == LineMode::Xor; }

  void SelectFont(int font, TextDirection direction, int size);
  void SetTextAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  void DrawText(int x, int y, std::string_view text);
  void DrawTextAtPen(std::string_view text);

  int CurrentFont() const { return font_; }
  TextDirection CurrentDirection() const { return direction_; }
  int CurrentSize() const { return size_; }
  HorizontalAlignment CurrentHorizontalAlignment() const { return horizontal_; }
  VerticalAlignment CurrentVerticalAlignment() const { return vertical_; }

 private:
  void Plot(int x, int y);
  void ResetState();
  const StrokeFont* ActiveStrokeFont() const;
  void DrawBitmapText(int x, int y, std::string_view text);
  void DrawStrokeText(const StrokeFont& font, int x, int y, std::string_view text);
  // Keeps the text as a run over the box its glyphs may cover.
  void KeepTextRun(int x0, int y0, int x1, int y1, std::string_view text);

  Screen& screen_;
  Backend& backend_;
  std::array<bool, 5> fontRegistered_{};
  std::uint8_t drawColor_ = 15;
  std::uint8_t fillColor_ = 15;
  bool xorMode_ = false;
  int penX_ = 0, penY_ = 0;
  int font_ = kDefaultFont;
  TextDirection direction_ = TextDirection::Horizontal;
  int size_ = 1;
  HorizontalAlignment horizontal_ = HorizontalAlignment::Left;
  VerticalAlignment vertical_ = VerticalAlignment::Top;
};

}  // namespace kvt
