// The lab file: one SQLite database of whole measurements (every row in
// double precision, the sample, the temperature, where it came from). Each
// call that changes it is one transaction: a reader or another process sees
// the file before or after it, never between.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/command_error.h"
#include "model/measurement.h"

namespace kvt {

// A lab file that cannot be opened, read or written: the message starts with
// the file's name and says what is wrong; nothing was written.
class LabFileError : public CommandError {
 public:
  using CommandError::CommandError;
};

// A measurement as listed: everything but its rows.
struct LabEntry {
  std::int64_t id = 0;
  std::string sample;
  std::optional<double> temperatureK;
  std::int64_t rowCount = 0;
  double fMin = 0.0, fMax = 0.0;  // Hz
  std::string sourceName, sourceHash, importOptions;
  std::string importedAt;                 // UTC, "2026-12-21T17:30:05Z"
  std::string quantity = "permittivity";  // what the table's columns held
  CellGeometry geometry;                  // that turned them into eps', eps''
};

struct LabRecord {
  LabEntry entry;
  Measurement measurement;  // every row, in the order they were imported
};

class LabFile {
 public:
  enum class Access { Read, Write };

  // Read: the file must exist and be a lab file of a schema this program
  // knows (an older one is brought up to date when the file can be written).
  // Write: a missing file is made; an older schema is brought up to date; the
  // file is checked (quick_check) before anything is written.
  // Throws LabFileError for a folder, a missing file (Read), a file that is no
  // SQLite database or a damaged one, another program's database, a schema
  // newer than this program's, and a file that cannot be written (Write).
  static LabFile Open(const std::filesystem::path& path, Access access);

  LabFile(LabFile&&) noexcept;
  LabFile& operator=(LabFile&&) noexcept;
  ~LabFile();

  // Adds the measurements in one transaction (all or none); their ids in order.
  // A measurement needs a sample name and at least one row.
  std::vector<std::int64_t> Add(const std::vector<Measurement>& measurements);
  std::int64_t Add(const Measurement& measurement);

  // Every measurement, by id.
  std::vector<LabEntry> List() const;
  // The same one at a time, without holding them all (a list of thousands).
  // Listed: only the id, sample, temperature, row count, frequency range and
  // source name are read (the other fields are left empty).
  enum class Fields { All, Listed };
  void EachEntry(const std::function<void(const LabEntry&)>& visit, Fields fields = Fields::All) const;
  // Those of one sample (exact name), by temperature; unknown temperatures last, then by id.
  std::vector<LabEntry> MeasurementsOfSample(std::string_view sample) const;
  // One measurement with its rows; nullopt when there is none of that id.
  std::optional<LabRecord> Get(std::int64_t id) const;
  // The ids of the measurements read from a source of this content hash.
  std::vector<std::int64_t> MeasurementsFromSource(std::string_view sourceHash) const;
  // False when there is none of that id. A sample goes with its last measurement.
  bool Remove(std::int64_t id);
  // Gives a measurement another cell geometry and the rows of eps', eps''
  // computed with it (as many as it has, in its order), in one transaction.
  // False when there is none of that id.
  bool SetGeometry(std::int64_t id, const CellGeometry& geometry, const std::vector<MeasurementPoint>& rows);

  const std::filesystem::path& path() const;

  // The schema this program writes (PRAGMA user_version).
  static constexpr int kSchemaVersion = 3;

 private:
  struct Connection;
  explicit LabFile(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace kvt
