/*
 * Sends finished output to standard output or to a file, chosen by the name alone. Figures are
 * rendered to a string first and then take the same path as text.
 */
#include "cli/output_file.h"

#include <ostream>
#include <stdexcept>

#include "files/whole_file.h"
#include "plot/figure_file.h"

namespace kvt {

bool IsStandardStream(const std::filesystem::path& file) { return file == "-"; }

void WriteOutputFile(const std::filesystem::path& file, const std::string& content, std::ostream& standardOutput) {
  if (!IsStandardStream(file)) {
    WriteWholeFile(file, content);
    return;
  }
  standardOutput.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Flushed before the check, because a full disk or closed pipe may show only when the buffer is
  // written out.
  standardOutput.flush();
  if (!standardOutput) throw std::runtime_error("standard output cannot be written");
}

void WriteFigureOutput(const Figure& figure, const std::filesystem::path& file, std::ostream& standardOutput) {
  WriteOutputFile(file, RenderFigure(figure, FigureFileTypeFor(file)), standardOutput);
}

CLI::Validator FigureFileName() {
  return CLI::Validator(
      [](std::string& name) -> std::string {
        // For CLI11 an empty result means the name is accepted.
        if (IsStandardStream(name) || FigureFileTypeOf(name)) return "";
        return "a figure is written as .png, .svg or .pdf (or - for standard output): the name says which";
      },
      "FILE.png|.svg|.pdf|-");
}

}  // namespace kvt
