// A back end for drawing into a screen that nobody looks at (report pictures,
// the icon, benchmarks): it shows nothing, takes no time and has no keys.
#pragma once

#include <stdexcept>

#include "platform/backend.h"

namespace kvt {

class DrawingOnlyBackend : public Backend {
 public:
  void present(const Screen&) override {}
  // Drawing never waits for a key; one that does is a fault of its caller.
  KeyStroke waitKey(const Screen&) override { throw std::logic_error("a picture being drawn waited for a key"); }
  bool keyAvailable(const Screen&) override { return false; }
  void pause(int, const Screen&) override {}
  GraphicsAdapter graphicsAdapter() const override { return GraphicsAdapter::Vga; }
};

}  // namespace kvt
