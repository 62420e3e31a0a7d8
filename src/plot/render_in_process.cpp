// RenderFigure with cairo in this process: for the tests and the figure module.
#include "plot/cairo_render.h"
#include "plot/figure_file.h"

namespace kvt {

std::string RenderFigure(const Figure& figure, FigureFileType type) { return RenderFigureWithCairo(figure, type); }

}  // namespace kvt
