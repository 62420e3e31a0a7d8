// What the screen shows, as true-colour pixels, and screenshots of it.
// The text screen is drawn with the text-mode font, 8x16 pixels a cell
// (640x400); the graphics screen is its framebuffer (640x480). The window's
// texture and the screenshot files both come from RenderScreen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fonts/font_types.h"
#include "platform/screen.h"

namespace kvt {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kTextPictureWidth = Screen::Columns * kCellWidth;  // 640
inline constexpr int kTextPictureHeight = Screen::Rows * kCellHeight;   // 400

// Half a period of the text cursor's blink.
inline constexpr int kCursorBlinkMilliseconds = 266;

// 0x00RRGGBB.
constexpr std::uint32_t PackRgb(Rgb8 c) {
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | std::uint32_t{c.blue};
}
constexpr Rgb8 UnpackRgb(std::uint32_t p) {
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row-major

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The colour of text colour `colour` (0-15): the standard palette, which the
// text mode keeps fixed.
constexpr Rgb8 TextColor(int colour) { return Expand(kStandardPalette[static_cast<std::size_t>(colour & 0x0F)]); }

// The scan lines of a 16-line cell that the cursor shape (first, last) of an
// 8-line cell covers: 2*first .. 2*last+1, clamped to 0..15. Empty
// (first > last) when the cursor is hidden.
struct CursorLines {
  int first;
  int last;
};
constexpr CursorLines CursorScanLines(int firstLine, int lastLine) {
  if (firstLine > lastLine) return {1, 0};
  const auto clamp = [](int v) { return v < 0 ? 0 : v > kCellHeight - 1 ? kCellHeight - 1 : v; };
  return {clamp(firstLine * 2), clamp(lastLine * 2 + 1)};
}

// Whether two screens look the same: only what the current mode shows counts.
bool ScreensLookTheSame(const Screen& a, const Screen& b);

// Draws the screen into `picture`, sized to fit.
// Text mode: cell (c, r) covers pixels x 8c..8c+7, y 16r..16r+15; a pixel whose
// font bit is set shows TextColor(attribute & 0x0F), the others
// TextColor(attribute >> 4). With cursorOn and a visible cursor, the cursor
// cell's CursorScanLines show its foreground colour across the cell.
// Graphics mode: pixel (x, y) = ShownColor(pixels[y * 640 + x]).
// `font` is the text-mode font unless a test gives another.
void RenderScreen(const Screen& screen, bool cursorOn, ScreenPicture& picture, const BitmapFont& font);
void RenderScreen(const Screen& screen, bool cursorOn, ScreenPicture& picture);
ScreenPicture RenderScreen(const Screen& screen, bool cursorOn);

// Redraws only the cursor's cell of a text picture that RenderScreen drew
// from this screen, with the cursor on or off, for the blink. Returns the
// pixels it changed; nothing when there is no cursor to draw.
struct CellRect {
  int x, y, width, height;
};
std::optional<CellRect> RenderCursorCell(const Screen& screen, bool cursorOn, ScreenPicture& picture);

// The colour of the border around the picture: the border colour's palette
// entry in graphics mode, its standard colour in text mode.
Rgb8 BorderColor(const Screen& screen);

// Writes the picture as a 4-bit palette PNG when it has at most 16 colours,
// else as an 8-bit RGB PNG; run-length deflate, quick to write. `name` is
// only for error messages.
// Throws std::runtime_error naming it when the file cannot be written.
void WritePicturePng(const ScreenPicture& picture, std::FILE* out, const std::string& name);

// "kvt-YYYYMMDD-HHMMSS.png" of the local time `when`; with a suffix n > 0,
// "kvt-YYYYMMDD-HHMMSS-n.png".
std::string ScreenshotFileName(std::time_t when, int suffix);

// Saves the picture in `folder` under ScreenshotFileName(when, 0), or the first
// of suffixes 1, 2, ... whose name is free. Files are created exclusively, so
// an existing file is never overwritten; a file that cannot be written whole
// is removed. Returns the file written; throws std::runtime_error naming the
// file on failure.
std::filesystem::path SaveScreenshot(const ScreenPicture& picture, const std::filesystem::path& folder,
                                     std::time_t when);

}  // namespace kvt
