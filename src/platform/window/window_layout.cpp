/*
 * Integer arithmetic that turns a window size into the rectangles to draw in. LayoutForWindow does
 * the fitting; FirstWindowSize uses it to bring a share of the display to 4:3, and
 * WindowPointOfPicturePixel reads the picture rectangle it returned.
 */
#include "platform/window/window_layout.h"

#include <algorithm>

namespace kvt {

WindowLayout LayoutForWindow(int windowWidth, int windowHeight) {
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  WindowLayout layout;
  // Largest 4:3 area: limited by the width or by the height.
  PixelRect& d = layout.display;
  // Cross-multiplied, so the comparison has no rounding: 1000x600 gives 3000 against 2400, the
  // height limits, and the display is 800x600 at x = 100.
  if (static_cast<long>(windowWidth) * 3 <= static_cast<long>(windowHeight) * 4) {
    d.width = windowWidth;
    d.height = std::max(windowWidth * 3 / 4, 1);
  } else {
    d.height = windowHeight;
    d.width = std::max(windowHeight * 4 / 3, 1);
  }
  d.x = (windowWidth - d.width) / 2;
  d.y = (windowHeight - d.height) / 2;

  const int borderX = d.width * kBorderWidth / kDisplayWidth;
  const int borderY = d.height * kBorderHeight / kDisplayHeight;
  layout.picture = {d.x + borderX, d.y + borderY, std::max(d.width - 2 * borderX, 1),
                    std::max(d.height - 2 * borderY, 1)};
  return layout;
}

WindowSize FirstWindowSize(int displayWidth, int displayHeight, int usableWidth, int usableHeight) {
  const int width = std::min(displayWidth * kFirstWindowShare / 100, usableWidth);
  // A 1920x1080 display with 1920x1040 usable gives 1728x972, which the fit narrows to 1296x972.
  const int height = std::min(displayHeight * kFirstWindowShare / 100, usableHeight - kDecorationAllowance);
  const PixelRect fit =
      LayoutForWindow(std::max(width, kMinimumWindowWidth), std::max(height, kMinimumWindowHeight)).display;
  return {fit.width, fit.height};
}

WindowSize WholeScaleWindowSize(int scale) {
  scale = std::max(scale, 1);
  return {kDisplayWidth * scale, kDisplayHeight * scale};
}

WindowPoint WindowPointOfPicturePixel(const WindowLayout& layout, int pictureWidth, int pictureHeight, int x, int y) {
  const PixelRect& p = layout.picture;
  // The odd numerator aims at the pixel's centre: 640 pixels shown 1280 wide put pixel 0 at offset
  // 1.
  return {p.x + static_cast<int>((2L * x + 1) * p.width / (2L * pictureWidth)),
          p.y + static_cast<int>((2L * y + 1) * p.height / (2L * pictureHeight))};
}

}  // namespace kvt
