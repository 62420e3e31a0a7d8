#include "platform/window/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "platform/window/window_layout.h"

namespace kvt {
namespace {

// A picture whose every pixel differs from its four neighbours.
ScreenPicture Checkered(int width, int height) {
  ScreenPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels.push_back(
          static_cast<std::uint32_t>((x * 37 + y * 101) % 256 << 16 | (x % 2 ? 0xFF00 : 0) | (y % 2 ? 0xFF : 0)));
    }
  }
  return picture;
}

// At the picture areas of the first windows of the displays a class has,
// every picture pixel's colour shows unmixed at its centre, and window pixels
// of other colours stay the exception (the edges), not the rule.
TEST(SharpScaler, KeepsEveryPixelsColourAtItsCentre) {
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{640, 400}}) {
    const ScreenPicture picture = Checkered(width, height);
    for (const WindowSize window : {FirstWindowSize(1024, 768, 1024, 768), FirstWindowSize(1366, 768, 1366, 768),
                                    FirstWindowSize(1920, 1080, 1920, 1080), FirstWindowSize(3840, 2160, 3840, 2160),
                                    WindowSize{656, 492}, WindowSize{1312, 984}}) {
      const WindowLayout layout = LayoutForWindow(window.width, window.height);
      SharpScaler scaler;
      scaler.Prepare(width, height, layout.picture.width, layout.picture.height);
      ScreenPicture scaled;
      scaler.Scale(picture, scaled);
      ASSERT_EQ(scaled.width, layout.picture.width);
      ASSERT_EQ(scaled.height, layout.picture.height);
      WindowLayout origin = layout;
      origin.picture.x = origin.picture.y = 0;
      int wrong = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const WindowPoint p = WindowPointOfPicturePixel(origin, width, height, x, y);
          wrong += scaled.at(p.x, p.y) != picture.at(x, y);
        }
      }
      EXPECT_EQ(wrong, 0) << width << "x" << height << " in " << window.width << "x" << window.height;
      // Where the scale is a whole number nothing is mixed at all.
      if (layout.picture.width % width == 0 && layout.picture.height % height == 0) {
        std::set<std::uint32_t> colours(scaled.pixels.begin(), scaled.pixels.end());
        EXPECT_EQ(colours, std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()));
      }
    }
  }
}

// Between two pixels the edge pixel takes a share of each: a step from black
// to white at 1.5 times passes through grey, and at 3 times it does not.
TEST(SharpScaler, MixesOnlyAtTheEdgesBetweenPixels) {
  const ScreenPicture step{2, 1, {0x000000, 0xFFFFFF}};
  SharpScaler scaler;
  ScreenPicture scaled;
  scaler.Prepare(2, 1, 6, 1);
  scaler.Scale(step, scaled);
  EXPECT_EQ(scaled.pixels, (std::vector<std::uint32_t>{0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
  scaler.Prepare(2, 1, 5, 1);
  scaler.Scale(step, scaled);
  ASSERT_EQ(scaled.pixels.size(), 5u);
  EXPECT_EQ(scaled.pixels[0], 0u);
  EXPECT_EQ(scaled.pixels[4], 0xFFFFFFu);
  EXPECT_GT(scaled.pixels[2] & 0xFF, 0x40u);
  EXPECT_LT(scaled.pixels[2] & 0xFF, 0xC0u);
  EXPECT_EQ(scaled.pixels[2] & 0xFF, (scaled.pixels[2] >> 8) & 0xFF) << "grey";
}

// A part scaled again (the cursor's blink) gives what scaling the whole gives.
TEST(SharpScaler, APartScaledAgainMatchesTheWhole) {
  ScreenPicture picture = Checkered(640, 400);
  SharpScaler scaler;
  scaler.Prepare(640, 400, 899, 675);
  ScreenPicture scaled;
  scaler.Scale(picture, scaled);
  const CellRect cell{8 * 10, 16 * 5, 8, 16};
  for (int y = cell.y; y < cell.y + cell.height; ++y) {
    for (int x = cell.x; x < cell.x + cell.width; ++x)
      picture.pixels[static_cast<std::size_t>(y * 640 + x)] ^= 0xFFFFFF;
  }
  const CellRect changed = scaler.ScalePart(picture, cell, scaled);
  EXPECT_GE(changed.width, 8 * 899 / 640);
  ScreenPicture whole;
  scaler.Scale(picture, whole);
  EXPECT_EQ(scaled.pixels, whole.pixels);
}

}  // namespace
}  // namespace kvt
