/*
 * Turns a UTF-8 name into the bytes a data file holds and appends materials to such a file through
 * a MaterialStore local to each call. Both append functions take the file lock first, count what
 * is there, refuse if the limit would be passed, and only then create a missing file and append.
 * The names they are given must already be converted, since neither checks them.
 */
#include "classroom/material_sink.h"

#include "model/charset.h"
#include "model/command_error.h"
#include "store/data_file_lock.h"
#include "store/material_file.h"

namespace kvt {

std::string MaterialNameFromUtf8(std::string_view utf8) {
  const auto name = Utf8ToCp852(utf8);
  if (!name) throw CommandError("the name \"" + std::string(utf8) + "\" holds a character the program cannot show");
  // Measured after conversion, where each character is one byte, so an accented letter that takes
  // two bytes in UTF-8 counts once.
  if (name->size() > static_cast<std::size_t>(MaxNameLength)) {
    throw CommandError("the name \"" + std::string(utf8) + "\" is longer than 20 characters");
  }
  for (char c : *name) {
    // Without the cast, a platform with signed char would see accented letters as negative: 0x82
    // becomes -126, which is below 0x20, and the name would be refused.
    if (c == ']' || static_cast<unsigned char>(c) < 0x20) {
      throw CommandError("the name \"" + std::string(utf8) + "\" may not hold \"]\" or control characters");
    }
  }
  return *name;
}

int AddMaterialToFile(const std::filesystem::path& dataFile, const std::string& name, const MaterialPoints& points) {
  MaterialStore store;
  store.DataFile = dataFile;
  // One lock over the count and the append: another program's material can
  // neither be counted twice nor written over.
  const DataFileLock lock(store);
  const bool missing = MaterialFileMissing(store);
  const int count = missing ? 0 : CountMaterials(store);
  if (count >= MaxMaterials) {
    throw CommandError(dataFile.string() + ": the file holds " + std::to_string(MaxMaterials) +
                       " materials already; nothing was written");
  }
  if (missing) CreateEmptyMaterialFile(store, false);
  // Materials are numbered from 1. AppendMaterial gets only the store and k, so name and points
  // must be put into the store before the call.
  const int k = count + 1;
  store.MaterialNames[k] = name;
  store.CurrentPoints = points;
  AppendMaterial(store, k);
  return k;
}

std::vector<int> AddMaterialsToFile(const std::filesystem::path& dataFile, const std::vector<NamedPoints>& materials) {
  MaterialStore store;
  store.DataFile = dataFile;
  const DataFileLock lock(store);
  const bool missing = MaterialFileMissing(store);
  const int count = missing ? 0 : CountMaterials(store);
  // The whole batch is checked before anything is created: with 18 materials present and a limit
  // of 20, three more make 21 and none is added.
  if (count + static_cast<int>(materials.size()) > MaxMaterials) {
    throw CommandError(dataFile.string() + ": the file holds " + std::to_string(count) + " materials, room for " +
                       std::to_string(MaxMaterials - count) + ", not " + std::to_string(materials.size()) +
                       "; nothing was written");
  }
  if (missing) CreateEmptyMaterialFile(store, false);
  std::vector<int> numbers;
  for (const NamedPoints& m : materials) {
    // numbers grows with each append, so a file of 5 gives 6, then 7.
    const int k = count + static_cast<int>(numbers.size()) + 1;
    store.MaterialNames[k] = m.name;
    store.CurrentPoints = m.points;
    AppendMaterial(store, k);
    numbers.push_back(k);
  }
  return numbers;
}

}  // namespace kvt
