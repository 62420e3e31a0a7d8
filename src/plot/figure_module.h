// The figures as a module of their own (kvt-figures.so): cairo, fontconfig,
// freetype and pixman are loaded only by the runs that write a figure. Plain
// C functions: the figure crosses as the bytes of EncodeFigure.
#pragma once

#include <cstddef>

extern "C" {

// The file of the figure encoded in `figure` (figureLength bytes) as `type`
// (0 PNG, 1 SVG, 2 PDF): bytes that kvt_figure_free releases, their number in
// *length; nullptr when it could not be made, with why in `error` (a C
// string of at most errorSize bytes).
using KvtFigureRenderFunction = char*(const char* figure, std::size_t figureLength, int type, std::size_t* length,
                                      char* error, std::size_t errorSize);
using KvtFigureFreeFunction = void(char* bytes);
// Raise it whenever an entry point or the encoding changes.
using KvtFigureInterfaceVersionFunction = int();
}

inline constexpr int kKvtFigureInterfaceVersion = 1;

inline constexpr const char* kFigureModuleFile = "kvt-figures.so";
