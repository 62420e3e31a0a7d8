// Scratch folders and byte-exact file access for the store's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "store/material_file.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kvt::test {

// Whether a swap file of any process stands in the folder.
inline bool HasSwapFile(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("Swapfile.")) return true;
  }
  return false;
}

// A fixture file from tests/store/data.
inline std::string Fixture(std::string_view name) { return ReadBytes(std::filesystem::path(KVT_TEST_DATA_DIR) / name); }

// Puts the material the golden results hold (tests/store/data/make_fixtures.py)
// at place k, as the editor leaves a new one.
inline void PutNewMaterial(MaterialStore& store, int k) {
  store.MaterialNames[k] = "Teflon";
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    store.CurrentPoints[r] = {50.0 * r + 0.5, 2.0625 + r, -0.0625 * r};
  }
}

}  // namespace kvt::test
