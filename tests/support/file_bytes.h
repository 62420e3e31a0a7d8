// Byte-exact reading and writing of whole files in tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace kvt::test {

// Moves whole files to and from strings in binary mode, so no newline translation alters a byte.
// Reading a file that cannot be opened fails the expectation and gives an empty string.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << file;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT returns from this function only; the calling test goes on.
  ASSERT_TRUE(out) << "cannot write " << file;
}

}  // namespace kvt::test
