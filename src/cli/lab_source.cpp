/*
 * Fetches one record by id from a lab file opened for reading, with an error for an unknown id,
 * and builds the short text that names a measurement.
 */
#include "cli/lab_source.h"

#include <cstdio>

#include "model/number_text.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

LabRecord LoadLabMeasurement(const std::filesystem::path& labFile, std::int64_t id) {
  const LabFile lab = LabFile::Open(labFile, LabFile::Access::Read);
  std::optional<LabRecord> record = lab.Get(id);
  if (!record) {
    throw CommandError(Tr("{}: no measurement {} (kvt lab list shows them)", EscapeForMessage(labFile.string()), id));
  }
  return std::move(*record);
}

std::string DescribeLabMeasurement(const LabEntry& entry) {
  std::string text = "measurement " + std::to_string(entry.id) + " (" + EscapeForMessage(entry.sample);
  // Without a temperature the brackets hold the sample alone.
  if (entry.temperatureK) {
    text += ", " + SignificantNumber(*entry.temperatureK, 6) + " K";
  }
  return text + ")";
}

}  // namespace kvt
