// What a process saw in the data file, to tell later whether another program
// has changed it since.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvt {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;  // ContentHash of the bytes
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A 64-bit FNV-1a hash of the bytes.
constexpr std::uint64_t ContentHash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The file as the store last read or wrote it; nothing known until the first
// read (a store used for single steps never checks).
struct SeenDataFile {
  bool known = false;
  FileIdentity identity;
};

}  // namespace kvt
