// Adding a material to a data file for a command-line tool, through the
// store's own append, so the rows are in the file's format.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

}  // namespace kvt
