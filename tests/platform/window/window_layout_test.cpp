#include "platform/window/window_layout.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

TEST(LayoutForWindow, KeepsA43DisplayCentredWithTheBorderAroundThePicture) {
  struct Case {
    int width, height;
    PixelRect display, picture;
  };
  const Case cases[] = {
      {656, 492, {0, 0, 656, 492}, {8, 6, 640, 480}},       // natural size
      {1312, 984, {0, 0, 1312, 984}, {16, 12, 1280, 960}},  // twice
      {1000, 492, {172, 0, 656, 492}, {180, 6, 640, 480}},  // wide: bars left and right
      {656, 800, {0, 154, 656, 492}, {8, 160, 640, 480}},   // tall: bars above and below
      {0, 0, {0, 0, 1, 1}, {0, 0, 1, 1}},                   // minimised
  };
  for (const Case& c : cases) {
    const WindowLayout layout = LayoutForWindow(c.width, c.height);
    EXPECT_EQ(layout.display, c.display) << c.width << "x" << c.height;
    EXPECT_EQ(layout.picture, c.picture) << c.width << "x" << c.height;
  }
}

// About 90 % of the display, 4:3, less what panels and a title bar take.
TEST(FirstWindowSize, IsTheLargest43SizeWithinNineTenthsOfTheDisplay) {
  struct Case {
    int displayWidth, displayHeight, usableWidth, usableHeight;
    WindowSize size;
  };
  const Case cases[] = {
      {1024, 768, 1024, 768, {921, 690}},      // a projector
      {1366, 768, 1366, 768, {921, 691}},      // a laptop (656x492 before)
      {1920, 1080, 1920, 1080, {1296, 972}},   // full HD
      {3840, 2160, 3840, 2160, {2592, 1944}},  // 4K
      {1366, 768, 1366, 728, {885, 664}},      // a laptop with a panel of 40 pixels
      {640, 480, 640, 480, {554, 416}},        // the picture's own size: a title bar less
      {400, 300, 400, 300, {328, 246}},        // smaller still: never below half the natural size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstWindowSize(c.displayWidth, c.displayHeight, c.usableWidth, c.usableHeight), c.size)
        << c.displayWidth << "x" << c.displayHeight;
  }
  EXPECT_EQ(WholeScaleWindowSize(1), (WindowSize{656, 492}));
  EXPECT_EQ(WholeScaleWindowSize(2), (WindowSize{1312, 984}));
}

TEST(WindowPointOfPicturePixel, HitsTheCentreOfTheScaledPixel) {
  const WindowLayout natural = LayoutForWindow(656, 492);
  EXPECT_EQ(WindowPointOfPicturePixel(natural, 640, 480, 0, 0).x, 8);
  EXPECT_EQ(WindowPointOfPicturePixel(natural, 640, 480, 639, 479).y, 485);
  // The 400 text lines are stretched over 480 window lines.
  EXPECT_EQ(WindowPointOfPicturePixel(natural, 640, 400, 0, 0).y, 6);
  EXPECT_EQ(WindowPointOfPicturePixel(natural, 640, 400, 0, 5).y, 12);
  EXPECT_EQ(WindowPointOfPicturePixel(natural, 640, 400, 0, 399).y, 485);
}

}  // namespace
}  // namespace kvt
