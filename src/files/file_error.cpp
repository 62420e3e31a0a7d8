/*
 * Joins path and cause into the message text and keeps both, with the code, for separate queries.
 */
#include "files/file_error.h"

#include <utility>

namespace kvt {

// Copied, not moved: the message argument reads both in the same call.
FileError::FileError(std::filesystem::path file, std::string cause, std::error_code code)
    : FileError(file.string() + ": " + cause, file, cause, code) {}

FileError::FileError(std::string what, std::filesystem::path file, std::string cause, std::error_code code)
    : std::runtime_error(what), file_(std::move(file)), cause_(std::move(cause)), code_(code) {}

}  // namespace kvt
