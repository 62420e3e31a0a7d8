// A file written whole or not at all: through a temporary file beside it,
// renamed over it only when every byte is written and closed, so a failing
// write (a full disk) leaves no truncated file and no temporary behind.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace kvt {

// `fill` writes the content into the open file and throws std::runtime_error
// on failure. Throws std::runtime_error naming `file` when it cannot be written.
void WriteWholeFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& fill);
void WriteWholeFile(const std::filesystem::path& file, const std::string& content);

}  // namespace kvt
