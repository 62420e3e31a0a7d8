// Stroked glyphs as they land on the screen, at the sizes the program draws
// them: marks stand clear of their letters, brackets stay inside the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "czech_letters.h"
#include "platform/graphics_device.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

using Pixel = std::pair<int, int>;  // x, y
constexpr int kOriginX = 100, kOriginY = 100;

struct FontSize {
  int font;
  int size;
  const char* name;
};
// Where the program draws letters with marks: LITT 6 on the theory pages,
// TRIP 0 in the titles (material names may hold any letter). LITT 4 and 5
// carry symbols and indices only.
constexpr FontSize kSizesInUse[] = {{GraphicsDevice::kLitt, 6, "LITT 6"}, {GraphicsDevice::kTrip, 0, "TRIP 0"}};
constexpr FontSize kLittSizes[] = {
    {GraphicsDevice::kLitt, 4, "LITT 4"}, {GraphicsDevice::kLitt, 5, "LITT 5"}, {GraphicsDevice::kLitt, 6, "LITT 6"}};

std::set<Pixel> Render(const FontSize& font, std::uint8_t code) {
  test::HeadlessRun run("");
  GraphicsDevice& graphics = run.platform.graphics;
  graphics.OpenGraphics();
  graphics.RegisterLinkedFont(FontImage::LITT);
  graphics.RegisterLinkedFont(FontImage::TRIP);
  graphics.SetDrawColor(15);
  graphics.SelectFont(font.font, TextDirection::Horizontal, font.size);
  const char text[] = {static_cast<char>(code), '\0'};
  graphics.DrawText(kOriginX, kOriginY, text);
  std::set<Pixel> drawn;
  const Screen& screen = run.platform.screen();
  for (int y = 0; y < Screen::Height; ++y)
    for (int x = 0; x < Screen::Width; ++x)
      if (screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] != 0) drawn.insert({x, y});
  return drawn;
}

// Groups of pixels that touch, diagonals included.
std::vector<std::set<Pixel>> Pieces(std::set<Pixel> pixels) {
  std::vector<std::set<Pixel>> pieces;
  while (!pixels.empty()) {
    std::set<Pixel> piece;
    std::vector<Pixel> open = {*pixels.begin()};
    pixels.erase(pixels.begin());
    while (!open.empty()) {
      const Pixel p = open.back();
      open.pop_back();
      piece.insert(p);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const auto next = pixels.find({p.first + dx, p.second + dy});
          if (next == pixels.end()) continue;
          open.push_back(*next);
          pixels.erase(next);
        }
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

int Top(const std::set<Pixel>& pixels) {
  int top = Screen::Height;
  for (const Pixel& p : pixels) top = std::min(top, p.second);
  return top;
}

int Bottom(const std::set<Pixel>& pixels) {
  int bottom = -1;
  for (const Pixel& p : pixels) bottom = std::max(bottom, p.second);
  return bottom;
}

// The pixels as rows of '#' and '.', for failure messages.
std::string Picture(const std::set<Pixel>& pixels) {
  int left = Screen::Width, right = -1;
  for (const Pixel& p : pixels) left = std::min(left, p.first), right = std::max(right, p.first);
  std::string rows = "\n";
  for (int y = Top(pixels); y <= Bottom(pixels); ++y) {
    for (int x = left; x <= right; ++x) rows += pixels.count({x, y}) ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

struct MarkedLetter {
  std::uint8_t code;
  char base;
  int markPieces;  // separate pieces the mark adds: 2 for two dots or two strokes
  const char* name;
};

std::vector<MarkedLetter> LettersWithMarksAbove() {
  std::vector<MarkedLetter> letters;
  for (const test::AccentedLetter& letter : test::kCzechLetters)
    letters.push_back({letter.code, letter.base, 1, letter.name});
  const std::vector<MarkedLetter> others = {
      {0x84, 'a', 2, "ä"}, {0x94, 'o', 2, "ö"}, {0x81, 'u', 2, "ü"}, {0x89, 'e', 2, "ë"}, {0x8B, 'o', 2, "ő"},
      {0xFB, 'u', 2, "ű"}, {0x93, 'o', 1, "ô"}, {0xC7, 'a', 1, "ă"}, {0x92, 'l', 1, "ĺ"}, {0x96, 'l', 1, "ľ"},
      {0xBE, 'z', 1, "ż"}, {0x91, 'L', 1, "Ĺ"}, {0x8A, 'O', 2, "Ő"}, {0x8E, 'A', 2, "Ä"}, {0x99, 'O', 2, "Ö"}};
  letters.insert(letters.end(), others.begin(), others.end());
  return letters;
}

// A mark that touches its letter merges with it into one piece, so the
// accented letter has no more pieces than its base: í then reads as l.
TEST(StrokeGlyphPixels, MarksStandClearOfTheirLetters) {
  for (const FontSize& font : kSizesInUse)
    for (const MarkedLetter& letter : LettersWithMarksAbove()) {
      std::size_t basePieces = Pieces(Render(font, static_cast<std::uint8_t>(letter.base))).size();
      if (letter.base == 'i') --basePieces;  // the accent takes the place of the dot
      const std::set<Pixel> drawn = Render(font, letter.code);
      EXPECT_GE(Pieces(drawn).size(), basePieces + static_cast<std::size_t>(letter.markPieces))
          << font.name << " " << letter.name << ": the mark touches the letter" << Picture(drawn);
    }
}

// í is the stem of i without its dot, with the acute above it.
TEST(StrokeGlyphPixels, IWithAcuteKeepsTheDotlessStem) {
  for (const FontSize& font : kSizesInUse) {
    std::vector<std::set<Pixel>> i = Pieces(Render(font, 'i'));
    ASSERT_EQ(i.size(), 2u) << font.name;
    const std::set<Pixel>& stem = Bottom(i[0]) > Bottom(i[1]) ? i[0] : i[1];
    std::vector<std::set<Pixel>> accented = Pieces(Render(font, 0xA1));
    ASSERT_EQ(accented.size(), 2u) << font.name;
    const std::set<Pixel>& accentedStem = Bottom(accented[0]) > Bottom(accented[1]) ? accented[0] : accented[1];
    EXPECT_EQ(accentedStem, stem) << font.name;
  }
}

// Brackets reach no higher than the capitals and no lower than the
// descenders, so a fraction bar drawn above a bracketed line clears them.
TEST(StrokeGlyphPixels, LittBracketsStayWithinCapitalsAndDescenders) {
  for (const FontSize& font : kLittSizes) {
    const int capitalTop = Top(Render(font, 'H'));
    const int descenderBottom = Bottom(Render(font, 'p'));
    for (char bracket : {'(', ')', '[', ']'}) {
      const std::set<Pixel> drawn = Render(font, static_cast<std::uint8_t>(bracket));
      EXPECT_GE(Top(drawn), capitalTop) << font.name << " " << bracket;
      EXPECT_LE(Bottom(drawn), descenderBottom) << font.name << " " << bracket;
    }
  }
}

}  // namespace
}  // namespace kvt
