// The compressed stream of a PNG picture (zlib format, RFC 1950/1951), made
// without a general-purpose compressor: pictures of a few colours are runs of
// one byte and rows that repeat the row above, so those are the only matches
// looked for (no window search, a few compares a byte), coded in one block
// with Huffman codes fitted to the picture (or the fixed codes when smaller).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kvt {

// `data` deflated as one zlib stream; `stride` is the length of a picture row
// (its filter byte included), so that a row may be copied from the one above.
std::string DeflatePicture(std::span<const std::uint8_t> data, std::size_t stride);

// The same stream made from a picture's rows a strip at a time, so that the
// whole picture's rows need never be in memory at once: a strip is given
// with the row before it (none for the first), from which its first row may
// be copied; no copy reaches past a strip's end.
class PictureDeflate {
 public:
  // `size`: about how many bytes the picture's rows will be, if known.
  explicit PictureDeflate(std::size_t stride, std::size_t size = 0);
  // `rows` holds `context` bytes already given (the row before, or nothing)
  // and then the strip's new bytes.
  void Add(std::span<const std::uint8_t> rows, std::size_t context);
  std::string Finish();

 private:
  std::size_t stride_;
  std::uint32_t adler_ = 1;
};

// The CRC-32 of PNG chunks and gzip (polynomial 0xEDB88320), continued from `crc`.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> data);

}  // namespace kvt
