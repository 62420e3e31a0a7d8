// The viewer: screen set-up, title, key line and counter, the paging keys at
// both ends, Esc with keys typed ahead, re-entry, and snapshots of the pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/charset.h"
#include "platform/headless/key_script.h"
#include "platform/snapshot.h"
#include "platform/terminal/mosaic_frame.h"
#include "theory_test_support.h"
#include "toolkit/toolkit.h"

namespace kvt::test {
namespace {

constexpr Point kPanelMarker{625, 445};    // blank panel on every page
constexpr Point kCounterMarker{195, 470};  // inside the strip the counter erases
constexpr int kMarkerColor = kRed;
constexpr std::string_view kKeyLine = "Klávesy : SPACE  PgUP  PgDOWN  ESC"_cp;

// A headless back end that, each time the program waits for a key, keeps a
// copy of the screen and then plants marker pixels: the next copy shows which
// parts the key redrew.
class MarkingBackend : public Backend {
 public:
  explicit MarkingBackend(std::string_view script) : inner_(ParseKeyScript(script), {}) {}

  void present(const Screen& screen) override { inner_.present(screen); }
  bool keyAvailable(const Screen& screen) override { return inner_.keyAvailable(screen); }
  void pause(int ms, const Screen& screen) override { inner_.pause(ms, screen); }
  GraphicsAdapter graphicsAdapter() const override { return inner_.graphicsAdapter(); }

  KeyStroke waitKey(const Screen& screen) override {
    seen.push_back(screen);
    if (graphics != nullptr && screen.mode == DisplayMode::Graphics) {
      graphics->PutPixel(kPanelMarker.x, kPanelMarker.y, kMarkerColor);
      graphics->PutPixel(kCounterMarker.x, kCounterMarker.y, kMarkerColor);
      if (keyLineMarker) graphics->PutPixel(keyLineMarker->x, keyLineMarker->y, kMarkerColor);
    }
    return inner_.waitKey(screen);
  }

  bool scriptUsedUp() const { return inner_.scriptUsedUp(); }

  GraphicsDevice* graphics = nullptr;
  std::optional<Point> keyLineMarker;
  std::vector<Screen> seen;  // the screen at each key wait, before the markers

 private:
  HeadlessBackend inner_;
};

struct ViewerRun {
  explicit ViewerRun(std::string_view script) : backend(script), platform(backend) {
    platform.graphics.RegisterLinkedFont(FontImage::TRIP);
    platform.graphics.RegisterLinkedFont(FontImage::LITT);
    backend.graphics = &platform.graphics;
  }
  void Show() { ShowTheoryPages(state, platform); }

  MarkingBackend backend;
  Platform platform;
  ProgramState state;
};

// The panel of a page as its routine draws it alone.
Screen PageAlone(int page) {
  Canvas canvas;
  kPageRoutines[page - 1](canvas.graphics());
  return canvas.screen();
}

// The first pixel where the panels differ, if any.
std::optional<Point> PanelDifference(const Screen& a, const Screen& b) {
  for (int y = kPanelTop; y <= kPanelBottom; ++y) {
    for (int x = kPanelLeft; x <= kPanelRight; ++x) {
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) return Point{x, y};
    }
  }
  return std::nullopt;
}

// The strip (10, 460)-(200, 479) as "Strana N/4" in light green on colour 0.
void ExpectCounter(const Screen& screen, int page) {
  Canvas canvas;
  canvas.graphics().SetDrawColor(kLightGreen);
  canvas.graphics().SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, 0);
  canvas.graphics().DrawText(15, 460, std::string("Strana "_cp) + std::to_string(page) + "/4");
  ASSERT_FALSE(canvas.DrawnPixels(10, 460, 200, 479).empty()) << "the bitmap font draws nothing";
  for (int y = 460; y < Screen::Height; ++y) {
    for (int x = 10; x <= 200; ++x) {
      ASSERT_EQ(PixelAt(screen, x, y), PixelAt(canvas.screen(), x, y))
          << "counter of page " << page << " at (" << x << ", " << y << ")";
    }
  }
}

TEST(TheoryViewer, SetsUpADarkGreyScreenWithABlackPanelAndALightGreyBorder) {
  ViewerRun run("Esc");
  run.Show();
  ASSERT_FALSE(run.backend.seen.empty());
  const Screen& s = run.backend.seen.front();
  EXPECT_EQ(s.mode, DisplayMode::Graphics);
  EXPECT_EQ(s.borderColor, kLightGrey);
  EXPECT_EQ(s.backgroundColor, kDarkGrey);
  EXPECT_EQ(s.ShownColor(0), Expand(kStandardPalette[kDarkGrey]));
  EXPECT_EQ(s.ShownColor(kPanelColor), (Rgb8{0, 0, 0}));
  // The panel's corners in colour 5, the screen just outside them colour 0.
  for (Point p : {Point{10, 90}, Point{630, 90}, Point{10, 450}, Point{630, 450}, Point{320, 440}}) {
    EXPECT_EQ(PixelAt(s, p.x, p.y), kPanelColor) << p.x << ", " << p.y;
  }
  for (Point p : {Point{9, 90}, Point{10, 89}, Point{631, 450}, Point{630, 451}, Point{0, 0}, Point{639, 300},
                  Point{5, 470}, Point{639, 479}}) {
    EXPECT_EQ(PixelAt(s, p.x, p.y), 0) << p.x << ", " << p.y;
  }
}

TEST(TheoryViewer, TitleIsWhiteOverABlueShadowThreeRightOneDown) {
  ViewerRun run("Esc");
  run.Show();
  const Screen& s = run.backend.seen.front();
  const std::vector<Point> title = TextPixels(GraphicsDevice::kTrip, 0, 170, 10, "Teoretický rozbor"_cp);
  ASSERT_FALSE(title.empty()) << "TRIP draws nothing";
  std::vector<bool> inShadow(Screen::Width * Screen::Height);
  for (const Point& p : title) {
    EXPECT_EQ(PixelAt(s, p.x, p.y), kWhite) << p.x << ", " << p.y;
    const int shadow = PixelAt(s, p.x + 3, p.y + 1);
    EXPECT_TRUE(shadow == kBlue || shadow == kWhite) << p.x + 3 << ", " << p.y + 1 << " is " << shadow;
    inShadow[static_cast<std::size_t>((p.y + 1) * Screen::Width + p.x + 3)] = true;
  }
  int bluePixels = 0;
  for (int y = 0; y < kPanelTop; ++y) {
    for (int x = 0; x < Screen::Width; ++x) {
      if (PixelAt(s, x, y) != kBlue) continue;
      ++bluePixels;
      EXPECT_TRUE(inShadow[static_cast<std::size_t>(y * Screen::Width + x)]) << "stray blue at " << x << ", " << y;
    }
  }
  EXPECT_GT(bluePixels, 0);
}

TEST(TheoryViewer, KeyLineAndCounterInLightGreenBitmapFont) {
  ViewerRun run("Esc");
  run.Show();
  const Screen& s = run.backend.seen.front();
  const std::vector<Point> keyLine = TextPixels(GraphicsDevice::kDefaultFont, 0, 350, 460, kKeyLine);
  ASSERT_FALSE(keyLine.empty()) << "the bitmap font draws nothing";
  for (const Point& p : keyLine) ASSERT_EQ(PixelAt(s, p.x, p.y), kLightGreen) << p.x << ", " << p.y;
  ExpectCounter(s, 1);
}

// One key on a page reached by the keys before it: the page it leaves on show,
// and whether the page was drawn again.
struct PagingCase {
  const char* name;
  std::string_view before;
  std::string_view key;
  int page;
  bool redrawn;
};

const PagingCase kPagingCases[] = {
    {"Space forward", "", "Space", 2, true},
    {"PgDn forward", "Space", "PgDn", 3, true},
    {"PgUp back", "PgDn PgDn", "PgUp", 2, true},
    {"PgUp back to the first", "PgDn", "PgUp", 1, true},
    {"PgUp on the first page", "", "PgUp", 1, false},
    {"Space on the last page", "Space Space Space", "Space", 4, false},
    {"PgDn on the last page", "PgDn PgDn PgDn", "PgDn", 4, false},
    {"a letter", "Space", "\"a\"", 2, false},
    {"Enter", "Space", "Enter", 2, false},
    {"an arrow", "Space", "Down", 2, false},
    {"another extended key", "Space", "Home", 2, false},
    // The characters whose codes are the scan codes of PgUp and PgDn.
    {"typed I, code 73", "Space", "\"I\"", 2, false},
    {"typed Q, code 81", "Space", "\"Q\"", 2, false},
};

TEST(TheoryViewer, PagingKeys) {
  for (const PagingCase& c : kPagingCases) {
    SCOPED_TRACE(c.name);
    ViewerRun run(std::string(c.before) + " " + std::string(c.key) + " Esc");
    // Mark a pixel of the key line, to see it drawn again.
    {
      const std::vector<Point> keyLine = TextPixels(GraphicsDevice::kDefaultFont, 0, 350, 460, kKeyLine);
      ASSERT_FALSE(keyLine.empty()) << "the bitmap font draws nothing";
      run.backend.keyLineMarker = keyLine.front();
    }
    run.Show();
    const std::size_t keysBefore = ParseKeyScript(c.before).size();
    ASSERT_EQ(run.backend.seen.size(), keysBefore + 2);
    const Screen& after = run.backend.seen[keysBefore + 1];

    Screen expected = PageAlone(c.page);
    if (!c.redrawn) expected.pixels[kPanelMarker.y * Screen::Width + kPanelMarker.x] = kMarkerColor;
    const auto difference = PanelDifference(after, expected);
    EXPECT_FALSE(difference) << "panel differs from page " << c.page << (c.redrawn ? "" : " left as it was") << " at ("
                             << difference->x << ", " << difference->y << ")";
    // The key line and the counter are drawn again after every key.
    EXPECT_EQ(PixelAt(after, run.backend.keyLineMarker->x, run.backend.keyLineMarker->y), kLightGreen);
    ExpectCounter(after, c.page);
  }
}

TEST(TheoryViewer, EscOnAnyPageLeavesWithTheTextScreenClearedAndTypeAheadDiscarded) {
  for (std::string_view before : {"", "Space", "Space Space", "Space Space Space"}) {
    SCOPED_TRACE("keys before Esc: " + std::string(before));
    ViewerRun run(std::string(before) + " { Esc \"ab\" Down Enter }");
    run.Show();
    const Screen& s = run.platform.screen();
    EXPECT_TRUE(run.state.EscapePressed);
    EXPECT_EQ(s.mode, DisplayMode::Text);
    EXPECT_EQ(s.borderColor, kBlack);
    EXPECT_EQ(s.backgroundColor, kBlack);
    EXPECT_EQ(TextDump(s), TextDump(Screen{})) << "text screen not cleared";
    EXPECT_EQ(s.cursorColumn, 0);
    EXPECT_EQ(s.cursorRow, 0);
    EXPECT_FALSE(run.platform.console.KeyAvailable()) << "keys typed after Esc are still waiting";
    EXPECT_TRUE(run.backend.scriptUsedUp());
  }
}

TEST(TheoryViewer, ReEntryStartsAtPageOne) {
  ViewerRun run("PgDn PgDn Esc  Esc");
  run.Show();
  run.Show();
  ASSERT_EQ(run.backend.seen.size(), 4u);
  const Screen& reentered = run.backend.seen[3];
  EXPECT_FALSE(PanelDifference(reentered, PageAlone(1)));
  ExpectCounter(reentered, 1);
  EXPECT_EQ(reentered.borderColor, kLightGrey);
}

// Pictures of the four pages as the viewer shows them, for a person to look at.
TEST(TheoryViewer, WritesSnapshotsOfTheFourPages) {
  const std::filesystem::path dir = std::filesystem::path(KVT_BINARY_DIR) / "snapshots" / "theory";
  std::filesystem::create_directories(dir);
  HeadlessBackend backend(ParseKeyScript("snap page1 Space snap page2 Space snap page3 Space snap page4 Esc"), dir);
  Platform platform(backend);
  platform.graphics.RegisterLinkedFont(FontImage::TRIP);
  platform.graphics.RegisterLinkedFont(FontImage::LITT);
  ProgramState state;
  ShowTheoryPages(state, platform);
  for (const char* name : {"page1", "page2", "page3", "page4"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string(name) + ".png"))) << name;
  }
}

// In a terminal without pixel graphics the pages' texts are characters: no
// dots of their glyphs between their words, nor of the title's shadow.
TEST(TheoryViewer, InATerminalTheTextsStandClearOfDots) {
  HeadlessBackend backend(ParseKeyScript("snap page1 Space snap page2 Space snap page3 Space snap page4 Esc"), {});
  Platform platform(backend);
  platform.graphics.RegisterLinkedFont(FontImage::TRIP);
  platform.graphics.RegisterLinkedFont(FontImage::LITT);
  ProgramState state;
  ShowTheoryPages(state, platform);
  for (const char* name : {"page1", "page2", "page3", "page4"}) {
    const Screen& page = *backend.snapshot(name);
    for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{120, 40}, std::pair{200, 60}}) {
      const CellFrame frame = ComposeMosaicFrame(page, columns, rows, Mosaic::Braille);
      const PicturePlace place = MosaicPlace(columns, rows, Mosaic::Braille);
      for (std::uint16_t i = 0; i < page.textRuns.count; ++i) {
        const TextRun& run = page.textRuns.runs[i];
        if (!ShownAsText(run, place) || run.upward) continue;
        // The row the run's characters went to, and the cells from the one
        // before its first to the one after its last.
        const auto written = [&](int column, int row) {
          const char32_t glyph = frame.at(column, row).glyph;
          return glyph != U' ' && !(glyph >= U'\u2800' && glyph <= U'\u28FF') &&
                 !(glyph >= U'\u2580' && glyph <= U'\u259F');
        };
        int row = place.Row((run.y0 + run.y1 - 1) / 2), first = -1, last = -1;
        for (const int candidate : {row, row - 1, row + 1}) {
          if (candidate < 0 || candidate >= rows) continue;
          first = last = -1;
          for (int column = place.Column(run.x0); column <= place.Column(run.x1 - 1); ++column) {
            if (!written(column, candidate)) continue;
            if (first < 0) first = column;
            last = column;
          }
          if (first >= 0) {
            row = candidate;
            break;
          }
        }
        // Only a run written whole in its place (at 80x24 formulas crowd each other).
        if (first < 0 || last - first + 1 != run.length) continue;
        // Between the words no dots; the title stands alone in its row, its
        // blue shadow taken out with its white letters.
        const bool title = run.text() == "Teoretický rozbor"_cp;
        std::string line, dots;
        for (int column = title ? 0 : first; column <= (title ? columns - 1 : last); ++column) {
          const char32_t glyph = frame.at(column, row).glyph;
          AppendUtf8(line, glyph);
          if (glyph > U'\u2800' && glyph <= U'\u28FF') dots += std::to_string(column) + " ";
        }
        EXPECT_EQ(dots, "") << name << " at " << columns << "x" << rows << ": \"" << run.text() << "\" shows as \""
                            << line << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace kvt::test
