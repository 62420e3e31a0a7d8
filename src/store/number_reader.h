// Reading the numbers of a material's rows.
#pragma once

#include <filesystem>
#include <string_view>

#include "store/line_reader.h"

namespace kvt {

enum class NumberStatus { Valid, NotANumber, OutOfRange };

struct ParsedNumber {
  NumberStatus status = NumberStatus::NotANumber;
  double value = 0.0;
};

// One complete decimal number and nothing else:
//   [+|-] digits [. digits] [(E|e) [+|-] digits]
// Valid when its magnitude is at most RealMax (a magnitude below RealMin
// gives 0); OutOfRange when it is larger; NotANumber for any other text.
// Independent of the C locale.
ParsedNumber ParseDecimalNumber(std::string_view text);

// Passes over every character of code 32 or less (blanks, tabs, line ends),
// then takes the run of characters up to the next such character and parses
// it. Returns 0 when the content ends before a run begins. A run that is not
// a valid number throws MaterialFileError naming `source` and the run's line.
double ReadNumber(TextCursor& cursor, const std::filesystem::path& source);

}  // namespace kvt
