// A number given on the command line.
#pragma once

#include <string>

namespace kvt {

// One decimal number with a point. Throws CommandError naming the option.
double ParseOptionNumber(const std::string& option, const std::string& text);

}  // namespace kvt
