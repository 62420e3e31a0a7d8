// The framebuffer as an indexed PNG, made in memory (platform/picture_deflate.h): palette entry i is the
// colour index i shows as. Four bits a pixel whenever every index fits the
// 16-entry palette (what the graphics device draws always does), else eight.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/screen.h"

namespace kvt {

// Throws std::runtime_error when the picture cannot be made (no memory).
std::string EncodeFramebufferPng(const Screen& screen);

// width x height palette indices, one byte each, row-major, with their
// palette (1 to 256 colours) as a PNG: four bits a pixel when the palette has
// at most 16 colours. Throws std::invalid_argument for no size or palette.
std::string EncodeIndexedPng(const std::uint8_t* indices, int width, int height, std::span<const Rgb8> palette);

// A picture of any colours as an 8-bit RGB PNG, width x height pixels row-major.
// Throws std::invalid_argument when the pixels do not fill the size.
std::string EncodeRgbPng(std::span<const Rgb8> pixels, int width, int height);

}  // namespace kvt
