// Loading one material of a data file for a command-line tool.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/material.h"

namespace kvt {

struct LoadedMaterial {
  int number = 0;
  std::string name;  // code page 852
  MaterialPoints points;
};

// The material given by its number (1-based) or its exact name (UTF-8),
// read again when another program rewrote the file between the reads.
// Throws CommandError for a missing file or material, MaterialFileError for a
// file that cannot be read.
LoadedMaterial LoadMaterialFor(const std::filesystem::path& dataFile, const std::string& which);

}  // namespace kvt
