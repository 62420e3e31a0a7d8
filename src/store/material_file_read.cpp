// The reading operations on the data file.
#include <algorithm>
#include <string>
#include <vector>

#include "store/data_file_io.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "store/material_tables.h"
#include "store/material_text.h"

namespace kvt {

namespace {

// The file's content. A file found changed since the store last saw it is
// refused, so that names and rows never come from two different files; a
// store that has seen nothing yet takes it as seen when `takeAsSeen`.
std::string ReadChecked(MaterialStore& store, FileSystem& files, bool takeAsSeen) {
  FileContent content = ReadWholeFile(files, store.DataFile);
  if (store.Seen.known && store.Seen.identity != content.identity) {
    throw MaterialFileChanged(store.DataFile, false);
  }
  if (takeAsSeen) store.Seen = {true, content.identity, content.bytes};
  return std::move(content.bytes);
}

}  // namespace

bool MaterialFileMissing(const MaterialStore& store, FileSystem& files) {
  return !CanOpenForReading(files, store.DataFile);
}

int CountMaterials(MaterialStore& store, FileSystem& files) {
  store.MaterialCount = 0;
  // Counting starts a new view of the file: what it holds now is what counts.
  FileContent content = ReadWholeFile(files, store.DataFile);
  store.Seen = {true, content.identity, content.bytes};
  store.MaterialCount = std::min(CountHeaderLines(content.bytes), MaxMaterials);
  return store.MaterialCount;
}

void SetNamesFromContent(MaterialStore& store, std::string_view bytes) {
  const std::vector<std::string> names = ReadMaterialNames(bytes, MaxMaterials);
  for (std::size_t i = 0; i < names.size(); ++i) {
    store.MaterialNames[static_cast<int>(i) + 1] = names[i];
  }
}

void LoadMaterialNames(MaterialStore& store, FileSystem& files) {
  SetNamesFromContent(store, ReadChecked(store, files, true));
}

void LoadMaterialPoints(MaterialStore& store, int k, FileSystem& files) {
  const std::string bytes = ReadChecked(store, files, false);
  store.CurrentPoints = ReadMaterialPoints(bytes, k, store.DataFile);
}

bool MaterialFileMissing(const MaterialStore& store) { return MaterialFileMissing(store, FilesOf(store)); }
int CountMaterials(MaterialStore& store) { return CountMaterials(store, FilesOf(store)); }
void LoadMaterialNames(MaterialStore& store) { LoadMaterialNames(store, FilesOf(store)); }
void LoadMaterialPoints(MaterialStore& store, int k) { LoadMaterialPoints(store, k, FilesOf(store)); }

}  // namespace kvt
