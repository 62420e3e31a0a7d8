#include "platform/framebuffer_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kvt {

namespace {

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// One chunk: its length, type and data, and the CRC of type and data.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out += type;
  out += data;
  const auto* crcd = reinterpret_cast<const Bytef*>(out.data() + typeAt);
  AppendBigEndian(out, static_cast<std::uint32_t>(crc32(0L, crcd, static_cast<uInt>(out.size() - typeAt))));
}

// The image data deflated a PNG row at a time: each row a filter byte (none)
// and the indices, two to a byte when fourBits (an odd width's last byte
// half used).
std::string DeflateRows(const std::uint8_t* indices, std::size_t width, std::size_t height, bool fourBits,
                        PngPacking packing) {
  z_stream z{};
  const int started = packing == PngPacking::Quick ? deflateInit2(&z, 1, Z_DEFLATED, 15, 5, Z_RLE)
                                                   : deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
  if (started != Z_OK) throw std::bad_alloc();
  // The full search's longest chains cost ten times the time for a tenth of
  // the bytes; 512 keeps most of the gain.
  if (packing == PngPacking::Small) deflateTune(&z, 32, 258, 258, 512);
  const std::size_t rowBytes = fourBits ? (width + 1) / 2 : width;
  std::vector<Bytef> row(rowBytes + 1);  // row[0]: filter type 0
  std::string out;
  std::array<Bytef, 16384> piece;
  int result = Z_OK;
  for (std::size_t y = 0; y < height && result == Z_OK; ++y) {
    const std::uint8_t* line = indices + y * width;
    Bytef* packed = row.data() + 1;
    if (fourBits) {
      const std::size_t pairs = width / 2;
      for (std::size_t x = 0; x < pairs; ++x) packed[x] = static_cast<Bytef>(line[2 * x] << 4 | line[2 * x + 1]);
      if (width % 2 != 0) packed[pairs] = static_cast<Bytef>(line[width - 1] << 4);
    } else {
      std::copy(line, line + rowBytes, packed);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = piece.data();
      z.avail_out = static_cast<uInt>(piece.size());
      result = deflate(&z, flush);
      out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
    } while (result == Z_OK && z.avail_out == 0);
  }
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("the PNG picture could not be made");
  return out;
}

}  // namespace

std::string EncodeIndexedPng(const std::uint8_t* indices, int width, int height, std::span<const Rgb8> palette,
                             PngPacking packing) {
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256) {
    throw std::invalid_argument("a PNG picture needs a size and 1 to 256 colours");
  }
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::uint8_t all = 0;
  for (std::size_t i = 0; i < w * h; ++i) all |= indices[i];
  const bool fourBits = palette.size() <= 16 && all < 16;

  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(width));
  AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header += static_cast<char>(fourBits ? 4 : 8);  // bit depth
  header += '\x03';                               // colour type: palette
  header += std::string(3, '\0');                 // deflate, adaptive filters, no interlace
  std::string entries;
  for (const Rgb8 c : palette) {
    entries += static_cast<char>(c.red);
    entries += static_cast<char>(c.green);
    entries += static_cast<char>(c.blue);
  }
  const std::string data = DeflateRows(indices, w, h, fourBits, packing);

  std::string out = "\x89PNG\r\n\x1a\n";
  out.reserve(out.size() + 12 * 4 + header.size() + entries.size() + data.size());
  AppendChunk(out, "IHDR", header);
  AppendChunk(out, "PLTE", entries);
  AppendChunk(out, "IDAT", data);
  AppendChunk(out, "IEND", "");
  return out;
}

std::string EncodeFramebufferPng(const Screen& screen, PngPacking packing) {
  const std::uint8_t* pixels = screen.pixels.data();
  std::uint8_t all = 0;
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) all |= pixels[i];
  // An index past 15 (never drawn) shows as its low four bits do.
  std::array<Rgb8, 256> palette{};
  const std::size_t entries = all < 16 ? 16 : 256;
  for (std::size_t i = 0; i < entries; ++i) palette[i] = screen.ShownColor(static_cast<std::uint8_t>(i));
  return EncodeIndexedPng(pixels, Screen::Width, Screen::Height, std::span(palette.data(), entries), packing);
}

}  // namespace kvt
