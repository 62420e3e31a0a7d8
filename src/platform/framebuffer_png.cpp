#include "platform/framebuffer_png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "platform/png_guard.h"

namespace kvt {

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void NoFlush(png_structp) {}

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWriter() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
      png_destroy_write_struct(&png, &info);
      throw std::runtime_error("no memory for a PNG picture");
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
};

}  // namespace

std::string EncodeFramebufferPng(const Screen& screen, PngPacking packing) {
  const bool fourBits = std::all_of(screen.pixels.begin(), screen.pixels.end(), [](std::uint8_t p) { return p < 16; });
  const std::size_t rowBytes = fourBits ? Screen::Width / 2 : Screen::Width;
  std::vector<png_byte> row(rowBytes);
  std::string out;
  out.reserve(packing == PngPacking::Quick ? 32768 : 16384);
  PngWriter writer;
  png_structp png = writer.png;
  const bool made = RunPngWork(png, [&] {
    png_set_write_fn(png, &out, AppendToString, NoFlush);
    // Palette pictures gain nothing from the row filters.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (packing == PngPacking::Quick) {
      png_set_compression_strategy(png, Z_RLE);
      png_set_compression_level(png, 1);
    } else {
      png_set_compression_level(png, 9);
    }
    png_set_compression_buffer_size(png, 65536);
    png_set_IHDR(png, writer.info, Screen::Width, Screen::Height, fourBits ? 4 : 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // An index past 15 (never drawn) shows as its low four bits do.
    std::array<png_color, 256> palette{};
    const int entries = fourBits ? 16 : 256;
    for (int i = 0; i < entries; ++i) {
      const Rgb8 c = screen.ShownColor(static_cast<std::uint8_t>(i));
      palette[static_cast<std::size_t>(i)] = {c.red, c.green, c.blue};
    }
    png_set_PLTE(png, writer.info, palette.data(), entries);
    png_write_info(png, writer.info);
    for (int y = 0; y < Screen::Height; ++y) {
      const std::uint8_t* line = screen.pixels.data() + static_cast<std::size_t>(y) * Screen::Width;
      if (fourBits) {
        for (std::size_t x = 0; x < rowBytes; ++x) row[x] = static_cast<png_byte>(line[2 * x] << 4 | line[2 * x + 1]);
        png_write_row(png, row.data());
      } else {
        png_write_row(png, line);
      }
    }
    png_write_end(png, nullptr);
  });
  if (!made) throw std::runtime_error("the PNG picture could not be made");
  return out;
}

}  // namespace kvt
