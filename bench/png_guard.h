// libpng reports a failure by longjmp to the setjmp of its write struct; the
// work runs in a frame of its own so that nothing of the caller's lives across
// that jump.
#pragma once

#include <png.h>

#include <functional>

namespace kvt {

// Runs `work`; false when libpng gave up on it.
[[gnu::noinline]] inline bool RunPngWork(png_structp png, const std::function<void()>& work) {
  if (setjmp(png_jmpbuf(png))) return false;
  work();
  return true;
}

}  // namespace kvt
