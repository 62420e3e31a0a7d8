// A diagram's frame: its rectangle on the screen and the values at its edges,
// which the axes and the series of points both map through.
#pragma once

namespace kvt {

// The values at the frame edges: xLeft at `left`, xRight at `right`, yBottom
// at `bottom`, yTop at `top`. Either pair may be reversed, neither be equal.
struct ValueWindow {
  double xLeft = 0.0, xRight = 1.0, yBottom = 0.0, yTop = 1.0;
};

struct PlotFrame {
  ValueWindow values;
  int left = 0, top = 0, right = 1, bottom = 1;  // bottom is the larger screen y
};

// A computed screen coordinate: rounded to the nearest integer, halves away
// from zero, held in 16 bits; NaN lands far off screen.
int ScreenCoordinate(double v);

}  // namespace kvt
