// Reading the numbers of a material's rows.
#pragma once

#include <filesystem>
#include <string_view>

#include "model/decimal_number.h"
#include "store/line_reader.h"

namespace kvt {

// Passes over every character of code 32 or less (blanks, tabs, line ends),
// then takes the run of characters up to the next such character and parses
// it. Returns 0 when the content ends before a run begins. A run that is not
// a valid number throws MaterialFileError naming `source` and the run's line.
double ReadNumber(TextCursor& cursor, const std::filesystem::path& source);

}  // namespace kvt
