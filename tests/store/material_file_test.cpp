/*
 * Drives the material file functions against a real KVT.DAT in a scratch folder. Each test puts
 * bytes there, calls a function on the MaterialStore and compares the file or the store's fields
 * with what is expected. The store is the shared state: names and points are indexed from 1,
 * CurrentPoints holds the rows of one material at a time, and a replace or append writes the name
 * at place k with those rows. Rewrites are compared byte for byte with fixture files, and failures
 * must leave the file as it was.
 */
#include "store/material_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/data_file_io.h"
#include "store/material_file_error.h"
#include "store_test_files.h"

namespace kvt {
namespace {

using namespace test;  // the store tests' files and folders

// Every test gets its own folder and store. DataFile is only a path at first: no file exists until
// a test calls Put or a store function creates one.
class MaterialFileTest : public testing::Test {
 protected:
  MaterialFileTest() { store.DataFile = folder / "KVT.DAT"; }
  void Put(std::string_view bytes) { WriteBytes(store.DataFile, bytes); }
  std::string Content() { return ReadBytes(store.DataFile); }

  ScratchFolder folder;
  MaterialStore store;
};

TEST_F(MaterialFileTest, TellsAMissingFileFromAnEmptyOne) {
  EXPECT_TRUE(MaterialFileMissing(store));
  Put("");
  EXPECT_FALSE(MaterialFileMissing(store));
  // A wrong count is set beforehand, so that the 0 must come from CountMaterials and not from a
  // fresh store.
  store.MaterialCount = 5;
  EXPECT_EQ(CountMaterials(store), 0);
  EXPECT_EQ(store.MaterialCount, 0);
}

TEST_F(MaterialFileTest, CountsAndNamesTheMaterials) {
  Put(Fixture("three.dat"));
  // Entry 4 lies beyond the three materials, and loading the names must not touch it.
  store.MaterialNames[4] = "kept";
  EXPECT_EQ(CountMaterials(store), 3);
  LoadMaterialNames(store);
  EXPECT_EQ(store.MaterialNames[1], "Sklo");
  // The name is cut to its first 20 bytes.
  EXPECT_EQ(store.MaterialNames[2], "Polyethylen s dlouhy");
  EXPECT_EQ(store.MaterialNames[3], "PVC");
  EXPECT_EQ(store.MaterialNames[4], "kept");
}

TEST_F(MaterialFileTest, LoadsTheRowsOfOneMaterial) {
  Put(Fixture("three.dat"));
  LoadMaterialPoints(store, 2);
  EXPECT_EQ(store.CurrentPoints[1], (MeasurementPoint{1.77828, 2.31, 0.0005}));
  EXPECT_EQ(store.CurrentPoints[5], (MeasurementPoint{17.7828, 2.35, 0.0025}));  // 4th number
  EXPECT_EQ(store.CurrentPoints[20], (MeasurementPoint{100000, 2.5, 0.01}));
  // Loading another material replaces the rows of the one before.
  LoadMaterialPoints(store, 3);
  EXPECT_EQ(store.CurrentPoints[20], (MeasurementPoint{20000, 6.0, 1.5}));

  Put(Fixture("messy.dat"));
  LoadMaterialPoints(store, 1);
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    EXPECT_EQ(store.CurrentPoints[r], (MeasurementPoint{10.0 * r, 5.0, 0.5})) << r;
  }
  LoadMaterialPoints(store, 2);
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    EXPECT_EQ(store.CurrentPoints[r], (MeasurementPoint{20.0 * r, 4.0, 0.25})) << r;
  }
}

TEST_F(MaterialFileTest, RewritesGiveTheExactBytes) {
  enum class Op { Replace, Delete, Append };
  struct Case {
    const char* fixture;
    Op op;
    int k;
    const char* result;
  };
  const Case cases[] = {
      {"three.dat", Op::Replace, 1, "three_replace_1.dat"}, {"three.dat", Op::Replace, 2, "three_replace_2.dat"},
      {"three.dat", Op::Replace, 3, "three_replace_3.dat"}, {"three.dat", Op::Delete, 1, "three_delete_1.dat"},
      {"three.dat", Op::Delete, 2, "three_delete_2.dat"},   {"three.dat", Op::Delete, 3, "three_delete_3.dat"},
      {"three.dat", Op::Append, 4, "three_append.dat"},     {"messy.dat", Op::Replace, 2, "messy_replace_2.dat"},
      {"messy.dat", Op::Delete, 1, "messy_delete_1.dat"},   {"messy.dat", Op::Append, 3, "messy_append.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Put(Fixture(c.fixture));
    // The cases share one store, and DeleteMaterial reloads the names, so the name and the rows
    // are set again for each case.
    PutNewMaterial(store, c.k);
    switch (c.op) {
      case Op::Replace: ReplaceMaterial(store, c.k); break;
      case Op::Delete: DeleteMaterial(store, c.k); break;
      case Op::Append: AppendMaterial(store, c.k); break;
    }
    EXPECT_EQ(Content(), Fixture(c.result));
    EXPECT_FALSE(HasSwapFile(folder.path()));
  }
}

TEST_F(MaterialFileTest, ReplacingTheFirstMaterialOfAnEmptyOrSingleFileLeavesOnlyIt) {
  // The two fixtures begin with the same bytes, those of materials 1 and 2, so cutting off the
  // length of the shorter leaves just the new third material.
  const std::string teflon = Fixture("three_replace_3.dat").substr(Fixture("three_delete_3.dat").size());
  PutNewMaterial(store, 1);
  // Place 1 may be replaced even when the file holds no header; text such as "popis" before it is
  // dropped.
  for (const std::string& before : {std::string(), std::string("popis\r\n"), teflon}) {
    Put(before);
    ReplaceMaterial(store, 1);
    EXPECT_EQ(Content(), teflon);
  }
}

TEST_F(MaterialFileTest, DeletingReloadsTheNamesAndLeavesTheFreedEntry) {
  Put(Fixture("three.dat"));
  CountMaterials(store);
  LoadMaterialNames(store);
  DeleteMaterial(store, 1);
  EXPECT_EQ(store.MaterialNames[1], "Polyethylen s dlouhy");
  EXPECT_EQ(store.MaterialNames[2], "PVC");
  // Two materials remain, so only entries 1 and 2 are reloaded and entry 3 keeps its old name.
  EXPECT_EQ(store.MaterialNames[3], "PVC");
  DeleteMaterial(store, 2);
  DeleteMaterial(store, 1);
  EXPECT_EQ(Content(), "");
  // No material is left to load, so entry 1 still holds the name from the delete before.
  EXPECT_EQ(store.MaterialNames[1], "Polyethylen s dlouhy");
}

TEST_F(MaterialFileTest, CreatesAnEmptyFileWhetherOrNotOneExists) {
  CreateEmptyMaterialFile(store, false);
  EXPECT_EQ(Content(), "");
  // Another program fills the new file: this store's view is out of date.
  Put(Fixture("three.dat"));
  // The refusal does not depend on the flag: both calls throw, and the other program's content
  // stays.
  EXPECT_THROW(CreateEmptyMaterialFile(store, true), MaterialFileChanged);
  EXPECT_THROW(CreateEmptyMaterialFile(store, false), MaterialFileChanged);
  EXPECT_EQ(Content(), Fixture("three.dat"));
  // A store that has not dealt with the file before has no outdated view of it, so the same call
  // empties the file.
  MaterialStore fresh;
  fresh.DataFile = store.DataFile;
  CreateEmptyMaterialFile(fresh, true);
  EXPECT_EQ(Content(), "");
  EXPECT_FALSE(HasSwapFile(folder.path()));
}

TEST_F(MaterialFileTest, HandlesAFileOfMoreThanTwentyMaterialsAsItsFirstTwenty) {
  std::string content;
  for (int i = 1; i <= 23; ++i) {
    content += "[m" + std::to_string(i) + "]\r\n";
    for (int r = 1; r <= RowsPerMaterial; ++r) content += std::to_string(i) + " 1.000 2.000\r\n";
  }
  Put(content);
  EXPECT_EQ(CountMaterials(store), 20);
  LoadMaterialNames(store);
  EXPECT_EQ(store.MaterialNames[20], "m20");
  // The limit of 20 applies to the count, not to reading: material 23 can still be loaded by its
  // number.
  LoadMaterialPoints(store, 23);
  EXPECT_EQ(store.CurrentPoints[1].f, 23);

  // Material 20 rewritten: 21 to 23 follow it unchanged.
  LoadMaterialPoints(store, 20);
  ReplaceMaterial(store, 20);
  const std::string after = Content();
  // Material 20 itself is left out of the comparison. Its rows are written back in the store's
  // columns, so "20 1.000 2.000" gains leading blanks.
  const std::size_t m20 = after.find("[m20]");
  EXPECT_EQ(after.substr(0, m20), content.substr(0, m20));
  EXPECT_EQ(after.substr(after.find("[m21]")), content.substr(content.find("[m21]")));
}

TEST_F(MaterialFileTest, ReportsFailuresWithFileLineAndCause) {
  try {
    CountMaterials(store);
    FAIL() << "no error";
  } catch (const MaterialFileError& error) {
    EXPECT_EQ(error.file(), store.DataFile);
    EXPECT_EQ(error.line(), 0);
    EXPECT_EQ(error.cause(), "cannot open for reading: No such file or directory");
  }

  const std::string shortFirst = "[a]\r\n1 2 3\r\n[b]\r\n";
  Put(shortFirst);
  try {
    LoadMaterialPoints(store, 1);
    FAIL() << "no error";
  } catch (const MaterialFileError& error) {
    EXPECT_EQ(error.line(), 3);
    EXPECT_EQ(std::string(error.what()), store.DataFile.string() + ", line 3: \"[b]\" is not a number");
  }

  // Refused writes leave the file as it was.
  PutNewMaterial(store, 1);
  // The file has two materials, so place 3 does not exist, and 21 is above the store's limit of
  // 20.
  EXPECT_THROW(ReplaceMaterial(store, 3), MaterialFileError);
  EXPECT_THROW(DeleteMaterial(store, 3), MaterialFileError);
  EXPECT_THROW(AppendMaterial(store, 21), MaterialFileError);
  // Place 1 exists and its name is good, so this one value beyond the number range is what makes
  // the replace fail.
  store.CurrentPoints[4].epsImag = 1e39;
  EXPECT_THROW(ReplaceMaterial(store, 1), MaterialFileError);
  EXPECT_EQ(Content(), shortFirst);
}

TEST_F(MaterialFileTest, NeverFollowsWhatStandsAtTheSwapFilesName) {
  const std::filesystem::path swap = SwapFileOf(store.DataFile);
  const std::filesystem::path victim = folder / "victim";
  PutNewMaterial(store, 1);

  WriteBytes(victim, "precious");
  // Writing through the link would overwrite the victim, and renaming the link itself would turn
  // the data file into a link.
  std::filesystem::create_symlink(victim, swap);
  Put(Fixture("three.dat"));
  ReplaceMaterial(store, 1);
  EXPECT_EQ(ReadBytes(victim), "precious");
  EXPECT_EQ(Content(), Fixture("three_replace_1.dat"));
  EXPECT_FALSE(std::filesystem::is_symlink(store.DataFile));

  // Opening this link for writing would create its target, which is why "nowhere" must still be
  // missing afterwards.
  std::filesystem::create_symlink(folder / "nowhere", swap);  // dangling
  CreateEmptyMaterialFile(store, true);
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));

  // A folder and then a plain file stand in the way; the rewrite must succeed and clear both.
  for (const bool folderThere : {true, false}) {
    if (folderThere)
      std::filesystem::create_directory(swap);
    else
      WriteBytes(swap, "left over from an earlier run");
    Put(Fixture("three.dat"));
    DeleteMaterial(store, 2);
    EXPECT_EQ(Content(), Fixture("three_delete_2.dat"));
    // symlink_status does not follow links, so even a dangling link left at this name would count
    // as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(swap)));
  }
}

}  // namespace
}  // namespace kvt
