/*
 * Reads a process number strictly from text and asks the FileSystem whether that process still
 * runs.
 */
#include "files/stale_entry.h"

#include <unistd.h>

#include <charconv>

namespace kvt {

bool LeftByEndedProcess(FileSystem& files, std::string_view digits) {
  long process = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), process);
  // from_chars stops at the first other character, so "12x" is refused by `end`.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || process <= 0) return false;
  return process != static_cast<long>(::getpid()) && !files.processExists(process);
}

}  // namespace kvt
