// One measurement of a lab file for a command (fit, explore): every row at
// full precision.
#pragma once

#include <cstdint>
#include <filesystem>

#include "lab/lab_file.h"

namespace kvt {

// The lab file kvt uses unless --lab names another.
inline const std::filesystem::path kDefaultLabFile = "kvt-lab.sqlite";

// Throws LabFileError for a lab file that cannot be read, CommandError
// "FILE: no measurement ID (kvt lab list shows them)" for a missing one.
LabRecord LoadLabMeasurement(const std::filesystem::path& labFile, std::int64_t id);

// "measurement 7 (PPG, 253.15 K)" or "measurement 7 (PPG)".
std::string DescribeLabMeasurement(const LabEntry& entry);

}  // namespace kvt
