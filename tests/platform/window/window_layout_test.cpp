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

TEST(FirstWindowSize, IsTheLargestWholeMultipleThatFitsElseA43Fit) {
  EXPECT_EQ(FirstWindowSize(1920, 1016), (WindowSize{1312, 984}));
  EXPECT_EQ(FirstWindowSize(1280, 960), (WindowSize{656, 492}));
  EXPECT_EQ(FirstWindowSize(3840, 2096), (WindowSize{2624, 1968}));
  EXPECT_EQ(FirstWindowSize(600, 400), (WindowSize{533, 400}));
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
