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

// 3: what the table's columns held (an impedance, a capacitance ...), the
// values as read beside each row, and the cell's geometry that turned them
// into eps', eps'', so that a wrong geometry can be mended later. Rows of a
// permittivity keep no values as read: they are the rows.
constexpr std::string_view kSchema3 = R"sql(
ALTER TABLE measurements ADD COLUMN quantity TEXT NOT NULL DEFAULT 'permittivity';
ALTER TABLE measurements ADD COLUMN area_m2 REAL;
ALTER TABLE measurements ADD COLUMN thickness_m REAL;
ALTER TABLE measurements ADD COLUMN c0_f REAL;
ALTER TABLE rows ADD COLUMN raw_1 REAL;
ALTER TABLE rows ADD COLUMN raw_2 REAL;
)sql";

constexpr std::array<std::string_view, 3> kMigrations = {kSchema1, kSchema2, kSchema3};
static_assert(kMigrations.size() == LabFile::kSchemaVersion);

}  // namespace

std::span<const std::string_view> LabMigrations() { return kMigrations; }

}  // namespace kvt
