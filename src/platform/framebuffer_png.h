// The framebuffer as an indexed PNG, made in memory (zlib alone): palette entry i is the
// colour index i shows as. Four bits a pixel whenever every index fits the
// 16-entry palette (what the graphics device draws always does), else eight.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/screen.h"

namespace kvt {

enum class PngPacking {
  // Run-length deflate, no filter: a snapshot or a report's picture costs
  // little more than copying the bytes.
  Quick,
  // A long deflate search: a third fewer bytes than Quick, under half of
  // what a quick 8-bit picture takes, for pictures sent through a terminal
  // at every change.
  Small,
};

// Throws std::runtime_error when the picture cannot be made (no memory).
std::string EncodeFramebufferPng(const Screen& screen, PngPacking packing);

// width x height palette indices, one byte each, row-major, with their
// palette (1 to 256 colours) as a PNG: four bits a pixel when the palette has
// at most 16 colours. Throws std::invalid_argument for no size or palette.
std::string EncodeIndexedPng(const std::uint8_t* indices, int width, int height, std::span<const Rgb8> palette,
                             PngPacking packing);

}  // namespace kvt
