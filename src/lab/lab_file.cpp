#include "lab/lab_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <system_error>

#include "files/lock_wait.h"
#include "files/whole_file.h"
#include "lab/lab_file_place.h"
#include "lab/lab_schema.h"
#include "lab/sqlite_statement.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace fs = std::filesystem;

// Owns the database handle and closes it on every path, including a failed Open; closing a null
// handle does nothing. It lives on the heap, so references to name stay valid when the LabFile
// that owns it is moved.
struct LabFile::Connection {
  fs::path path;
  std::string name;  // the path as messages show it
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};

namespace {

constexpr int kBusyMilliseconds = kLockWaitMs;
constexpr const char* kNothingWritten = "; nothing was written";

// Statements of our own text only: the schema, pragmas with our constants,
// transaction control.
void Exec(sqlite3* db, const std::string& file, const std::string& sql, std::string_view doing) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    ThrowSqliteError(file, sqlite3_extended_errcode(db), doing, sqlite3_system_errno(db));
  }
}

// Holds a write transaction for the length of a scope. file_ is a reference, so the name passed in
// must outlive the object. Statements declared after it are destroyed before it, and so are
// finished by the time a rollback runs.
class Transaction {
 public:
  Transaction(sqlite3* db, const std::string& file) : db_(db), file_(file) {
    // IMMEDIATE takes the write lock at once. Any wait for another writer happens here, not at the
    // first write after data has already been read. If this throws, the destructor does not run,
    // and there is nothing to roll back.
    Exec(db_, file_, "BEGIN IMMEDIATE", "writing the lab file");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Exec(db_, file_, "COMMIT", "writing the lab file");
    // Cleared only after COMMIT succeeded; if it throws, open_ is still true and the destructor
    // rolls back.
    open_ = false;
  }

 private:
  sqlite3* db_;
  const std::string& file_;
  bool open_ = true;
};

// A page cache of a few pages for one pass over the whole table, the
// connection's own size again afterwards: a pass reads each page once, and a
// cache grown to every page read only costs fresh memory.
class SmallCache {
 public:
  SmallCache(sqlite3* db, const std::string& file) : db_(db) {
    SqliteStatement size(db, file, "PRAGMA cache_size");
    if (size.Step()) before_ = size.Int(0);
    Exec(db, file, "PRAGMA cache_size = -64", "reading the lab file");
  }
  SmallCache(const SmallCache&) = delete;
  SmallCache& operator=(const SmallCache&) = delete;
  ~SmallCache() {
    const std::string again = "PRAGMA cache_size = " + std::to_string(before_);
    sqlite3_exec(db_, again.c_str(), nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_;
  std::int64_t before_ = -2000;
};

// What an opened SQLite file holds.
struct FileKind {
  std::int64_t applicationId = 0;
  std::int64_t version = 0;
  std::vector<std::string> tables;  // a few of them, for the message about another program's file
  // All three must be missing: a database of another program often leaves both numbers at 0 but
  // has tables, and must not be taken for a new file.
  bool empty() const { return applicationId == 0 && version == 0 && tables.empty(); }
  bool ours() const { return applicationId == kLabApplicationId; }
};

FileKind ReadKind(sqlite3* db, const std::string& file) {
  FileKind kind;
  SqliteStatement id(db, file, "PRAGMA application_id");
  if (id.Step()) kind.applicationId = id.Int(0);
  SqliteStatement version(db, file, "PRAGMA user_version");
  if (version.Step()) kind.version = version.Int(0);
  // Four names are enough: the message shows three, and the fourth tells it to add "...".
  SqliteStatement tables(db, file, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name LIMIT 4");
  while (tables.Step()) kind.tables.push_back(tables.Text(0));
  return kind;
}

// Refuses what this program must not read or change.
void CheckKind(const FileKind& kind, const std::string& file) {
  if (kind.empty()) return;
  if (!kind.ours()) {
    std::string list;
    for (std::size_t i = 0; i < kind.tables.size() && i < 3; ++i) {
      list += (i == 0 ? "" : ", ") + EscapeForMessage(kind.tables[i]);
    }
    if (kind.tables.size() > 3) list += ", ...";
    if (list.empty()) {
      throw LabFileError(
          Tr("{}: is an SQLite database of another program, not a kvt lab file; nothing was written", file));
    }
    throw LabFileError(
        Tr("{}: is an SQLite database of another program (tables {}), not a kvt lab file; nothing "
           "was written",
           file, list));
  }
  if (kind.version > LabFile::kSchemaVersion) {
    throw LabFileError(
        Tr("{}: is a lab file of schema {}, newer than this kvt knows ({}); use a newer kvt; nothing "
           "was written",
           file, kind.version, LabFile::kSchemaVersion));
  }
}

// At 5 parameters a row, a full statement has 500, which stays below SQLite's default limit on
// parameters.
constexpr std::size_t kRowsPerInsert = 100;

constexpr int kRowParameters = 7;

// An INSERT of `count` rows of 7 parameters each.
std::string RowsInsert(std::size_t count) {
  std::string sql = "INSERT INTO rows(measurement_id, position, f, eps_real, eps_imag, raw_1, raw_2) VALUES ";
  for (std::size_t k = 0; k < count; ++k) sql += k == 0 ? "(?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?)";
  return sql;
}

void BindRow(SqliteStatement& insert, int first, std::int64_t measurement, std::size_t index, const Measurement& m) {
  const MeasurementPoint& p = m.rows[index];
  insert.Bind(first + 1, measurement)
      .Bind(first + 2, static_cast<std::int64_t>(index + 1))
      .Bind(first + 3, p.f)
      .Bind(first + 4, p.epsReal)
      .Bind(first + 5, p.epsImag)
      .Bind(first + 6, m.raw.empty() ? std::nullopt : std::optional<double>(m.raw[index][0]))
      .Bind(first + 7, m.raw.empty() ? std::nullopt : std::optional<double>(m.raw[index][1]));
}

std::string JournalMode(sqlite3* db, const std::string& file) {
  SqliteStatement mode(db, file, "PRAGMA journal_mode");
  return mode.Step() ? mode.Text(0) : std::string();
}

// The form has a fixed width with the largest unit first, so the stored texts sort in time order.
// It takes 20 characters and fits the buffer with its end mark.
std::string NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

constexpr std::string_view kEntryColumns =
    "SELECT m.id, s.name, m.temperature_k, m.row_count, m.f_min, m.f_max, m.source_name, m.source_hash, "
    "m.import_options, m.imported_at, m.quantity, m.area_m2, m.thickness_m, m.c0_f FROM measurements m JOIN samples s "
    "ON s.id = m.sample_id ";

// The columns the list shows, the first seven of an entry's.
constexpr std::string_view kListedColumns =
    "SELECT m.id, s.name, m.temperature_k, m.row_count, m.f_min, m.f_max, m.source_name FROM measurements m JOIN "
    "samples s ON s.id = m.sample_id ORDER BY m.id";

void FillListed(const SqliteStatement& s, LabEntry& e) {
  e.id = s.Int(0);
  s.TextInto(1, e.sample);
  e.temperatureK = s.OptionalReal(2);
  e.rowCount = s.Int(3);
  e.fMin = s.Real(4);
  e.fMax = s.Real(5);
  s.TextInto(6, e.sourceName);
}

// The entry of the statement's row, into `e` (its strings' storage reused).
void FillEntry(const SqliteStatement& s, LabEntry& e) {
  FillListed(s, e);
  s.TextInto(7, e.sourceHash);
  s.TextInto(8, e.importOptions);
  s.TextInto(9, e.importedAt);
  s.TextInto(10, e.quantity);
  e.geometry.areaM2 = s.OptionalReal(11);
  e.geometry.thicknessM = s.OptionalReal(12);
  e.geometry.c0F = s.OptionalReal(13);
}

LabEntry EntryAt(const SqliteStatement& s) {
  LabEntry e;
  FillEntry(s, e);
  return e;
}

// What was read back is what a write can have put there: as many rows as the
// entry says, each of finite values and a frequency above 0. Anything else
// is damage that the file's own checks cannot see.
void CheckReadBack(const LabRecord& record, const std::string& file) {
  const std::string id = std::to_string(record.entry.id);
  const auto damaged = [&](const std::string& what) {
    throw LabFileError(file + ": the lab file is damaged (measurement " + id + ": " + what +
                       "); put back a copy kept from before, or take the measurement out (kvt lab remove " + id + ")");
  };
  const std::vector<MeasurementPoint>& rows = record.measurement.rows;
  if (static_cast<std::int64_t>(rows.size()) != record.entry.rowCount) {
    damaged(std::to_string(rows.size()) + " rows where it should have " + std::to_string(record.entry.rowCount));
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementPoint& p = rows[i];
    if (!std::isfinite(p.f) || !(p.f > 0.0) || !std::isfinite(p.epsReal) || !std::isfinite(p.epsImag)) {
      damaged("row " + std::to_string(i + 1) + " holds a value no import writes");
    }
    if (p.f < record.entry.fMin || p.f > record.entry.fMax) {
      damaged("row " + std::to_string(i + 1) + " lies outside the frequencies the measurement spans");
    }
  }
  const std::optional<double> t = record.entry.temperatureK;
  if (t && !IsMeasurableKelvin(*t)) damaged("its temperature is not a temperature");
}

void CheckStorable(const Measurement& m, std::size_t index) {
  const std::string which = "measurement " + std::to_string(index + 1) + " (" + EscapeForMessage(m.sample) + ")";
  if (m.sample.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
    throw CommandError("measurement " + std::to_string(index + 1) + " has no sample name");
  if (m.rows.empty()) throw CommandError(which + " has no rows");
  if (m.temperatureK && !IsMeasurableKelvin(*m.temperatureK)) {
    throw CommandError(which + ": the temperature is not a temperature in kelvin");
  }
  if (!m.raw.empty() && m.raw.size() != m.rows.size()) {
    throw CommandError(which + ": the values as read are not one pair a row");
  }
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const MeasurementPoint& p = m.rows[i];
    const bool raw = m.raw.empty() || (std::isfinite(m.raw[i][0]) && std::isfinite(m.raw[i][1]));
    if (!std::isfinite(p.f) || !std::isfinite(p.epsReal) || !std::isfinite(p.epsImag) || !raw) {
      throw CommandError(which + ": row " + std::to_string(i + 1) + " holds a value that is not a finite number");
    }
  }
}

// Brings the schema to the present one in one transaction; another process
// may have made or changed the file since it was looked at, so it is decided
// again inside the transaction.
void BringUpToDate(sqlite3* db, const std::string& name) {
  Transaction transaction(db, name);
  const FileKind now = ReadKind(db, name);
  CheckKind(now, name);
  if (now.version < LabFile::kSchemaVersion) {
    const auto migrations = LabMigrations();
    // The entry at v takes the schema from version v to v + 1, so a new file starts at 0 and runs
    // them all, while a file at version 1 skips the first. The list must therefore end at
    // kSchemaVersion, the number written below.
    for (auto v = static_cast<std::size_t>(now.version); v < migrations.size(); ++v) {
      Exec(db, name, std::string(migrations[v]), "bringing the lab file's schema up to date");
    }
    Exec(db, name, "PRAGMA application_id = " + std::to_string(kLabApplicationId), "writing the lab file");
    Exec(db, name, "PRAGMA user_version = " + std::to_string(LabFile::kSchemaVersion), "writing the lab file");
  }
  transaction.Commit();
}

// Files up to this size are checked whole (integrity_check: every index
// against its table, about 0.1 s for 10 MB) before anything is written to
// them; larger ones by quick_check, which reads every page once.
constexpr std::int64_t kWholeCheckBytes = std::int64_t{64} << 20;

void CheckBeforeWriting(sqlite3* db, const std::string& file, std::uintmax_t size) {
  const bool whole = size <= static_cast<std::uintmax_t>(kWholeCheckBytes);
  SqliteStatement check(db, file, whole ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
  std::string first;
  if (check.Step()) first = check.Text(0);
  if (first != "ok") {
    throw LabFileError(file + ": the lab file is damaged (" + EscapeForMessage(first.substr(0, 120)) + ")" +
                       kNothingWritten + "; put back a copy kept from before");
  }
}

// "file:" URI of a path, for the parameters only a URI can pass.
std::string FileUri(const fs::path& path, std::string_view parameters) {
  std::string uri = "file:";
  for (const char c : path.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789abcdef";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?" + std::string(parameters);
}

// Removes a new file and whatever SQLite left beside it.
void RemoveWithSides(const fs::path& made) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(made.string() + suffix, ignored);
}

// The new file, closed, checked as a reader would find it: the log written
// back into it (none left beside it), every page and index sound, the
// present schema.
void VerifyNewLabFile(const fs::path& made, const std::string& name) {
  std::error_code error;
  if (fs::exists(made.string() + "-wal", error) && fs::file_size(made.string() + "-wal", error) > 0) {
    throw LabFileError(Tr("{}: cannot be created (its log could not be written into it); nothing was written", name));
  }
  sqlite3* db = nullptr;
  const int code =
      sqlite3_open_v2(made.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  struct Close {
    sqlite3*& db;
    ~Close() { sqlite3_close_v2(db); }
  } close{db};
  if (code != SQLITE_OK) ThrowSqliteError(name, code, "checking the new lab file");
  sqlite3_extended_result_codes(db, 1);
  CheckBeforeWriting(db, name, 0);
  const FileKind kind = ReadKind(db, name);
  if (!kind.ours() || kind.version != LabFile::kSchemaVersion) {
    throw LabFileError(Tr("{}: cannot be created (the new file did not come out whole); nothing was written", name));
  }
  const int closed = sqlite3_close(db);
  db = nullptr;
  if (closed != SQLITE_OK) ThrowSqliteError(name, closed, "checking the new lab file");
}

// A new lab file appears whole or not at all: made beside its place under a
// name of its own (created here, never through a link), written, its log
// written back, closed and checked, then linked into place unless another
// process was first.
void CreateLabFile(const fs::path& path, const std::string& name) {
  RemoveStaleNewLabFiles(path);
  const fs::path made = FolderOf(path) / NewLabFileName(path);
  RemoveWithSides(made);
  {
    std::error_code error;
    WholeFileOptions options;
    options.temporaryName = made.filename().string() + ".part";
    try {
      WriteWholeFile(PosixFiles(), made, "", options);
    } catch (const FileError& failure) {
      throw LabFileError(Tr("{}: cannot be created ({}); nothing was written", name, failure.cause()));
    }
  }
  sqlite3* db = nullptr;
  int code =
      sqlite3_open_v2(made.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  try {
    if (code != SQLITE_OK) {
      throw LabFileError(Tr("{}: cannot be created ({}); nothing was written", name, sqlite3_errstr(code)));
    }
    sqlite3_extended_result_codes(db, 1);
    {
      SqliteStatement wal(db, name, "PRAGMA journal_mode = WAL");
      wal.Step();
    }
    BringUpToDate(db, name);
    // The log written back now, so that a failure (a full disk) is seen
    // here and not lost in the close.
    {
      SqliteStatement checkpoint(db, name, "PRAGMA wal_checkpoint(TRUNCATE)");
      if (!checkpoint.Step() || checkpoint.Int(0) != 0) {
        throw LabFileError(
            Tr("{}: cannot be created (its log could not be written into it); nothing was written", name));
      }
    }
    code = sqlite3_close(db);
    db = nullptr;
    if (code != SQLITE_OK) ThrowSqliteError(name, code, "writing the lab file");
    VerifyNewLabFile(made, name);
  } catch (...) {
    sqlite3_close_v2(db);
    RemoveWithSides(made);
    throw;
  }
  std::error_code error;
  if (::link(made.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    // A file system without hard links: moved into place unless one is there by now.
    if (!fs::exists(path, error)) fs::rename(made, path, error);
    if (error) {
      RemoveWithSides(made);
      throw LabFileError(Tr("{}: cannot be created ({}); nothing was written", name, error.message()));
    }
  }
  RemoveWithSides(made);
}

}  // namespace

// The moves and the destructor are defined here because destroying the Connection needs its full
// definition. A LabFile that was moved from has no connection and may only be assigned to or
// destroyed.
LabFile::LabFile(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
LabFile::LabFile(LabFile&&) noexcept = default;
LabFile& LabFile::operator=(LabFile&&) noexcept = default;
LabFile::~LabFile() = default;

const fs::path& LabFile::path() const { return connection_->path; }

LabFile LabFile::Open(const fs::path& path, Access access) {
  auto c = std::make_unique<Connection>();
  c->path = path;
  c->name = EscapeForMessage(path.string());
  const std::string& name = c->name;
  LabFilePlace place = PlaceLabFile(path, name);
  if (!place.exists && access == Access::Read) {
    throw LabFileError(Tr("{}: there is no lab file here (kvt lab import makes one)", name));
  }
  if (access == Access::Write) RemoveStaleNewLabFiles(place.file);
  if (!place.exists) {
    CreateLabFile(place.file, name);
    place = PlaceLabFile(path, name);
  }

  // A reader opens a file it may write as a writer would, but never writes:
  // closing it then takes away the WAL's side files, as a read-only
  // connection cannot. A file it may not write, or in a folder it may not
  // write (a read-only mount), it opens read-only; without a log beside it
  // nobody can be writing it, so it is read as unchanging (no index of the
  // log is made beside it, which such a folder could not take).
  const bool mayWrite = access == Access::Write || place.writable;
  int code;
  if (mayWrite) {
    code = sqlite3_open_v2(place.file.c_str(), &c->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  } else {
    const std::string uri = FileUri(place.file, place.hasLog ? "mode=ro" : "mode=ro&immutable=1");
    code =
        sqlite3_open_v2(uri.c_str(), &c->db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  if (code != SQLITE_OK) {
    ThrowSqliteError(name, code, access == Access::Read ? "reading the lab file" : "opening the lab file");
  }
  sqlite3_extended_result_codes(c->db, 1);
  sqlite3_busy_timeout(c->db, kBusyMilliseconds);
  if (access == Access::Write && sqlite3_db_readonly(c->db, "main") == 1) {
    throw LabFileError(Tr("{}: cannot be written (read-only); nothing was written", name));
  }
  Exec(c->db, name, "PRAGMA foreign_keys = ON", "opening the lab file");
  // What the file is, before anything is written to it.
  const FileKind kind = ReadKind(c->db, name);
  CheckKind(kind, name);
  std::error_code sizeError;
  const std::uintmax_t size = fs::file_size(place.file, sizeError);
  if (access == Access::Read) {
    if (kind.empty()) throw LabFileError(Tr("{}: is an empty database, not yet a lab file", name));
    if (kind.version < kSchemaVersion) {
      if (!mayWrite) {
        throw LabFileError(Tr("{}: is a lab file of the older schema {} and cannot be written to bring it up to date",
                              name, kind.version));
      }
      CheckBeforeWriting(c->db, name, size);
      BringUpToDate(c->db, name);
    }
    return LabFile(std::move(c));
  }
  CheckBeforeWriting(c->db, name, size);
  Exec(c->db, name, "PRAGMA cache_size = -16384", "opening the lab file");
  if (JournalMode(c->db, name) != "wal") {
    SqliteStatement wal(c->db, name, "PRAGMA journal_mode = WAL");
    wal.Step();
  }
  BringUpToDate(c->db, name);
  return LabFile(std::move(c));
}

std::vector<std::int64_t> LabFile::Add(const std::vector<Measurement>& measurements) {
  for (std::size_t i = 0; i < measurements.size(); ++i) CheckStorable(measurements[i], i);
  sqlite3* db = connection_->db;
  const std::string& name = connection_->name;
  const std::string importedAt = NowUtc();
  Transaction transaction(db, name);
  SqliteStatement addSample(db, name, "INSERT INTO samples(name) VALUES (?1) ON CONFLICT(name) DO NOTHING");
  SqliteStatement findSample(db, name, "SELECT id FROM samples WHERE name = ?1");
  SqliteStatement addMeasurement(db, name,
                                 "INSERT INTO measurements(sample_id, temperature_k, source_name, source_hash, "
                                 "import_options, imported_at, row_count, f_min, f_max, quantity, area_m2, "
                                 "thickness_m, c0_f) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  // Rows go a hundred to a statement: a million rows in about a second.
  SqliteStatement addRows(db, name, RowsInsert(kRowsPerInsert));
  SqliteStatement addRow(db, name, RowsInsert(1));
  std::vector<std::int64_t> ids;
  for (const Measurement& m : measurements) {
    addSample.Bind(1, std::string_view(m.sample)).Run();
    findSample.Bind(1, std::string_view(m.sample));
    findSample.Step();
    const std::int64_t sampleId = findSample.Int(0);
    findSample.Reset();
    double low = m.rows.front().f, high = low;
    for (const MeasurementPoint& p : m.rows) low = std::min(low, p.f), high = std::max(high, p.f);
    addMeasurement.Bind(1, sampleId)
        .Bind(2, m.temperatureK)
        .Bind(3, std::string_view(m.sourceName))
        .Bind(4, std::string_view(m.sourceHash))
        .Bind(5, std::string_view(m.importOptions))
        .Bind(6, std::string_view(importedAt))
        .Bind(7, static_cast<std::int64_t>(m.rows.size()))
        .Bind(8, low)
        .Bind(9, high)
        .Bind(10, std::string_view(m.quantity))
        .Bind(11, m.geometry.areaM2)
        .Bind(12, m.geometry.thicknessM)
        .Bind(13, m.geometry.c0F)
        .Run();
    const std::int64_t id = sqlite3_last_insert_rowid(db);
    std::size_t i = 0;
    for (; i + kRowsPerInsert <= m.rows.size(); i += kRowsPerInsert) {
      for (std::size_t k = 0; k < kRowsPerInsert; ++k) {
        BindRow(addRows, static_cast<int>(kRowParameters * k), id, i + k, m);
      }
      addRows.Run();
    }
    for (; i < m.rows.size(); ++i) {
      BindRow(addRow, 0, id, i, m);
      addRow.Run();
    }
    ids.push_back(id);
  }
  transaction.Commit();
  return ids;
}

std::int64_t LabFile::Add(const Measurement& measurement) { return Add(std::vector<Measurement>{measurement}).front(); }

std::vector<LabEntry> LabFile::List() const {
  std::vector<LabEntry> entries;
  EachEntry([&](const LabEntry& entry) { entries.push_back(entry); });
  return entries;
}

void LabFile::EachEntry(const std::function<void(const LabEntry&)>& visit, Fields fields) const {
  const SmallCache cache(connection_->db, connection_->name);
  const bool all = fields == Fields::All;
  SqliteStatement list(connection_->db, connection_->name,
                       all ? std::string(kEntryColumns) + "ORDER BY m.id" : std::string(kListedColumns));
  LabEntry entry;  // one for every row: a list of thousands allocates little
  while (list.Step()) {
    if (all) {
      FillEntry(list, entry);
    } else {
      FillListed(list, entry);
    }
    visit(entry);
  }
}

// "IS NULL" is 0 for a known temperature and 1 for an unknown one, so unknown ones come last,
// where SQLite would otherwise sort them first: 300, none, 250 is returned as 250, 300, none.
// Equal temperatures are ordered by id. An unknown sample gives an empty list.
std::vector<LabEntry> LabFile::MeasurementsOfSample(std::string_view sample) const {
  SqliteStatement list(
      connection_->db, connection_->name,
      std::string(kEntryColumns) + "WHERE s.name = ?1 ORDER BY m.temperature_k IS NULL, m.temperature_k, m.id");
  list.Bind(1, sample);
  std::vector<LabEntry> entries;
  while (list.Step()) entries.push_back(EntryAt(list));
  return entries;
}

std::optional<LabRecord> LabFile::Get(std::int64_t id) const {
  sqlite3* db = connection_->db;
  const std::string& name = connection_->name;
  // One read transaction: the rows belong to the entry even while another process writes.
  Exec(db, name, "BEGIN", "reading the lab file");
  struct End {
    sqlite3* db;
    ~End() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } end{db};
  SqliteStatement one(db, name, std::string(kEntryColumns) + "WHERE m.id = ?1");
  one.Bind(1, id);
  if (!one.Step()) return std::nullopt;
  LabRecord record;
  record.entry = EntryAt(one);
  Measurement& m = record.measurement;
  m.sample = record.entry.sample;
  m.temperatureK = record.entry.temperatureK;
  m.sourceName = record.entry.sourceName;
  m.sourceHash = record.entry.sourceHash;
  m.importOptions = record.entry.importOptions;
  m.quantity = record.entry.quantity;
  m.geometry = record.entry.geometry;
  m.rows.reserve(static_cast<std::size_t>(record.entry.rowCount));
  // Only a quantity other than eps', eps'' keeps the values as read: a
  // permittivity's rows are read without them (a long table reads faster).
  const bool withRaw = m.quantity != "permittivity";
  SqliteStatement rows(db, name,
                       withRaw ? "SELECT f, eps_real, eps_imag, raw_1, raw_2 FROM rows WHERE measurement_id = ?1 "
                                 "ORDER BY position"
                               : "SELECT f, eps_real, eps_imag FROM rows WHERE measurement_id = ?1 ORDER BY position");
  rows.Bind(1, id);
  // A NULL (what SQLite makes of a NaN on the disk) reads as NaN, for the check.
  const auto value = [&](int column) { return rows.OptionalReal(column).value_or(std::nan("")); };
  bool raw = withRaw;
  while (rows.Step()) {
    m.rows.push_back({value(0), value(1), value(2)});
    if (!raw) continue;
    const std::optional<double> a = rows.OptionalReal(3), b = rows.OptionalReal(4);
    raw = a && b;
    if (raw) m.raw.push_back({*a, *b});
  }
  if (!raw) m.raw.clear();
  CheckReadBack(record, name);
  return record;
}

bool LabFile::SetGeometry(std::int64_t id, const CellGeometry& geometry, const std::vector<MeasurementPoint>& rows) {
  sqlite3* db = connection_->db;
  const std::string& name = connection_->name;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!std::isfinite(rows[i].epsReal) || !std::isfinite(rows[i].epsImag)) {
      throw CommandError("measurement " + std::to_string(id) + ": row " + std::to_string(i + 1) +
                         " holds a value that is not a finite number");
    }
  }
  Transaction transaction(db, name);
  SqliteStatement find(db, name, "SELECT row_count FROM measurements WHERE id = ?1");
  find.Bind(1, id);
  if (!find.Step()) return false;
  if (find.Int(0) != static_cast<std::int64_t>(rows.size())) {
    throw CommandError("measurement " + std::to_string(id) + " has " + std::to_string(find.Int(0)) + " rows, not " +
                       std::to_string(rows.size()));
  }
  find.Reset();
  SqliteStatement(db, name, "UPDATE measurements SET area_m2 = ?2, thickness_m = ?3, c0_f = ?4 WHERE id = ?1")
      .Bind(1, id)
      .Bind(2, geometry.areaM2)
      .Bind(3, geometry.thicknessM)
      .Bind(4, geometry.c0F)
      .Run();
  SqliteStatement update(db, name,
                         "UPDATE rows SET eps_real = ?3, eps_imag = ?4 WHERE measurement_id = ?1 AND position = ?2");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    update.Bind(1, id)
        .Bind(2, static_cast<std::int64_t>(i + 1))
        .Bind(3, rows[i].epsReal)
        .Bind(4, rows[i].epsImag)
        .Run();
  }
  transaction.Commit();
  return true;
}

// Returns the ids in ascending order, or an empty list when no stored measurement has this hash.
std::vector<std::int64_t> LabFile::MeasurementsFromSource(std::string_view sourceHash) const {
  SqliteStatement find(connection_->db, connection_->name,
                       "SELECT id FROM measurements WHERE source_hash = ?1 ORDER BY id");
  find.Bind(1, sourceHash);
  std::vector<std::int64_t> ids;
  while (find.Step()) ids.push_back(find.Int(0));
  return ids;
}

bool LabFile::Remove(std::int64_t id) {
  sqlite3* db = connection_->db;
  const std::string& name = connection_->name;
  Transaction transaction(db, name);
  SqliteStatement find(db, name, "SELECT sample_id FROM measurements WHERE id = ?1");
  find.Bind(1, id);
  // The early return rolls back a transaction that has changed nothing.
  if (!find.Step()) return false;
  const std::int64_t sampleId = find.Int(0);
  find.Reset();
  SqliteStatement(db, name, "DELETE FROM measurements WHERE id = ?1").Bind(1, id).Run();
  // This must follow the first DELETE, since otherwise the measurement itself would still keep its
  // sample. A sample with other measurements stays.
  SqliteStatement(db, name,
                  "DELETE FROM samples WHERE id = ?1 AND NOT EXISTS (SELECT 1 FROM measurements WHERE sample_id = ?1)")
      .Bind(1, sampleId)
      .Run();
  transaction.Commit();
  return true;
}

}  // namespace kvt
