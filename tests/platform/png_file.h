// Reads a PNG back as 0x00RRGGBB pixels, for tests that check saved pictures.
#pragma once

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/screen_picture.h"

namespace kvt::testing {

inline ScreenPicture ReadPng(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ScreenPicture picture;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error(file.string() + ": not a readable PNG");
  }
  png_init_io(png, in.get());
  png_read_info(png, info);
  // Whatever was written (palette or RGB), read it as 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  if (png_get_channels(png, info) != 3) throw std::runtime_error(file.string() + ": not RGB");
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < picture.width; ++x) {
      const auto i = static_cast<std::size_t>(x) * 3;
      picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = PackRgb({row[i], row[i + 1], row[i + 2]});
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

}  // namespace kvt::testing
