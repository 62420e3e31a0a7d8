// The framebuffer's PNG holds exactly the screen's indices and the colours
// they show as, packed four bits a pixel whenever the indices allow it.
#include "platform/framebuffer_png.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/png_file.h"
#include "platform/snapshot.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

struct Case {
  const char* name;
  void (*draw)(Screen&);
  int bitDepth;
};

void Runs(Screen& s) {
  // Runs of every length and colour, the odd width's last pixel included.
  std::size_t i = 0;
  for (int length = 1; i < s.pixels.size(); ++length)
    for (int k = 0; k < length && i < s.pixels.size(); ++k) s.pixels[i++] = static_cast<std::uint8_t>(length % 16);
}
void Noise(Screen& s) {
  unsigned state = 7;
  for (auto& p : s.pixels) {
    state = state * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((state >> 16) & 15);
  }
}
void OwnPalette(Screen& s) {
  Noise(s);
  s.backgroundColor = 9;  // colour 0 shows as entry 9
  s.palette[3] = {1, 2, 3};
}
void IndexPastThePalette(Screen& s) {
  Runs(s);
  s.pixels[12345] = 0x1C;  // never drawn, but shown as its low four bits
}
void IndexPastThePaletteInTheLastRow(Screen& s) {
  Runs(s);
  s.pixels[s.pixels.size() - 1] = 0x25;  // found after most rows were packed in four bits
}

TEST(FramebufferPng, DecodesToTheScreensIndicesAndShownColours) {
  const Case cases[] = {
      {"blank", [](Screen&) {}, 4},
      {"runs", Runs, 4},
      {"noise", Noise, 4},
      {"own palette", OwnPalette, 4},
      {"an index past 15", IndexPastThePalette, 8},
      {"an index past 15 in the last row", IndexPastThePaletteInTheLastRow, 8},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.mode = DisplayMode::Graphics;
    c.draw(screen);
    const testing::IndexedPng png = testing::ReadIndexedPng(EncodeFramebufferPng(screen));
    EXPECT_EQ(png.width, Screen::Width) << c.name;
    EXPECT_EQ(png.height, Screen::Height) << c.name;
    EXPECT_EQ(png.bitDepth, c.bitDepth) << c.name;
    EXPECT_TRUE(png.indices == std::vector<std::uint8_t>(screen.pixels.begin(), screen.pixels.end())) << c.name;
    ASSERT_GE(png.palette.size(), 16u) << c.name;
    for (std::size_t i = 0; i < png.palette.size(); ++i) {
      const Rgb8 shown = screen.ShownColor(static_cast<std::uint8_t>(i));
      EXPECT_TRUE(png.palette[i].red == shown.red && png.palette[i].green == shown.green &&
                  png.palette[i].blue == shown.blue)
          << c.name << ": entry " << i;
    }
  }
}

TEST(FramebufferPng, TheSnapshotFileIsThePicture) {
  test::ScratchFolder scratch;
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  Noise(screen);
  WriteSnapshot(screen, scratch.path(), "noise");
  EXPECT_EQ(test::ReadBytes(scratch / "noise.png"), EncodeFramebufferPng(screen));
}

}  // namespace
}  // namespace kvt
