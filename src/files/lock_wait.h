// How long any command waits for another process's write to the same file
// (the data file, the lab file) or folder (a class) before it says the file
// is in use and writes nothing.
#pragma once

namespace kvt {

// One wait for all of them: every write of this program holds its lock well
// under a second, except the longest it makes (a lab import of a million
// rows, about 2 s; a class of 99 students, about 1 s). Ten seconds cover
// those with room for a slow disk, and are short enough that a person is
// told soon when another program keeps the file.
inline constexpr int kLockWaitMs = 10000;

}  // namespace kvt
