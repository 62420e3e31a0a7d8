// Where a command's output goes: "-" is standard output, any other name a
// file written whole or not at all. A file really called "-" is "./-".
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "plot/figure.h"

namespace kvt {

bool IsStandardStream(const std::filesystem::path& file);

// Throws std::runtime_error naming the file (or standard output) when it
// cannot be written.
void WriteOutputFile(const std::filesystem::path& file, const std::string& content, std::ostream& standardOutput);

// The figure as its name says (.png, .svg, .pdf; PNG for "-"). Throws
// CommandError for another ending.
void WriteFigureOutput(const Figure& figure, const std::filesystem::path& file, std::ostream& standardOutput);

// An option's check: "-" or a name ending in .png, .svg or .pdf.
CLI::Validator FigureFileName();

}  // namespace kvt
