// A Figure as a file: PNG (antialiased, two pixels a point), SVG or PDF,
// the type from the name's ending. The same figure gives the same bytes:
// no dates, no counters that depend on what was drawn before.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "plot/figure.h"

namespace kvt {

enum class FigureFileType { Png, Svg, Pdf };

// By the ending (.png, .svg, .pdf, any case); none for another ending.
std::optional<FigureFileType> FigureFileTypeOf(const std::filesystem::path& file);

// The type a figure written to `file` gets: by its ending, PNG for "-"
// (standard output). Throws CommandError for a name of no known type.
FigureFileType FigureFileTypeFor(const std::filesystem::path& file);

// The file's bytes. Throws std::runtime_error when cairo fails. Defined by
// the renderer the program links: cairo in the same process (the tests, the
// figure module itself) or the figure module, loaded on first use so that
// runs without figures start without cairo's libraries.
std::string RenderFigure(const Figure& figure, FigureFileType type);

// Writes the figure whole or not at all, its type by the name. Throws
// CommandError for a name of no known type and std::runtime_error naming the
// file when it cannot be written.
void WriteFigureFile(const Figure& figure, const std::filesystem::path& file);

}  // namespace kvt
