// Adding a material to a data file for a command-line tool, through the
// store's own append, so the rows are in the file's format.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/material.h"

namespace kvt {

// The name as the file will hold it (code page 852). Throws CommandError for
// a name longer than 20 characters, holding "]" or a character outside the
// program's character set.
std::string MaterialNameFromUtf8(std::string_view utf8);

// Appends the material (creating an empty file first when there is none) and
// returns its number. Throws CommandError when the file holds 20 materials
// already; nothing is written then.
int AddMaterialToFile(const std::filesystem::path& dataFile, const std::string& name, const MaterialPoints& points);

// Appends several materials under one lock and returns their numbers;
// refuses (CommandError, nothing written) when the file has no room for all.
struct NamedPoints {
  std::string name;  // code page 852
  MaterialPoints points;
};
std::vector<int> AddMaterialsToFile(const std::filesystem::path& dataFile, const std::vector<NamedPoints>& materials);

}  // namespace kvt
