// SHA-256 of a source file's bytes, fed in pieces as the file is read: the
// content hash the lab file keeps beside each measurement.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvt {

class ContentHash {
 public:
  ContentHash();
  void Add(std::string_view bytes);
  // The 64 lower-case hex digits; the hash cannot be added to afterwards.
  std::string Hex();

 private:
  void Block(const unsigned char* block);
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t length_ = 0;
};

// The hash of `bytes` in one call.
std::string ContentHashOf(std::string_view bytes);

}  // namespace kvt
