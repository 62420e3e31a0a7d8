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

// The CRC-32 of PNG chunks and gzip (polynomial 0xEDB88320), continued from `crc`.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> data);

}  // namespace kvt
