// The operations on the data file (store.DataFile, "KVT.DAT" by default).
// Each reads the file afresh and keeps nothing open. Every failing step throws
// MaterialFileError, except the test MaterialFileMissing, whose answer it is.
//
// Another program may work on the same file. CountMaterials starts a view of
// the file (store.Seen); LoadMaterialNames starts one too when there is none.
// LoadMaterialPoints and every rewrite throw MaterialFileChanged, and change
// nothing, when the file is no longer what the view holds (its bytes: a
// byte-identical copy put in its place is no change) -- except that
// ReplaceMaterial and DeleteMaterial of material k go on when material k is
// byte for byte as seen: the other program's changes are kept and
// store.KeptOthersChanges is set. A rewrite moves the view on to what it
// wrote. Each rewrite holds the file's lock (DataFileLock) from its read to
// its rename, and removes the swap files of processes that no longer run; the
// file must be a regular file with one name (no hard links), or a symbolic
// link to one (the file it leads to is rewritten, its mode, owner and group
// kept), that this user may write. A link in a shared sticky folder (/tmp)
// that neither this user nor the folder's owner made is not followed.
//
// Each operation also comes with a FileSystem argument, through which tests
// make its steps fail; without it the operation uses SystemFileSystem().
#pragma once

#include "store/file_system.h"
#include "store/material_store.h"

namespace kvt {

// True when the data file cannot be opened for reading.
bool MaterialFileMissing(const MaterialStore& store);
bool MaterialFileMissing(const MaterialStore& store, FileSystem& files);

// MaterialCount := the number of header lines, at most MaxMaterials (a file
// with more is handled as holding its first 20); returns it.
int CountMaterials(MaterialStore& store);
int CountMaterials(MaterialStore& store, FileSystem& files);

// MaterialNames 1, 2, ... := the names of the header lines in file order, at
// most MaxMaterials; later entries keep what they held.
void LoadMaterialNames(MaterialStore& store);
void LoadMaterialNames(MaterialStore& store, FileSystem& files);

// CurrentPoints := the 20 rows of material k (1 <= k <= header lines).
void LoadMaterialPoints(MaterialStore& store, int k);
void LoadMaterialPoints(MaterialStore& store, int k, FileSystem& files);

// Appends MaterialNames[k] and CurrentPoints as the file's last material
// (1 <= k <= MaxMaterials), after the readable content.
void AppendMaterial(MaterialStore& store, int k);
void AppendMaterial(MaterialStore& store, int k, FileSystem& files);

// Rewrites the file with material k given by MaterialNames[k] and
// CurrentPoints; k = 1 on any file, 2 <= k <= min(header lines, MaxMaterials).
void ReplaceMaterial(MaterialStore& store, int k);
void ReplaceMaterial(MaterialStore& store, int k, FileSystem& files);

// Rewrites the file without material k (1 <= k <= header lines), then loads
// MaterialNames from the new content (the freed last entry is not cleared).
void DeleteMaterial(MaterialStore& store, int k);
void DeleteMaterial(MaterialStore& store, int k, FileSystem& files);

// Makes the data file exist and be empty. `exists` tells whether it is there
// now; with false, a file that another program has made meanwhile is kept
// (MaterialFileChanged).
void CreateEmptyMaterialFile(MaterialStore& store, bool exists);
void CreateEmptyMaterialFile(MaterialStore& store, bool exists, FileSystem& files);

}  // namespace kvt
