// Where the picture goes in the window: a 4:3 display area, as large as the
// window allows and centred (black bars beside or above it), holding the
// picture inside a border band. At the display's natural size of 656x492 the
// picture is 640x480 and the border 8 pixels left and right, 6 above and below;
// every other size scales that. Both the 640x400 text picture and the 640x480
// graphics picture fill the same 4:3 picture area.
#pragma once

namespace kvt {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline constexpr int kDisplayWidth = 656;
inline constexpr int kDisplayHeight = 492;
inline constexpr int kBorderWidth = 8;  // at the natural size
inline constexpr int kBorderHeight = 6;
// The smallest window: half the natural size.
inline constexpr int kMinimumWindowWidth = kDisplayWidth / 2, kMinimumWindowHeight = kDisplayHeight / 2;
// The share of the display a new window takes at most, in per cent.
inline constexpr int kFirstWindowShare = 90;
// The title bar and frame a desktop adds around a window.
inline constexpr int kDecorationAllowance = 64;

struct WindowLayout {
  PixelRect display;  // border and picture
  PixelRect picture;
};

// The layout for a window of that many pixels (a dimension below 1 counts as 1).
WindowLayout LayoutForWindow(int windowWidth, int windowHeight);

struct WindowSize {
  int width = 0, height = 0;
  friend constexpr bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window's first size on a display of that many pixels whose usable area
// (the display less its panels) is that big: the largest 4:3 size within
// about 90 % of the display and within the usable area, less the title bar
// and frame a desktop adds, never below half the natural size.
WindowSize FirstWindowSize(int displayWidth, int displayHeight, int usableWidth, int usableHeight);

// The first size at a whole scale: that many times 656x492.
WindowSize WholeScaleWindowSize(int scale);

// The window pixel at the centre of picture pixel (x, y) of a picture of
// pictureWidth x pictureHeight shown in `layout`: the one that shows that
// pixel's colour, whether the picture is scaled nearest-neighbour or sharp.
struct WindowPoint {
  int x = 0, y = 0;
};
WindowPoint WindowPointOfPicturePixel(const WindowLayout& layout, int pictureWidth, int pictureHeight, int x, int y);

}  // namespace kvt
