// The writing operations on the data file: each computes the whole new
// content and puts it in place through the swap file, under the data file's
// lock and only when the file is still what the store last saw.
#include <optional>
#include <string>

#include "store/data_file_io.h"
#include "store/data_file_lock.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "store/material_tables.h"
#include "store/material_text.h"

namespace kvt {

namespace {

// The material the tables hold for number k, which must index them.
Material TableMaterial(const MaterialStore& store, int k) {
  if (k < 1 || k > MaxMaterials) {
    throw MaterialFileError(
        store.DataFile, 0, "material number " + std::to_string(k) + " is outside 1 to " + std::to_string(MaxMaterials));
  }
  return {store.MaterialNames[k], store.CurrentPoints};
}

enum class Before { MustExist, MayBeMissing, MustBeMissing };

// Whether a rewrite of material `kept` may go on although the file changed
// since the store saw it: the material is byte for byte what was read, so
// the change was another program's work on other materials, which is kept.
bool SameMaterialAsSeen(const MaterialStore& store, std::string_view current, int kept) {
  if (kept < 1 || !store.Seen.known) return false;
  const std::optional<std::string_view> seen = MaterialText(store.Seen.bytes, kept);
  const std::optional<std::string_view> now = MaterialText(current, kept);
  return seen && now && *seen == *now;
}

// Reads the file under the lock, checks it, and replaces it by what `rewrite`
// makes of its bytes. `kept`: the one material the rewrite changes (0: it
// needs the whole file as seen). Returns the new content.
template <typename Rewrite>
std::string RewriteDataFile(MaterialStore& store, FileSystem& files, Before before, int kept, Rewrite rewrite) {
  DataFileLock lock(store, files);
  const std::filesystem::path target = ResolveDataFile(files, store.DataFile);
  RemoveStaleSwapFiles(files, FolderOf(target));
  const std::optional<FileContent> current = ReadFileIfPresent(files, target, store.DataFile);
  bool othersKept = false;
  if (!current) {
    // Creating a new file needs no earlier view of it; any other rewrite of a
    // file that has gone since it was read would undo another program's work.
    if (store.Seen.known && before != Before::MustBeMissing) throw MaterialFileChanged(store.DataFile, true);
    if (before == Before::MustExist) {
      throw MaterialFileError(
          store.DataFile, 0,
          "cannot open for reading: " + std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
  } else if (before == Before::MustBeMissing) {
    throw MaterialFileChanged(store.DataFile, true);
  } else if (store.Seen.known && store.Seen.identity != current->identity) {
    if (!SameMaterialAsSeen(store, current->bytes, kept)) throw MaterialFileChanged(store.DataFile, true);
    othersKept = true;
  }
  if (current && !files.mayWrite(target)) {
    throw MaterialFileError(store.DataFile, 0, "is read-only for this user; nothing was written", {},
                            std::make_error_code(std::errc::permission_denied));
  }
  if (current && current->info.links > 1) {
    // Replacing the file would leave its other names with the old content.
    throw MaterialFileError(store.DataFile, 0,
                            "has " + std::to_string(current->info.links) +
                                " names (hard links), which a rewrite would part; nothing was written "
                                "(give it a file of its own, or link it with ln -s)",
                            {}, std::make_error_code(std::errc::too_many_links));
  }
  std::string content = rewrite(current ? std::string_view(current->bytes) : std::string_view());
  const FileIdentity written =
      ReplaceFileContent(files, target, content, current ? &current->info : nullptr, &store.HeldLocks);
  if (store.Seen.known || before == Before::MustBeMissing) store.Seen = {true, written, content};
  store.KeptOthersChanges = store.KeptOthersChanges || othersKept;
  return content;
}

}  // namespace

void AppendMaterial(MaterialStore& store, int k, FileSystem& files) {
  const Material material = TableMaterial(store, k);
  RewriteDataFile(store, files, Before::MustExist, 0,
                  [&](std::string_view bytes) { return AppendMaterialToText(bytes, material, store.DataFile); });
}

void ReplaceMaterial(MaterialStore& store, int k, FileSystem& files) {
  const Material material = TableMaterial(store, k);
  RewriteDataFile(store, files, Before::MustExist, k,
                  [&](std::string_view bytes) { return ReplaceMaterialInText(bytes, k, material, store.DataFile); });
}

void DeleteMaterial(MaterialStore& store, int k, FileSystem& files) {
  const std::string content = RewriteDataFile(store, files, Before::MustExist, k, [&](std::string_view bytes) {
    return DeleteMaterialFromText(bytes, k, store.DataFile);
  });
  SetNamesFromContent(store, content);
}

void CreateEmptyMaterialFile(MaterialStore& store, bool exists, FileSystem& files) {
  RewriteDataFile(store, files, exists ? Before::MayBeMissing : Before::MustBeMissing, 0,
                  [](std::string_view) { return std::string(); });
}

void AppendMaterial(MaterialStore& store, int k) { AppendMaterial(store, k, FilesOf(store)); }
void ReplaceMaterial(MaterialStore& store, int k) { ReplaceMaterial(store, k, FilesOf(store)); }
void DeleteMaterial(MaterialStore& store, int k) { DeleteMaterial(store, k, FilesOf(store)); }
void CreateEmptyMaterialFile(MaterialStore& store, bool exists) {
  CreateEmptyMaterialFile(store, exists, FilesOf(store));
}

}  // namespace kvt
