#include "platform/terminal/kitty_image.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace kvt {

namespace {
constexpr std::size_t kChunk = 4096;  // base64 bytes a chunk, a multiple of 4

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void NoFlush(png_structp) {}
}  // namespace

std::string EncodeScreenPng(const Screen& screen) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("no memory for a PNG image");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("the PNG image could not be made");
  }
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_IHDR(png, info, Screen::Width, Screen::Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < 16; ++i) {
    const Rgb8 c = screen.ShownColor(static_cast<std::uint8_t>(i));
    palette[i] = {c.red, c.green, c.blue};
  }
  png_set_PLTE(png, info, palette.data(), 16);
  png_write_info(png, info);
  std::vector<png_byte> row(Screen::Width);
  for (int y = 0; y < Screen::Height; ++y) {
    for (std::size_t x = 0; x < row.size(); ++x) {
      row[x] = screen.pixels[static_cast<std::size_t>(y) * Screen::Width + x] & 0x0F;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0u);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string EncodeKittyImage(const Screen& screen, int columns, int rows) {
  const std::string png = EncodeScreenPng(screen);
  const std::string data = Base64({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
  std::string out;
  for (std::size_t start = 0; start < data.size(); start += kChunk) {
    const bool last = start + kChunk >= data.size();
    out += "\x1b_G";
    if (start == 0) {
      out += "a=T,f=100,i=1,p=1,q=2,C=1,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ',';
    }
    out += last ? "m=0;" : "m=1;";
    out.append(data, start, kChunk);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace kvt
