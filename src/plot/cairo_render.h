// The figure's bytes drawn by cairo in this process.
#pragma once

#include <string>

#include "plot/figure.h"
#include "plot/figure_file.h"

namespace kvt {

// Throws std::runtime_error when cairo fails.
std::string RenderFigureWithCairo(const Figure& figure, FigureFileType type);

}  // namespace kvt
