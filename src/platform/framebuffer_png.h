// The framebuffer as an indexed PNG, made in memory: palette entry i is the
// colour index i shows as. Four bits a pixel whenever every index fits the
// 16-entry palette (what the graphics device draws always does), else eight.
#pragma once

#include <string>

#include "platform/screen.h"

namespace kvt {

enum class PngPacking {
  // Run-length deflate, no filter: a snapshot or a report's picture costs
  // little more than copying the bytes.
  Quick,
  // A full deflate search: about half the bytes of Quick, for pictures sent
  // through a terminal at every change.
  Small,
};

// Throws std::runtime_error when the picture cannot be made (no memory).
std::string EncodeFramebufferPng(const Screen& screen, PngPacking packing);

}  // namespace kvt
