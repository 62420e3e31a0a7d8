#include "classroom/material_source.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "model/charset.h"
#include "model/command_error.h"
#include "model/decimal_number.h"
#include "store/material_file.h"
#include "store/material_file_error.h"

namespace kvt {

namespace {

LoadedMaterial LoadOnce(const std::filesystem::path& dataFile, const std::string& which) {
  MaterialStore store;
  store.DataFile = dataFile;
  if (MaterialFileMissing(store)) throw CommandError(dataFile.string() + ": the data file cannot be opened");
  const int count = CountMaterials(store);
  LoadMaterialNames(store);

  int k = 0;
  const char* end = which.data() + which.size();
  if (auto [ptr, ec] = std::from_chars(which.data(), end, k); ec != std::errc() || ptr != end) {
    k = 0;
    const auto name = Utf8ToCp852(which);
    for (int i = 1; name && i <= count; ++i) {
      if (store.MaterialNames[i] == *name) {
        k = i;
        break;
      }
    }
    if (k == 0) throw CommandError(dataFile.string() + ": no material named \"" + which + "\"");
  } else if (k < 1 || k > count) {
    throw CommandError(dataFile.string() + ": no material " + which + " (the file holds " + std::to_string(count) +
                       ")");
  }
  LoadMaterialPoints(store, k);
  return {k, store.MaterialNames[k], store.CurrentPoints};
}

// How often a read that found the file changed between its steps is begun
// again. Every rewrite replaces the file whole in one step, so only a
// writer that rewrites it again and again, faster than three reads, keeps a
// reader out that long (about a second in all).
constexpr int kReadAttempts = 20;

}  // namespace

LoadedMaterial LoadMaterialFor(const std::filesystem::path& dataFile, const std::string& which) {
  for (int attempt = 1;; ++attempt) {
    try {
      return LoadOnce(dataFile, which);
    } catch (const MaterialFileChanged&) {
      if (attempt == kReadAttempts) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
    }
  }
}

}  // namespace kvt
