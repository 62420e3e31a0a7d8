// Opening a measurement table named on the command line: "-" is standard
// input (a file called "-" is "./-"); a folder, a missing file and one beyond
// a size that no table reaches are refused by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace kvt {

struct TableFile {
  std::ifstream opened;
  std::istream* stream = nullptr;  // `opened`, or standard input
  std::string shown;               // the path as messages show it ("standard input" for "-")
  std::uintmax_t size = 0;         // bytes, for a progress line; 0 when unknown
  std::istream& in() { return *stream; }
};

inline constexpr const char* kStandardInputName = "standard input";

// Throws CommandError "NAME: is a folder, not a table" or "NAME: cannot be read".
TableFile OpenTableFile(const std::filesystem::path& path);

// An observer for TableLineReader that refuses a file growing beyond `limit`
// bytes (a device, a disk image), then passes each piece on to `next`.
std::function<void(std::string_view)> LimitedTo(std::uintmax_t limit, const std::string& shown,
                                                std::function<void(std::string_view)> next = {});

}  // namespace kvt
