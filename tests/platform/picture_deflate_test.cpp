// The picture compressor's streams inflate (zlib) to exactly what was given,
// whatever mixture of runs, repeated rows and noise it is; and its CRC is
// the one PNG chunks need.
#include "platform/picture_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace kvt {
namespace {

std::vector<std::uint8_t> Inflated(const std::string& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  const int result =
      uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
  EXPECT_EQ(result, Z_OK);
  out.resize(length);
  return out;
}

std::vector<std::uint8_t> Noise(std::size_t size, unsigned levels) {
  std::vector<std::uint8_t> data(size);
  unsigned state = 7;
  for (auto& b : data) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>((state >> 16) % levels);
  }
  return data;
}

TEST(PictureDeflate, InflatesToTheSameBytes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::size_t stride;
  };
  std::vector<Case> cases = {
      {"nothing", {}, 1},
      {"one byte", {42}, 1},
      {"a run longer than a match", std::vector<std::uint8_t>(1000, 7), 100},
      {"noise of every byte (the fixed codes)", Noise(5000, 256), 50},
      {"noise of four values (codes of its own)", Noise(20000, 4), 321},
  };
  // Rows repeating a noisy first row, with a changed byte now and then.
  std::vector<std::uint8_t> rows = Noise(321, 16);
  for (int y = 1; y < 200; ++y) {
    for (std::size_t x = 0; x < 321; ++x) rows.push_back(rows[rows.size() - 321]);
    rows[rows.size() - 1 - static_cast<std::size_t>(y) % 321] ^= 5;
  }
  cases.push_back({"rows that repeat the row above", rows, 321});
  // Rows wider than the window: only runs may be copied.
  std::vector<std::uint8_t> wide = Noise(40000, 3);
  wide.insert(wide.end(), wide.begin(), wide.end());
  cases.push_back({"rows wider than deflate's window", wide, 40000});

  for (const Case& c : cases) {
    const std::string stream = DeflatePicture(c.data, c.stride);
    EXPECT_EQ(Inflated(stream, c.data.size()), c.data) << c.name;
  }
  EXPECT_LT(DeflatePicture(rows, 321).size(), rows.size() / 20) << "repeated rows are copied, not spelt out";
}

// Given a strip at a time (each after the row before it), the rows make one
// stream of the same bytes, whatever the strips' heights; repeated rows are
// still copied from the row above across a strip's start.
TEST(PictureDeflate, StripsMakeTheStreamOfTheWholePicture) {
  constexpr std::size_t kStride = 101;
  std::vector<std::uint8_t> rows = Noise(kStride, 16);
  for (int y = 1; y < 90; ++y) {
    for (std::size_t x = 0; x < kStride; ++x) rows.push_back(rows[rows.size() - kStride]);
    if (y % 4 == 0) rows[rows.size() - 1 - static_cast<std::size_t>(y) % kStride] ^= 3;
  }
  const std::size_t height = rows.size() / kStride;
  for (const std::size_t strip : {std::size_t{1}, std::size_t{7}, std::size_t{32}, height}) {
    PictureDeflate deflate(kStride);
    for (std::size_t y = 0; y < height; y += strip) {
      const std::size_t context = y == 0 ? 0 : kStride;
      const std::size_t count = std::min(strip, height - y);
      deflate.Add(std::span(rows).subspan(y * kStride - context, context + count * kStride), context);
    }
    const std::string stream = deflate.Finish();
    EXPECT_EQ(Inflated(stream, rows.size()), rows) << "strips of " << strip << " rows";
    EXPECT_LT(stream.size(), rows.size() / 10) << "strips of " << strip << " rows";
  }
}

TEST(PictureDeflate, Crc32IsZlibs) {
  const std::vector<std::uint8_t> data = Noise(1000, 256);
  EXPECT_EQ(Crc32(0, data), crc32(0, data.data(), static_cast<uInt>(data.size())));
  const std::span<const std::uint8_t> all(data);
  EXPECT_EQ(Crc32(Crc32(0, all.first(300)), all.subspan(300)), Crc32(0, all)) << "continued from a part";
}

}  // namespace
}  // namespace kvt
