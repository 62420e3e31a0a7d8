// A Figure as plain bytes, for the figure module: the program and the module
// may each carry their own C++ runtime, so no C++ object crosses between them.
#pragma once

#include <string>
#include <string_view>

#include "plot/figure.h"

namespace kvt {

std::string EncodeFigure(const Figure& figure);
// Throws std::runtime_error when the bytes are not a whole figure.
Figure DecodeFigure(std::string_view bytes);

}  // namespace kvt
