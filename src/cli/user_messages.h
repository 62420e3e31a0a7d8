// Turning errors into one clear line for the user, in UTF-8.
#pragma once

#include <stdexcept>
#include <string>

#include "store/material_file_error.h"

namespace kvt {

// "KVT.DAT, line 23: "[Sklo]" is not a number", the file's text converted.
std::string DescribeForUser(const MaterialFileError& error);

// An error of a command-line tool: printed as "kvt: <message>", exit code 1.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kvt
