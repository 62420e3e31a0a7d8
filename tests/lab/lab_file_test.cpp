/*
 * Runs LabFile against real SQLite files in a scratch folder: measurements go in through Add, come
 * back through Get, List and MeasurementsOfSample, and are changed by SetGeometry and Remove.
 * Sample builds the measurements, while Bytes and Exec work past LabFile, to compare files byte
 * for byte and to make databases it must refuse. Some tests also open the file with the plain
 * SQLite API to see what is stored. The last test holds ContentHash to known SHA-256 digests.
 */
#include "lab/lab_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "lab/content_hash.h"
#include "lab/lab_schema.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The source hash is the same for each sample, so name, temperature and row count are what tell
// two of them apart.
Measurement Sample(const std::string& sample, std::optional<double> kelvin, int rows) {
  Measurement m;
  m.sample = sample;
  m.temperatureK = kelvin;
  m.sourceName = sample + ".txt";
  m.sourceHash = std::string(64, 'a');
  m.importOptions = "--f-unit kHz";
  // Seven frequencies a decade from 1 up: row 0 is {1, 3.333, 0.1}, row 7 is {10, 3.1, 0.0125}.
  for (int i = 0; i < rows; ++i) m.rows.push_back({std::pow(10.0, i / 7.0), 3.0 + 1.0 / (i + 3), 0.1 / (i + 1)});
  return m;
}

// Returns void because ASSERT_EQ leaves the function with a plain return; a failure therefore ends
// this helper and not the test that called it.
void Exec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(LabFile, KeepsEveryMeasurementWholeAndFindsItAgain) {
  test::ScratchFolder folder;
  const fs::path file = folder / "lab.sqlite";
  // Values that lose digits in any shorter form than a double's own.
  Measurement exact = Sample("PPG", 253.15, 3);
  // The frequencies are not sorted: the smallest is in the last row and the largest in the middle
  // one. So fMin and fMax below cannot be taken from the first and last row, and Get must give the
  // rows back in this order.
  exact.rows = {{0.1, 1.0 / 3.0, std::numeric_limits<double>::denorm_min()},
                {123456.78901234567, 2.0000000000000004, 0.023},
                {1e-3, 1e300, 5e-324}};
  std::vector<std::int64_t> ids;
  {
    // This LabFile is closed at the end of the block, so what is read below comes from the file
    // and not from an object still open.
    LabFile lab = LabFile::Open(file, LabFile::Access::Write);
    ids = lab.Add({exact, Sample("PPG", 233.15, 5), Sample("PPG", std::nullopt, 4), Sample("PU", 300.0, 2)});
    ids.push_back(lab.Add(Sample("PPG", 243.15, 6)));
  }
  ASSERT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));

  const LabFile lab = LabFile::Open(file, LabFile::Access::Read);
  const std::optional<LabRecord> back = lab.Get(1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->measurement, exact) << "every field, every bit of every row";
  EXPECT_EQ(back->entry.rowCount, 3);
  EXPECT_EQ(back->entry.fMin, 1e-3);
  EXPECT_EQ(back->entry.fMax, 123456.78901234567);
  EXPECT_EQ(back->entry.importedAt.size(), std::string("2026-12-21T17:30:05Z").size());
  EXPECT_FALSE(lab.Get(99));

  std::vector<std::int64_t> listed;
  for (const LabEntry& e : lab.List()) listed.push_back(e.id);
  EXPECT_EQ(listed, ids);
  std::vector<std::int64_t> series;
  for (const LabEntry& e : lab.MeasurementsOfSample("PPG")) series.push_back(e.id);
  // Ids 2, 5 and 1 hold 233.15, 243.15 and 253.15 K, and id 3 has no temperature. Id 5 was added
  // last, so the order of adding would give 1, 2, 3, 5.
  EXPECT_EQ(series, (std::vector<std::int64_t>{2, 5, 1, 3})) << "by temperature, the unknown last";
  EXPECT_TRUE(lab.MeasurementsOfSample("nobody").empty());
}

TEST(LabFile, KeepsTheQuantityReadAndMendsItsGeometry) {
  test::ScratchFolder folder;
  const fs::path file = folder / "lab.sqlite";
  Measurement impedance = Sample("cell", 300.0, 3);
  impedance.quantity = "impedance";
  impedance.raw = {{1e6, -2e7}, {1.5e5, -3e6}, {1.0 / 3.0, -5e-324}};
  impedance.geometry.areaM2 = 1e-4;
  impedance.geometry.thicknessM = 1e-3;
  LabFile lab = LabFile::Open(file, LabFile::Access::Write);
  const std::int64_t id = lab.Add({impedance, Sample("glass", 300.0, 2)}).front();
  EXPECT_EQ(lab.Get(id)->measurement, impedance) << "the quantity, the values as read and the geometry";
  EXPECT_EQ(lab.Get(id + 1)->measurement.quantity, "permittivity");
  EXPECT_TRUE(lab.Get(id + 1)->measurement.raw.empty());

  CellGeometry mended;
  mended.c0F = 2e-12;
  // These rows carry frequencies 1, 4 and 7 where the stored ones are 1, 1.39 and 1.93, so the
  // last two show that SetGeometry takes epsReal from its argument but leaves the stored
  // frequency.
  const std::vector<MeasurementPoint> rows = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_TRUE(lab.SetGeometry(id, mended, rows));
  const LabRecord back = *lab.Get(id);
  EXPECT_EQ(back.entry.geometry, mended);
  EXPECT_EQ(back.measurement.raw, impedance.raw);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back.measurement.rows[i].epsReal, rows[i].epsReal);
    EXPECT_EQ(back.measurement.rows[i].f, impedance.rows[i].f) << "the frequencies stay";
  }
  // An unknown id is answered with false, but a row count other than the stored one, here 1
  // against 3, is an error.
  EXPECT_FALSE(lab.SetGeometry(99, mended, rows));
  EXPECT_THROW(lab.SetGeometry(id, mended, {{1, 2, 3}}), CommandError);
}

TEST(LabFile, RemovesOneMeasurementAndNeverGivesItsIdAgain) {
  test::ScratchFolder folder;
  LabFile lab = LabFile::Open(folder / "lab.sqlite", LabFile::Access::Write);
  lab.Add({Sample("A", 1.0, 3), Sample("B", 2.0, 3)});
  EXPECT_TRUE(lab.Remove(2));
  EXPECT_FALSE(lab.Remove(2));
  // Only id 1 is left at this point, so the highest id plus one would give 2 again; getting 3
  // shows that a used id is remembered after its removal.
  EXPECT_EQ(lab.Add(Sample("B", 3.0, 3)), 3);
  EXPECT_TRUE(lab.Remove(3));
  ASSERT_EQ(lab.List().size(), 1u);
  // The rows went with their measurement, the sample with its last one.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "lab.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM rows), (SELECT count(*) FROM samples)", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // Left are the 3 rows of A and the sample A itself; B went when id 3, its last measurement, was
  // removed.
  EXPECT_EQ(sqlite3_column_int(count, 0), 3);
  EXPECT_EQ(sqlite3_column_int(count, 1), 1);
  // The statement has to be finalized first: sqlite3_close refuses a connection that still has
  // one, and it would stay open.
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST(LabFile, RemovingOneTemperatureOfASeriesKeepsTheOthersWhole) {
  test::ScratchFolder folder;
  LabFile lab = LabFile::Open(folder / "lab.sqlite", LabFile::Access::Write);
  // The PPG measurements have different row counts (5, 6, 7), so rows deleted from the wrong one
  // would show in the sizes below.
  const std::vector<std::int64_t> ids =
      lab.Add({Sample("PPG", 233.15, 5), Sample("PPG", 243.15, 6), Sample("PPG", 253.15, 7), Sample("PU", 300.0, 2)});
  ASSERT_TRUE(lab.Remove(ids[1]));
  const std::vector<LabEntry> left = lab.MeasurementsOfSample("PPG");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].id, ids[0]);
  EXPECT_EQ(left[1].id, ids[2]);
  EXPECT_EQ(lab.Get(ids[0])->measurement.rows.size(), 5u);
  EXPECT_EQ(lab.Get(ids[2])->measurement.rows.size(), 7u);
  EXPECT_FALSE(lab.Get(ids[1]));
  EXPECT_EQ(lab.MeasurementsOfSample("PU").size(), 1u);
}

TEST(LabFile, AMeasurementItCannotKeepLeavesTheFileAsItWas) {
  test::ScratchFolder folder;
  const fs::path file = folder / "lab.sqlite";
  LabFile lab = LabFile::Open(file, LabFile::Access::Write);
  lab.Add(Sample("A", 1.0, 3));
  Measurement bad = Sample("B", 2.0, 3);
  bad.rows[1].epsImag = std::numeric_limits<double>::quiet_NaN();
  // C is valid and stands before the bad one in the same batch, so it is what would remain if Add
  // did not undo the whole call. One NaN in one row of B is enough for the refusal.
  EXPECT_THROW(lab.Add({Sample("C", 1.0, 2), bad}), CommandError);
  EXPECT_THROW(lab.Add(Sample("", 1.0, 2)), CommandError);
  EXPECT_THROW(lab.Add(Sample("D", 1.0, 0)), CommandError);
  EXPECT_EQ(lab.List().size(), 1u) << "all of them or none";
}

TEST(LabFile, RefusesWhatIsNoLabFileOfItsOwnByNameAndWritesNothing) {
  test::ScratchFolder folder;
  const fs::path good = folder / "good.sqlite";
  // The temporary LabFile closes at the end of this statement, before the file is copied and read
  // as bytes below.
  LabFile::Open(good, LabFile::Access::Write).Add(Sample("A", 1.0, 40));

  const fs::path text = folder / "notes.txt";
  std::ofstream(text) << "f,eps',eps''\n1,2,3\n";
  const fs::path foreign = folder / "photos.db";
  Exec(foreign, "CREATE TABLE photos(id INTEGER PRIMARY KEY, path TEXT); INSERT INTO photos(path) VALUES('a.jpg')");
  const fs::path newer = folder / "newer.sqlite";
  fs::copy_file(good, newer);
  Exec(newer, "PRAGMA user_version = 99");
  const fs::path damaged = folder / "damaged.sqlite";
  {
    // The page headers of the tables overwritten (pages of 4096 bytes).
    std::string bytes = Bytes(good);
    // Page 1 is left alone, as it holds the SQLite header with the application id and
    // user_version; the damage lies in the later pages only. The loop's bound keeps the 12
    // replaced bytes inside the string.
    for (std::size_t page = 4096; page + 12 < bytes.size(); page += 4096) bytes.replace(page, 12, 12, '\x5a');
    std::ofstream(damaged, std::ios::binary) << bytes;
  }
  fs::create_directory(folder / "folder.sqlite");

  struct Case {
    fs::path file;
    LabFile::Access access;
    std::string message;
  };
  // Each message is searched for as a part of the full text, so what stands around it may differ.
  // The (3) is written out here and has to follow the schema version.
  const Case cases[] = {
      {folder / "folder.sqlite", LabFile::Access::Write, "folder.sqlite: is a folder, not a lab file"},
      {folder / "missing.sqlite", LabFile::Access::Read, "missing.sqlite: there is no lab file here"},
      {text, LabFile::Access::Write, "notes.txt: is not a kvt lab file"},
      {text, LabFile::Access::Read, "notes.txt: is not a kvt lab file"},
      {foreign, LabFile::Access::Write, "photos.db: is an SQLite database of another program (tables photos)"},
      {foreign, LabFile::Access::Read, "photos.db: is an SQLite database of another program"},
      {newer, LabFile::Access::Write, "newer.sqlite: is a lab file of schema 99, newer than this kvt knows (3)"},
      {newer, LabFile::Access::Read, "newer.sqlite: is a lab file of schema 99"},
      {damaged, LabFile::Access::Write, "damaged.sqlite: the lab file is damaged"},
  };
  for (const Case& c : cases) {
    const std::string before = fs::is_regular_file(c.file) ? Bytes(c.file) : "";
    try {
      LabFile lab = LabFile::Open(c.file, c.access);
      // Damage may show only when the tables are read, so List belongs inside the try; the refusal
      // may come from either call.
      lab.List();
      ADD_FAILURE() << c.file << ": opened";
    } catch (const LabFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
    if (fs::is_regular_file(c.file)) {
      EXPECT_EQ(Bytes(c.file), before) << c.file << " was changed";
    }
    EXPECT_FALSE(fs::exists(c.file.string() + "-wal")) << c.file;
  }
  // Opening for reading must not create the file, which sqlite3_open does by default.
  EXPECT_FALSE(fs::exists(folder / "missing.sqlite"));

  if (geteuid() != 0) {  // root writes a read-only file all the same
    fs::permissions(good, fs::perms::owner_read);
    EXPECT_THROW(LabFile::Open(good, LabFile::Access::Write), LabFileError);
    EXPECT_NO_THROW(LabFile::Open(good, LabFile::Access::Read).List());
  }
}

TEST(LabFile, BringsAFileOfAnOlderSchemaUpToDateWithItsMeasurements) {
  test::ScratchFolder folder;
  const fs::path file = folder / "old.sqlite";
  // A lab file as the first schema made it, with one measurement.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string schema1(LabMigrations()[0]);
    ASSERT_EQ(sqlite3_exec(db, schema1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string fill =
        "PRAGMA application_id = " + std::to_string(kLabApplicationId) +
        "; PRAGMA user_version = 1; INSERT INTO samples(name) VALUES ('PPG');"
        "INSERT INTO measurements(sample_id, temperature_k, source_name, source_hash, import_options, imported_at,"
        " row_count, f_min, f_max) VALUES (1, 253.15, 'a.txt', 'abc', '', '2026-01-01T00:00:00Z', 2, 1, 10);"
        "INSERT INTO rows VALUES (1, 1, 1, 3.5, 0.25), (1, 2, 10, 3.25, 0.5);";
    ASSERT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // The access is Read, yet this call also migrates the file on disk: the user_version queried
  // further down is already the current one.
  const LabFile lab = LabFile::Open(file, LabFile::Access::Read);
  const std::optional<LabRecord> record = lab.Get(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->measurement.rows, (std::vector<MeasurementPoint>{{1, 3.5, 0.25}, {10, 3.25, 0.5}}));
  EXPECT_EQ(record->measurement.quantity, "permittivity");
  EXPECT_TRUE(record->measurement.raw.empty());
  EXPECT_EQ(lab.MeasurementsFromSource("abc"), std::vector<std::int64_t>{1});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* version = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(version, 0), LabFile::kSchemaVersion);
  sqlite3_finalize(version);
  sqlite3_close(db);
}

TEST(ContentHash, IsSha256OfTheBytesHoweverTheyArePieced) {
  EXPECT_EQ(ContentHashOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ContentHashOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room in a 64-byte block for the padding byte and the 8-byte length, so
  // SHA-256 needs a second block.
  EXPECT_EQ(ContentHashOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  ContentHash pieces;
  const std::string thousand(1000, 'a');
  for (int i = 0; i < 1000; ++i) {
    // Odd rounds split their 1000 letters into 999 and 1. As 1000 bytes are 15 blocks of 64 and 40
    // over, the hash must carry an unfinished block from one Add to the next.
    pieces.Add(std::string_view(thousand).substr(0, i % 2 == 0 ? 1000 : 999));
    pieces.Add(i % 2 == 0 ? "" : "a");
  }
  EXPECT_EQ(pieces.Hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0") << "a million a";
}

}  // namespace
}  // namespace kvt
