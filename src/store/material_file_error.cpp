/*
 * Builds the store's error text once, at construction, and passes file and cause to FileError
 * beside the finished text, so a message can also be put together anew from its parts.
 */
#include "store/material_file_error.h"

#include <utility>

namespace kvt {

namespace {

std::string Describe(const std::filesystem::path& file, int line, const std::string& cause) {
  std::string text = file.string();
  // Lines count from 1, so 0 stands for the whole file and is left out.
  if (line > 0) text += ", line " + std::to_string(line);
  return text + ": " + cause;
}

}  // namespace

MaterialFileError::MaterialFileError(std::filesystem::path file, int line, std::string cause, std::string fileText,
                                     std::error_code code)
    : FileError(Describe(file, line, cause), file, cause, code), line_(line), fileText_(std::move(fileText)) {}

MaterialFileChanged::MaterialFileChanged(std::filesystem::path file, bool writing)
    : MaterialFileError(std::move(file), 0,
                        writing ? "was changed by another program since it was read; nothing was written"
                                : "was changed by another program while it was read; try again") {}

}  // namespace kvt
