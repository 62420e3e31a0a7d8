/*
 * Turns a screen's data into 0x00RRGGBB pixels. RenderScreen sizes the caller's picture by the
 * mode, then fills it either cell by cell from the font, with the cursor painted last, or pixel by
 * pixel through a colour table built from the palette. RenderCursorCell repaints one cell of a
 * picture drawn that way, so a blink need not redraw the screen. The drawing helpers check neither
 * the picture's size nor the cell they are given, so both must be settled before they are called.
 */
#include "platform/screen_picture.h"

#include <array>

#include "platform/fonts/fonts.h"

namespace kvt {

namespace {

// For each row byte, a full mask for every lit pixel, so a glyph row is drawn
// without a branch per pixel. Both tables are made by the compiler: a run
// that never draws a picture of the screen neither builds nor touches them.
struct RowMasks {
  std::array<std::array<std::uint32_t, kCellWidth>, 256> masks{};
  constexpr RowMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      for (int x = 0; x < kCellWidth; ++x) {
        // Bit 0x80 is the leftmost pixel: byte 0xC0 gives full masks for x = 0 and 1 and zeros for
        // the other six.
        masks[static_cast<std::size_t>(bits)][static_cast<std::size_t>(x)] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0u;
      }
    }
  }
};
constexpr RowMasks kRowMasks;

struct TextColours {
  std::array<std::uint32_t, 16> packed{};
  constexpr TextColours() {
    for (int i = 0; i < 16; ++i) packed[static_cast<std::size_t>(i)] = PackRgb(TextColor(i));
  }
};
constexpr TextColours kTextColours;

// No bounds check here. In a 640 wide picture, column 2 of row 1 starts at 1 * 16 * 640 + 16 =
// 10256.
std::uint32_t* CellOrigin(ScreenPicture& picture, int column, int row) {
  return picture.pixels.data() + static_cast<std::size_t>(row * kCellHeight) * static_cast<std::size_t>(picture.width) +
         static_cast<std::size_t>(column * kCellWidth);
}

void DrawCell(const Screen& screen, int column, int row, const BitmapFont& font, ScreenPicture& picture) {
  const std::uint8_t code = screen.character(column, row);
  const std::uint8_t attribute = screen.attribute(column, row);
  const std::uint32_t fg = kTextColours.packed[attribute & 0x0F];
  // All four high bits choose the background, so 0x9F is colour 15 on colour 9; no bit is kept for
  // blinking.
  const std::uint32_t bg = kTextColours.packed[attribute >> 4];
  const std::uint32_t flip = fg ^ bg;
  const auto width = static_cast<std::size_t>(picture.width);
  std::uint32_t* out = CellOrigin(picture, column, row);
  // An 8-line font shows each row twice: y = 0 and 1 read row 0, y = 14 and 15 read row 7.
  for (int y = 0; y < kCellHeight; ++y, out += width) {
    // A font shorter than the cell is stretched over it.
    const auto& mask = kRowMasks.masks[font.row(code, y * font.height / kCellHeight)];
    // A full mask turns bg ^ flip into fg; a zero mask leaves bg.
    for (int x = 0; x < kCellWidth; ++x) out[x] = bg ^ (flip & mask[static_cast<std::size_t>(x)]);
  }
}

bool CursorOnScreen(const Screen& screen) {
  return screen.cursorVisible() && screen.cursorColumn >= 0 && screen.cursorColumn < Screen::Columns &&
         screen.cursorRow >= 0 && screen.cursorRow < Screen::Rows;
}

void DrawCursor(const Screen& screen, ScreenPicture& picture) {
  const CursorLines lines = CursorScanLines(screen.cursorFirstLine, screen.cursorLastLine);
  const std::uint32_t fg = kTextColours.packed[screen.attribute(screen.cursorColumn, screen.cursorRow) & 0x0F];
  const auto width = static_cast<std::size_t>(picture.width);
  std::uint32_t* out =
      CellOrigin(picture, screen.cursorColumn, screen.cursorRow) + static_cast<std::size_t>(lines.first) * width;
  for (int y = lines.first; y <= lines.last; ++y, out += width) {
    for (int x = 0; x < kCellWidth; ++x) out[x] = fg;
  }
}

void RenderText(const Screen& screen, bool cursorOn, const BitmapFont& font, ScreenPicture& picture) {
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) DrawCell(screen, column, row, font, picture);
  }
  if (cursorOn && CursorOnScreen(screen)) DrawCursor(screen, picture);
}

void RenderGraphics(const Screen& screen, ScreenPicture& picture) {
  std::array<std::uint32_t, 256> colours{};
  // Each byte value gets an entry, so the pixel loop needs no range check. Indices above 15 wrap
  // within the palette: 16 shows entry 0, not the background colour.
  for (int i = 0; i < 256; ++i)
    colours[static_cast<std::size_t>(i)] = PackRgb(screen.ShownColor(static_cast<std::uint8_t>(i)));
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) picture.pixels[i] = colours[screen.pixels[i]];
}

}  // namespace

bool ScreensLookTheSame(const Screen& a, const Screen& b) {
  if (a.mode != b.mode || a.borderColor != b.borderColor) return false;
  // The palette and background colour are left out for text, which is drawn in the fixed standard
  // colours.
  if (a.mode == DisplayMode::Text) {
    return a.cells == b.cells && a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow &&
           a.cursorFirstLine == b.cursorFirstLine && a.cursorLastLine == b.cursorLastLine;
  }
  return a.palette == b.palette && a.backgroundColor == b.backgroundColor && a.pixels == b.pixels;
}

void RenderScreen(const Screen& screen, bool cursorOn, ScreenPicture& picture) {
  RenderScreen(screen, cursorOn, picture, TextModeFont());
}

void RenderScreen(const Screen& screen, bool cursorOn, ScreenPicture& picture, const BitmapFont& font) {
  const bool text = screen.mode == DisplayMode::Text;
  picture.width = text ? kTextPictureWidth : Screen::Width;
  picture.height = text ? kTextPictureHeight : Screen::Height;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  if (text) {
    RenderText(screen, cursorOn, font, picture);
  } else {
    RenderGraphics(screen, picture);
  }
}

std::optional<CellRect> RenderCursorCell(const Screen& screen, bool cursorOn, ScreenPicture& picture) {
  if (screen.mode != DisplayMode::Text || picture.width != kTextPictureWidth || picture.height != kTextPictureHeight ||
      !CursorOnScreen(screen)) {
    return std::nullopt;
  }
  // Redrawing the whole cell is what wipes the cursor in the off phase; the picture must have been
  // drawn with this same font.
  DrawCell(screen, screen.cursorColumn, screen.cursorRow, TextModeFont(), picture);
  if (cursorOn) DrawCursor(screen, picture);
  return CellRect{screen.cursorColumn * kCellWidth, screen.cursorRow * kCellHeight, kCellWidth, kCellHeight};
}

ScreenPicture RenderScreen(const Screen& screen, bool cursorOn) {
  ScreenPicture picture;
  RenderScreen(screen, cursorOn, picture);
  return picture;
}

Rgb8 BorderColor(const Screen& screen) {
  if (screen.mode == DisplayMode::Text) return TextColor(screen.borderColor);
  // Index 0 is palette entry 0 here, not the background colour that ShownColor would give.
  return Expand(screen.palette[screen.borderColor & 0x0F]);
}

std::string ScreenshotFileName(std::time_t when, int suffix) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("kvt-") + stamp;
  if (suffix > 0) {
    name += '-';
    name += std::to_string(suffix);
  }
  name += ".png";
  return name;
}

}  // namespace kvt
