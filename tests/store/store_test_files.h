// Scratch folders and byte-exact file access for the store's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/scratch_folder.h"

namespace kvt::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << file;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << "cannot write " << file;
}

// Whether a swap file of any process stands in the folder.
inline bool HasSwapFile(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("Swapfile.")) return true;
  }
  return false;
}

// A fixture file from tests/store/data.
inline std::string Fixture(std::string_view name) {
  return ReadBytes(std::filesystem::path(KVT_TEST_DATA_DIR) / name);
}

}  // namespace kvt::test
