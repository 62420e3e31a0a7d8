// A data-file error as one clear line for the user, in UTF-8.
#pragma once

#include <string>

#include "store/material_file_error.h"

namespace kvt {

// "KVT.DAT, line 23: "[Sklo]" is not a number", the file's text converted.
std::string DescribeForUser(const MaterialFileError& error);

}  // namespace kvt
