// The reading operations on the data file.
#include <algorithm>
#include <string>
#include <vector>

#include "store/data_file_io.h"
#include "store/material_file.h"
#include "store/material_tables.h"
#include "store/material_text.h"

namespace kvt {

bool MaterialFileMissing(const MaterialStore& store, FileSystem& files) {
  return !CanOpenForReading(files, store.DataFile);
}

int CountMaterials(MaterialStore& store, FileSystem& files) {
  store.MaterialCount = 0;
  const std::string bytes = ReadWholeFile(files, store.DataFile);
  store.MaterialCount = std::min(CountHeaderLines(bytes), MaxMaterials);
  return store.MaterialCount;
}

void SetNamesFromContent(MaterialStore& store, std::string_view bytes) {
  const std::vector<std::string> names = ReadMaterialNames(bytes, MaxMaterials);
  for (std::size_t i = 0; i < names.size(); ++i) {
    store.MaterialNames[static_cast<int>(i) + 1] = names[i];
  }
}

void LoadMaterialNames(MaterialStore& store, FileSystem& files) {
  SetNamesFromContent(store, ReadWholeFile(files, store.DataFile));
}

void LoadMaterialPoints(MaterialStore& store, int k, FileSystem& files) {
  const std::string bytes = ReadWholeFile(files, store.DataFile);
  store.CurrentPoints = ReadMaterialPoints(bytes, k, store.DataFile);
}

bool MaterialFileMissing(const MaterialStore& store) {
  return MaterialFileMissing(store, SystemFileSystem());
}
int CountMaterials(MaterialStore& store) { return CountMaterials(store, SystemFileSystem()); }
void LoadMaterialNames(MaterialStore& store) { LoadMaterialNames(store, SystemFileSystem()); }
void LoadMaterialPoints(MaterialStore& store, int k) {
  LoadMaterialPoints(store, k, SystemFileSystem());
}

}  // namespace kvt
