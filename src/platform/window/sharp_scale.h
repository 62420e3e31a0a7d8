// Scaling the screen's picture to the window's picture area so that it stays
// sharp at any size ("sharp bilinear"): every picture pixel fills the window
// pixels it covers in its own colour, as whole-number replication would, and
// only a window pixel on the edge between two picture pixels mixes the two,
// in proportion to its place across the edge, which spreads the last fraction
// of the scale evenly instead of making some pixel columns wider than others.
// The window pixel at the centre of every picture pixel keeps that pixel's
// colour exactly (when the window is at least as large as the picture; a
// smaller one samples the nearest pixel).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_picture.h"

namespace kvt {

class SharpScaler {
 public:
  // A picture of source size shown at target size (each at least 1).
  void Prepare(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
  bool PreparedFor(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) const;

  // The whole picture scaled into `target` (sized to the target size).
  void Scale(const ScreenPicture& source, ScreenPicture& target) const;
  // Only the target pixels that the source rectangle `part` shows in, in a
  // target that Scale filled from this source size; returns them.
  CellRect ScalePart(const ScreenPicture& source, const CellRect& part, ScreenPicture& target) const;

 private:
  // One target column or row: the source index it shows, the neighbour it
  // mixes in and the neighbour's weight in 256ths (0 for none).
  struct Tap {
    int first = 0, second = 0;
    std::uint32_t weight = 0;
  };
  static std::vector<Tap> Taps(int source, int target);
  void ScaleRect(const ScreenPicture& source, const CellRect& rect, ScreenPicture& target) const;

  int sourceWidth_ = 0, sourceHeight_ = 0;
  std::vector<Tap> columns_, rows_;
};

}  // namespace kvt
