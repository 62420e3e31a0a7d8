// Reads a PNG back as 0x00RRGGBB pixels, for tests that check saved pictures.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen_picture.h"

namespace kvt::testing {

// Throws when the file can't be opened, when libpng can't decode it, or when the pixels don't come
// out as three channels.
inline ScreenPicture ReadPng(const std::filesystem::path& file) {
  // The deleter closes the file on the throwing paths too; a null handle isn't passed to fclose.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ScreenPicture picture;
  // setjmp returns 0 at first; a libpng error in a later call jumps back here with a nonzero
  // value, which turns it into the exception.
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
  // Applies the conversions requested above to info. Channels and row size read before this would
  // describe the stored format instead.
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  // Grey images stay at one channel after the expansion and are refused here.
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

// A palette PNG as it is stored: its bit depth, palette and one index a pixel.
struct IndexedPng {
  int width = 0, height = 0, bitDepth = 0;
  std::vector<Rgb8> palette;
  // Width times height entries, row by row, one byte apiece whatever bitDepth says.
  std::vector<std::uint8_t> indices;
};

inline IndexedPng ReadIndexedPng(const std::string& bytes) {
  struct Source {
    const std::string& bytes;
    // Starts past the signature, which is checked separately; this must agree with
    // png_set_sig_bytes below, or libpng would look for the first chunk in the wrong place.
    std::size_t at = 8;
  } source{bytes};
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    throw std::runtime_error("not a PNG");
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  IndexedPng out;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("not a readable PNG");
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    // png_error doesn't return, so the copy can't run past the end of the string.
    if (s->at + length > s->bytes.size()) png_error(p, "truncated");
    std::memcpy(data, s->bytes.data() + s->at, length);
    s->at += length;
  });
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  // Jumps to the setjmp block, so the caller gets the "not a readable PNG" exception rather than
  // this text.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) png_error(png, "not a palette PNG");
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  // Taken before png_read_update_info, after which info would report 8 for unpacked indices.
  out.bitDepth = png_get_bit_depth(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  // The palette memory belongs to libpng and goes away with the read struct, hence the copy into
  // out.
  png_get_PLTE(png, info, &palette, &entries);
  for (int i = 0; i < entries; ++i) out.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  png_set_packing(png);  // one byte an index
  png_read_update_info(png, info);
  out.indices.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, &out.indices[static_cast<std::size_t>(y * out.width)], nullptr);
  // Reads on to the end chunk, so data cut off after the last row is an error too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

}  // namespace kvt::testing
