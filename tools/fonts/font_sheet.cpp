// Draws all 256 codes of every font the program carries into PNG sheets, for a
// person to look at: font0.png, textmode.png, trip.png, litt.png, sans.png,
// goth.png in the directory given (default: the current one).
//
// Stroked fonts also get <name>_text.png: sample lines at the size the program
// uses them, enlarged. Stroked sheets show the baseline (green), capital height (blue), descender
// (grey) and the advance (red tick) of every glyph, and sample lines below.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/fonts.h"

namespace {

// Renders font glyphs into an in-memory RGB canvas and writes each canvas as a PNG. The sheet
// functions first measure the font to size the canvas, then draw guides, then ink over them, and
// finally save, passing the result of the save back. `Grid` holds the cell geometry that bitmap
// and stroked sheets share, and the text samples reuse the sample drawing of the stroked sheets.
// Drawing goes through `Image::set`, which clips at the edges. `main` folds the results into the
// exit code.
struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb kBackground{16, 16, 24};
constexpr Rgb kGrid{60, 60, 90};
constexpr Rgb kLabel{150, 150, 170};
constexpr Rgb kInk{255, 255, 255};
constexpr Rgb kBaseline{0, 110, 0};
constexpr Rgb kCapLine{40, 70, 160};
constexpr Rgb kDescLine{90, 90, 90};
constexpr Rgb kAdvance{200, 40, 40};

class Image {
 public:
  Image(int width, int height)
      : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), kBackground) {}

  // Pixels outside the canvas are dropped, so callers may let strokes or labels run over an edge.
  void set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[Index(x, y)] = c;
  }

  void fill(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) set(x + i, y + j, c);
  }

  void line(double x0, double y0, double x1, double y1, Rgb c) {
    // Steps follow the longer axis, so the line has no gaps: (0,0) to (10,4) takes 10 steps and
    // sets 11 pixels. The minimum of 1 keeps a zero-length line from dividing by zero below; it
    // sets its one pixel twice.
    const int steps = std::max(1, int(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
    for (int k = 0; k <= steps; ++k) {
      const double t = double(k) / steps;
      set(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }

  // Unlike `set`, this does no range check; x and y must lie inside the image.
  Rgb at(int x, int y) const { return pixels_[Index(x, y)]; }

  bool save(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error callbacks were given, so libpng reports a failure by jumping back here with a
    // nonzero value. The branch then frees the PNG structs, closes the file and reports false.
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      std::fclose(file);
      return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width_), png_uint_32(height_), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t(width_) * 3);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Rgb& p = pixels_[Index(x, y)];
        row[std::size_t(x) * 3] = p.r;
        row[std::size_t(x) * 3 + 1] = p.g;
        row[std::size_t(x) * 3 + 2] = p.b;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a full disk can first show up here and
    // must count as a failure.
    return std::fclose(file) == 0;
  }

 private:
  // Rows are stored top to bottom without padding. Widening before the multiplication keeps the
  // product out of int range limits.
  std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
  int width_, height_;
  std::vector<Rgb> pixels_;
};

void DrawBitmapGlyph(Image& image, const kvt::BitmapFont& font, std::uint8_t code, int x, int y, int zoom, Rgb c) {
  // The top bit of a row byte is the leftmost pixel. From column 8 on the mask is zero, so such
  // columns stay blank. Clear bits paint nothing and leave what is already there.
  for (int row = 0; row < font.height; ++row)
    for (int col = 0; col < font.width; ++col)
      if (font.row(code, row) & (0x80 >> col)) image.fill(x + col * zoom, y + row * zoom, zoom, zoom, c);
}

void DrawLabel(Image& image, std::string_view text, int x, int y) {
  for (char ch : text) {
    DrawBitmapGlyph(image, kvt::Font8x8(), std::uint8_t(ch), x, y, 1, kLabel);
    x += 8;
  }
}

std::string Hex(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X", value);
  return buffer;
}

// Grid of 16 x 16 cells with the row and column digits at the edges.
struct Grid {
  // The margin holds the row labels: two 8-pixel characters starting at x = 4 end at 20, short of
  // the first grid line at 24.
  int cellWidth, cellHeight, margin = 24;
  // The extra pixel is for the closing line after the sixteenth cell.
  int width() const { return margin + 16 * cellWidth + 1; }
  int height() const { return margin + 16 * cellHeight + 1; }
  // The low hex digit picks the column and the high one the row: 0x9C lands in column 12, row 9.
  int x(int code) const { return margin + (code % 16) * cellWidth; }
  int y(int code) const { return margin + (code / 16) * cellHeight; }

  void draw(Image& image) const {
    for (int k = 0; k <= 16; ++k) {
      image.fill(margin + k * cellWidth, margin, 1, 16 * cellHeight, kGrid);
      image.fill(margin, margin + k * cellHeight, 16 * cellWidth, 1, kGrid);
    }
    for (int k = 0; k < 16; ++k) {
      // Dropping the first character leaves a single digit, "0A" becoming "A"; the 4 is half a
      // character, to centre it.
      DrawLabel(image, Hex(k).substr(1), margin + k * cellWidth + cellWidth / 2 - 4, 8);
      DrawLabel(image, Hex(k * 16), 4, margin + k * cellHeight + cellHeight / 2 - 4);
    }
  }
};

bool BitmapSheet(const kvt::BitmapFont& font, int zoom, const std::string& path) {
  // The 6 spare pixels pair with the offset of 3 used when drawing, which keeps glyphs off the
  // grid lines.
  const Grid grid{font.width * zoom + 6, font.height * zoom + 6};
  Image image(grid.width(), grid.height());
  grid.draw(image);
  for (int code = 0; code < 256; ++code)
    DrawBitmapGlyph(image, font, std::uint8_t(code), grid.x(code) + 3, grid.y(code) + 3, zoom, kInk);
  return image.save(path);
}

// Strokes of one glyph with its origin at (x, baseline), `scale` pixels a font unit.
void DrawStrokeGlyph(Image& image, const kvt::StrokeFont& font, std::uint8_t code, double x, double baseline,
                     double scale) {
  const kvt::StrokeGlyph& glyph = font.glyphs[std::size_t(code)];
  // The pen starts at the image corner, so a glyph's first point must have the pen up; otherwise a
  // stroke would run in from (0, 0).
  double px = 0, py = 0;
  for (std::size_t i = glyph.first; i < std::size_t(glyph.first) + glyph.count; ++i) {
    const kvt::StrokePoint& p = font.points[i];
    // Font y grows upwards and image y downwards, hence the subtraction.
    const double nx = x + p.x * scale, ny = baseline - p.y * scale;
    if (p.penDown) image.line(px, py, nx, ny, kInk);
    px = nx;
    py = ny;
  }
}

// Sample lines in the character set (code page 852, Greek at the program's codes).
const std::array<std::string_view, 4> kSamples = {
    "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC k\x85\xE5 \xA3p\xD8l \xD4\xA0"
    "belsk\x82 \xA2"
    "dy.",
    "P\xFC\xD6LI\xE6 \xA6LU\x9BOU\xACK\xED K\xDE\xD5 \xE9P\xB7L \xD2\xB5"
    "BELSK\x90 \xE0"
    "DY.",
    "Teoretick\xEC rozbor \xA3lohy   kde \xEA je distribu\x9Fn\xA1 parametr, \xE7\xA1\xFDku",
    "\xEE \xEF \xF0 \xFE \xEA \xE1   \xEE' \xEE\"  1+(j\xF0\xFE)  0123456789",
};

// The sample lines from (x, baseline), one every `lineHeight` pixels, at
// `scale` pixels a font unit.
void DrawSamples(Image& image, const kvt::StrokeFont& font, double left, double baseline, double scale,
                 int lineHeight) {
  for (std::string_view s : kSamples) {
    double x = left;
    for (char ch : s) {
      DrawStrokeGlyph(image, font, std::uint8_t(ch), x, baseline, scale);
      // The position stays fractional, so rounding does not pile up along the line. The cast keeps
      // codes above 127 from becoming negative indexes where char is signed.
      x += font.glyphs[std::uint8_t(ch)].advance * scale;
    }
    baseline += lineHeight;
  }
}

bool StrokeSheet(const kvt::StrokeFont& font, double scale, const std::string& path) {
  int maxAdvance = 0;
  for (const kvt::StrokeGlyph& g : font.glyphs) maxAdvance = std::max<int>(maxAdvance, g.advance);
  const double box = (font.capitalHeight + font.descender) * scale;
  // Height is a quarter box of headroom for accents, the box itself, and 6 pixels at top and
  // bottom. With capital height 20, descender 7 and scale 1.75, the box is 47.25 and the cell 71
  // high; the baseline falls at about 52.8 and the descender line at about 65.1.
  const Grid grid{int(maxAdvance * scale) + 16, int(box * 1.25) + 12};
  int sampleWidth = 0;
  for (std::string_view s : kSamples) {
    int w = 0;
    for (char ch : s) w += font.glyphs[std::uint8_t(ch)].advance;
    // The 40 gives 20 pixels on each side, matching the left edge passed to `DrawSamples` below.
    sampleWidth = std::max(sampleWidth, int(w * scale) + 40);
  }
  const int sampleHeight = int(box * 1.3);
  // The 16-pixel gap under the grid must agree with the first sample baseline further down.
  Image image(std::max(grid.width(), sampleWidth), grid.height() + 16 + int(kSamples.size()) * sampleHeight);
  grid.draw(image);
  for (int code = 0; code < 256; ++code) {
    const kvt::StrokeGlyph& glyph = font.glyphs[std::size_t(code)];
    const double x = grid.x(code) + 8;
    const double baseline = grid.y(code) + 6 + box * 0.25 + font.capitalHeight * scale;
    const int right = int(x + glyph.advance * scale);
    image.line(x, baseline, right, baseline, kBaseline);
    image.line(x, baseline - font.capitalHeight * scale, right, baseline - font.capitalHeight * scale, kCapLine);
    image.line(x, baseline + font.descender * scale, right, baseline + font.descender * scale, kDescLine);
    image.line(right, baseline - 3, right, baseline + 3, kAdvance);
    // Drawn after the guide lines so the ink stays on top of them.
    DrawStrokeGlyph(image, font, std::uint8_t(code), x, baseline, scale);
  }
  DrawSamples(image, font, 20, grid.height() + 16 + (box * 0.25 + font.capitalHeight * scale), scale, sampleHeight);
  return image.save(path);
}

// The sample lines at the pixel size the program draws them (`factor` pixels a
// unit, as the font sizes give), each pixel shown `zoom` times enlarged.
bool TextSample(const kvt::StrokeFont& font, double factor, int zoom, const std::string& path) {
  const int lineHeight = int(std::ceil((font.capitalHeight + font.descender) * factor * 1.5));
  int width = 0;
  for (std::string_view s : kSamples) {
    int w = 0;
    for (char ch : s) w += font.glyphs[std::uint8_t(ch)].advance;
    width = std::max(width, int(w * factor) + 8);
  }
  Image small(width, lineHeight * int(kSamples.size()));
  // The first baseline sits 1.4 capital heights down, leaving 0.4 for accents; the left edge of 4
  // is half the 8 added to the width.
  DrawSamples(small, font, 4, font.capitalHeight * factor * 1.4, factor, lineHeight);
  Image image(width * zoom, lineHeight * int(kSamples.size()) * zoom);
  // Each small pixel becomes a solid square without smoothing, so the real pixel pattern stays
  // visible.
  for (int y = 0; y < lineHeight * int(kSamples.size()); ++y)
    for (int x = 0; x < width; ++x) image.fill(x * zoom, y * zoom, zoom, zoom, small.at(x, y));
  return image.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  bool ok = BitmapSheet(kvt::Font8x8(), 4, dir + "font0.png");
  // The call stands left of `&&` so that this sheet is still written after an earlier one failed.
  ok = BitmapSheet(kvt::TextModeFont(), 3, dir + "textmode.png") && ok;
  const std::array<std::pair<int, const char*>, 4> stroked = {{{1, "trip"}, {2, "litt"}, {3, "sans"}, {4, "goth"}}};
  for (const auto& [id, name] : stroked) {
    const kvt::StrokeFont* font = kvt::StrokedFont(id);
    // A null font is skipped and leaves `ok` unchanged, so it does not affect the exit code.
    if (!font) continue;
    // Scale 5.0 shows font 2 as large as its text sample, where 5/3 is enlarged 3 times.
    ok = StrokeSheet(*font, id == 2 ? 5.0 : 1.75, dir + name + ".png") && ok;
    // LITT runs at size 6 (5/3) in the theory pages, the titles at size 0 (1).
    ok = TextSample(*font, id == 2 ? 5.0 / 3.0 : 1.0, 3, dir + name + "_text.png") && ok;
  }
  if (!ok) std::fprintf(stderr, "font_sheet: could not write the sheets into '%s'\n", dir.c_str());
  return ok ? 0 : 1;
}
