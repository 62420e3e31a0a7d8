/*
 * Settles a figure's file type from its name, then passes the rendered bytes on to be written.
 */
#include "plot/figure_file.h"

#include <algorithm>
#include <cctype>

#include "files/whole_file.h"
#include "model/command_error.h"

namespace kvt {

std::optional<FigureFileType> FigureFileTypeOf(const std::filesystem::path& file) {
  std::string ending = file.extension().string();
  // Bytes above 127 may be negative as char, which std::tolower must not be given; hence the
  // unsigned char.
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == ".png") return FigureFileType::Png;
  if (ending == ".svg") return FigureFileType::Svg;
  if (ending == ".pdf") return FigureFileType::Pdf;
  return std::nullopt;
}

FigureFileType FigureFileTypeFor(const std::filesystem::path& file) {
  // "-" has no ending, so without this test it would reach the throw.
  if (file == "-") return FigureFileType::Png;
  if (const auto type = FigureFileTypeOf(file)) return *type;
  throw CommandError(file.string() + ": a figure is written as .png, .svg or .pdf; the name says which");
}

void WriteFigureFile(const Figure& figure, const std::filesystem::path& file) {
  // The type comes first, so a wrong ending throws before anything is drawn or written.
  const FigureFileType type = FigureFileTypeFor(file);
  WriteWholeFile(file, RenderFigure(figure, type));
}

}  // namespace kvt
