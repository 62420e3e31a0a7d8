#include "lab/lab_schema.h"

#include <array>

#include "lab/lab_file.h"

namespace kvt {

namespace {

// Ids are never reused (AUTOINCREMENT): a script that removed measurement 7
// never finds another 7. Rows are kept in import order by `position`.
constexpr std::string_view kSchema1 = R"sql(
CREATE TABLE samples (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE
);
CREATE TABLE measurements (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  sample_id INTEGER NOT NULL REFERENCES samples(id) ON DELETE RESTRICT,
  temperature_k REAL,
  source_name TEXT NOT NULL,
  source_hash TEXT NOT NULL,
  import_options TEXT NOT NULL,
  imported_at TEXT NOT NULL,
  row_count INTEGER NOT NULL,
  f_min REAL NOT NULL,
  f_max REAL NOT NULL
);
CREATE INDEX measurements_of_sample ON measurements(sample_id, temperature_k);
CREATE TABLE rows (
  measurement_id INTEGER NOT NULL REFERENCES measurements(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  f REAL NOT NULL,
  eps_real REAL NOT NULL,
  eps_imag REAL NOT NULL,
  PRIMARY KEY (measurement_id, position)
) WITHOUT ROWID;
)sql";

// 2: measurements found by their source's content, to tell a file imported before.
constexpr std::string_view kSchema2 = R"sql(
CREATE INDEX measurements_by_source ON measurements(source_hash);
)sql";

constexpr std::array<std::string_view, 2> kMigrations = {kSchema1, kSchema2};
static_assert(kMigrations.size() == LabFile::kSchemaVersion);

}  // namespace

std::span<const std::string_view> LabMigrations() { return kMigrations; }

}  // namespace kvt
