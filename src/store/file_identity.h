// What a process saw in the data file, to tell later whether another program
// has changed it since.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kvt {

// Two views are the same when the file holds the same bytes: a byte-identical
// copy put in its place (cp, mv) is the same file to the store; where it lies
// on the disk (device, inode) does not count.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;  // ContentHash of the bytes
  friend bool operator==(const FileIdentity& a, const FileIdentity& b) { return a.size == b.size && a.hash == b.hash; }
};

// A 64-bit hash of the bytes for telling a changed file (not against an
// adversary): four lanes of 8-byte words, each mixed by a multiply, so that a
// file of 10 KB takes a few microseconds; the tail byte by byte (FNV-1a).
inline std::uint64_t ContentHash(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t lanes[4] = {14695981039346656037ULL, 0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL,
                            0x165667B19E3779F9ULL};
  std::size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i + lane * 8, sizeof word);
      lanes[lane] = (lanes[lane] ^ word) * kPrime;
      lanes[lane] ^= lanes[lane] >> 29;
    }
  }
  std::uint64_t hash = lanes[0] ^ (lanes[1] * 3) ^ (lanes[2] * 5) ^ (lanes[3] * 7) ^ bytes.size();
  for (; i < bytes.size(); ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= kPrime;
  }
  return hash;
}

// The file as the store last read or wrote it; nothing known until the first
// read (a store used for single steps never checks).
struct SeenDataFile {
  bool known = false;
  FileIdentity identity;
  // The bytes seen, so that a rewrite of a file changed since can tell
  // whether the material it writes is still the one that was read.
  std::string bytes;
};

}  // namespace kvt
