#include "platform/framebuffer_png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/picture_deflate.h"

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
  const auto* crcd = reinterpret_cast<const std::uint8_t*>(out.data() + typeAt);
  AppendBigEndian(out, Crc32(0, {crcd, out.size() - typeAt}));
}

std::string Header(std::size_t width, std::size_t height, int bitDepth, char colourType) {
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(width));
  AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header += static_cast<char>(bitDepth);
  header += colourType;
  header += std::string(3, '\0');  // deflate, adaptive filters, no interlace
  return header;
}

std::string Png(const std::string& header, const std::string& palette, const std::string& data) {
  std::string out = "\x89PNG\r\n\x1a\n";
  out.reserve(out.size() + 12 * 4 + header.size() + palette.size() + data.size());
  AppendChunk(out, "IHDR", header);
  if (!palette.empty()) AppendChunk(out, "PLTE", palette);
  AppendChunk(out, "IDAT", data);
  AppendChunk(out, "IEND", "");
  return out;
}

// One row: a filter byte (none) and the indices, two to a byte when
// fourBits (an odd width's last byte half used). Returns the OR of the
// indices read when fourBits (nothing is known of the others).
std::uint64_t PackRow(const std::uint8_t* line, std::size_t width, bool fourBits, std::uint8_t* packed) {
  *packed++ = 0;  // filter: none
  if (!fourBits) {
    std::copy(line, line + width, packed);
    return 0;
  }
  const std::size_t pairs = width / 2;
  std::size_t x = 0;
  std::uint64_t all = 0;
  // Eight pixels (each below 16) to four bytes at a time: byte k of
  // v << 4 | v >> 8 is pixel k << 4 | pixel k + 1; the even bytes are kept.
  for (; x + 4 <= pairs; x += 4) {
    std::uint64_t v;
    std::memcpy(&v, line + 2 * x, 8);
    all |= v;
    v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
    v = (v | v >> 16) & 0xFFFFFFFFull;
    const auto four = static_cast<std::uint32_t>(v);
    std::memcpy(packed + x, &four, 4);
  }
  for (const std::uint8_t* pair = line + 2 * x; x < pairs; ++x, pair += 2) {
    all |= std::uint64_t{pair[0]} | pair[1];
    packed[x] = static_cast<std::uint8_t>(pair[0] << 4 | pair[1]);
  }
  if (width % 2 != 0) {
    all |= line[width - 1];
    packed[pairs] = static_cast<std::uint8_t>(line[width - 1] << 4);
  }
  return all;
}

// Rows packed and deflated this many at a time.
constexpr std::size_t kStripRows = 32;

// The image data: the rows packed a strip at a time (after the last row of
// the strip before, which its first row may copy) and deflated. With
// fourBits, nothing when an index does not fit in four bits.
std::optional<std::string> DeflateRows(const std::uint8_t* indices, std::size_t width, std::size_t height,
                                       bool fourBits) {
  const std::size_t stride = (fourBits ? (width + 1) / 2 : width) + 1;
  // Kept between pictures (every byte used is written first): a run's
  // second picture touches no new memory, and a strip is a few pages.
  thread_local std::vector<std::uint8_t> buffer;
  if (buffer.size() < stride * (kStripRows + 1)) buffer.resize(stride * (kStripRows + 1));
  std::uint8_t* const rows = buffer.data();
  PictureDeflate deflate(stride, stride * height);
  std::size_t last = 0;  // where the strip before's last row is
  for (std::size_t y = 0; y < height;) {
    const std::size_t context = y == 0 ? 0 : stride;
    if (y != 0) std::memmove(rows, rows + last, stride);
    const std::size_t count = std::min(kStripRows, height - y);
    std::uint64_t all = 0;
    for (std::size_t k = 0; k < count; ++k) {
      all |= PackRow(indices + (y + k) * width, width, fourBits, rows + context + k * stride);
    }
    if ((all & 0xF0F0F0F0F0F0F0F0ull) != 0) return std::nullopt;
    deflate.Add({rows, context + count * stride}, context);
    last = context + (count - 1) * stride;
    y += count;
  }
  return deflate.Finish();
}

std::string PaletteEntries(std::span<const Rgb8> palette) {
  std::string entries;
  for (const Rgb8 c : palette) {
    entries += static_cast<char>(c.red);
    entries += static_cast<char>(c.green);
    entries += static_cast<char>(c.blue);
  }
  return entries;
}

// Four bits a pixel when the palette and every index fit in them (found
// while packing: the pixels are read once), else eight.
std::string IndexedPng(const std::uint8_t* indices, std::size_t w, std::size_t h, std::span<const Rgb8> palette,
                       std::span<const Rgb8> widePalette) {
  if (palette.size() <= 16) {
    if (std::optional<std::string> data = DeflateRows(indices, w, h, true)) {
      return Png(Header(w, h, 4, '\x03'), PaletteEntries(palette), *data);
    }
  }
  return Png(Header(w, h, 8, '\x03'), PaletteEntries(widePalette), *DeflateRows(indices, w, h, false));
}

}  // namespace

std::string EncodeIndexedPng(const std::uint8_t* indices, int width, int height, std::span<const Rgb8> palette) {
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256) {
    throw std::invalid_argument("a PNG picture needs a size and 1 to 256 colours");
  }
  return IndexedPng(indices, static_cast<std::size_t>(width), static_cast<std::size_t>(height), palette, palette);
}

std::string EncodeRgbPng(std::span<const Rgb8> pixels, int width, int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("a PNG picture needs a size and a pixel for each place");
  }
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t stride = 3 * w + 1;
  std::vector<std::uint8_t> rows(stride * h);
  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t* row = rows.data() + y * stride + 1;  // filter byte 0: none
    for (std::size_t x = 0; x < w; ++x) {
      const Rgb8 c = pixels[y * w + x];
      row[3 * x] = c.red;
      row[3 * x + 1] = c.green;
      row[3 * x + 2] = c.blue;
    }
  }
  return Png(Header(w, h, 8, '\x02'), "", DeflatePicture(rows, stride));
}

std::string EncodeFramebufferPng(const Screen& screen) {
  // An index past 15 (never drawn) shows as its low four bits do.
  std::array<Rgb8, 256> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = screen.ShownColor(static_cast<std::uint8_t>(i));
  return IndexedPng(screen.pixels.data(), Screen::Width, Screen::Height, std::span(palette.data(), 16), palette);
}

}  // namespace kvt
