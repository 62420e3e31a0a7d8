/*
 * Opens a table from a file, or from standard input for "-", and wraps a reader's callback so that
 * input beyond a limit is stopped. Failures are thrown as CommandError, led by the name as shown
 * to the user.
 */
#include "cli/table_file.h"

#include <iostream>
#include <memory>
#include <system_error>

#include "model/command_error.h"
#include "model/quoted_text.h"

namespace kvt {

TableFile OpenTableFile(const std::filesystem::path& path) {
  TableFile file;
  if (path == "-") {
    file.shown = kStandardInputName;
    file.stream = &std::cin;
    return file;
  }
  file.shown = EscapeForMessage(path.string());
  std::error_code error;
  // Tested before opening, since on Linux a folder can be opened as a stream and fails only when
  // read.
  if (std::filesystem::is_directory(path, error)) throw CommandError(file.shown + ": is a folder, not a table");
  file.opened.open(path, std::ios::binary);
  if (!file.opened) throw CommandError(file.shown + ": cannot be read");
  file.stream = &file.opened;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  file.size = error ? 0 : size;
  return file;
}

std::function<void(std::string_view)> LimitedTo(std::uintmax_t limit, const std::string& shown,
                                                std::function<void(std::string_view)> next) {
  // Shared because a std::function can be copied, and all copies must add to one total.
  auto total = std::make_shared<std::uintmax_t>(0);
  return [limit, shown, next = std::move(next), total](std::string_view piece) {
    *total += piece.size();
    // Exactly the limit still passes; the piece that crosses it is not handed on.
    if (*total > limit) {
      throw CommandError(shown + ": larger than " + std::to_string(limit >> 20) + " MB; this is no measurement table");
    }
    if (next) next(piece);
  };
}

}  // namespace kvt
