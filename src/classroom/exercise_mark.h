// The mark of an exercise: a file that kvt generate --class puts beside each
// student's KVT.DAT, in plain sight, so that it goes along when a student
// copies the folder's files (a hidden one stays behind in a file manager).
// While it lies there the explore screen keeps the answers (K's point and
// values, the least-squares fit) to itself; the teacher lifts it with
// kvt class reveal.
#pragma once

#include <filesystem>
#include <string>

namespace kvt {

inline constexpr const char* kExerciseMarkName = "CVICENI.TXT";

// What the mark file says to whoever opens it.
std::string ExerciseMarkText();

// Whether the data file lies in a folder with the mark.
bool ExerciseMarked(const std::filesystem::path& dataFile);

// Removes the marks of the class in `classFolder` (the folders its
// answer-key.csv names); returns how many there were. Throws CommandError
// for a folder without a key or a mark that cannot be removed.
int RevealClass(const std::filesystem::path& classFolder);

}  // namespace kvt
