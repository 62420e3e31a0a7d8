// The one grammar of a decimal number, as the data file and the command line
// write it, with the range of the teaching format's reals: text in, a number out.
#pragma once

#include <string_view>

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

}  // namespace kvt
