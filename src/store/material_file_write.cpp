// The writing operations on the data file: each computes the whole new
// content and puts it in place through the swap file.
#include <string>

#include "store/data_file_io.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "store/material_tables.h"
#include "store/material_text.h"

namespace kvt {

namespace {

// The material the tables hold for number k, which must index them.
Material TableMaterial(const MaterialStore& store, int k) {
  if (k < 1 || k > MaxMaterials) {
    throw MaterialFileError(store.DataFile, 0,
                            "material number " + std::to_string(k) + " is outside 1 to " +
                                std::to_string(MaxMaterials));
  }
  return {store.MaterialNames[k], store.CurrentPoints};
}

}  // namespace

void AppendMaterial(MaterialStore& store, int k, FileSystem& files) {
  const Material material = TableMaterial(store, k);
  const std::string bytes = ReadWholeFile(files, store.DataFile);
  ReplaceFileContent(files, store.DataFile, AppendMaterialToText(bytes, material, store.DataFile));
}

void ReplaceMaterial(MaterialStore& store, int k, FileSystem& files) {
  const Material material = TableMaterial(store, k);
  const std::string bytes = ReadWholeFile(files, store.DataFile);
  ReplaceFileContent(files, store.DataFile,
                     ReplaceMaterialInText(bytes, k, material, store.DataFile));
}

void DeleteMaterial(MaterialStore& store, int k, FileSystem& files) {
  const std::string bytes = ReadWholeFile(files, store.DataFile);
  const std::string content = DeleteMaterialFromText(bytes, k, store.DataFile);
  ReplaceFileContent(files, store.DataFile, content);
  SetNamesFromContent(store, content);
}

void CreateEmptyMaterialFile(MaterialStore& store, bool /*exists*/, FileSystem& files) {
  ReplaceFileContent(files, store.DataFile, {});
}

void AppendMaterial(MaterialStore& store, int k) { AppendMaterial(store, k, SystemFileSystem()); }
void ReplaceMaterial(MaterialStore& store, int k) {
  ReplaceMaterial(store, k, SystemFileSystem());
}
void DeleteMaterial(MaterialStore& store, int k) { DeleteMaterial(store, k, SystemFileSystem()); }
void CreateEmptyMaterialFile(MaterialStore& store, bool exists) {
  CreateEmptyMaterialFile(store, exists, SystemFileSystem());
}

}  // namespace kvt
