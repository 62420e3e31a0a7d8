/*
 * Keeps an exercise's answers hidden by the mere presence of a file: one function supplies its
 * text, one tests for it beside a data file, and one deletes it from the folders listed in a
 * class's answer key.
 */
#include "classroom/exercise_mark.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "classroom/class_check.h"
#include "model/command_error.h"
#include "model/translation.h"

namespace kvt {

std::string ExerciseMarkText() {
  return "Cvičení: průzkum materiálu skrývá bod a hodnoty klávesy K i proložení L,\n"
         "dokud je vyučující neodkryje (kvt class reveal).\n"
         "An exercise: the explore screen hides K's point and values and the fit L\n"
         "until the teacher lifts it (kvt class reveal).\n";
}

bool ExerciseMarked(const std::filesystem::path& dataFile) {
  // With the error code nothing is thrown, and a failure other than "not found" counts as marked.
  std::error_code error;
  const std::filesystem::path folder = dataFile.has_parent_path() ? dataFile.parent_path() : ".";
  // A link counts too: the mark is there, whatever it points at.
  return std::filesystem::symlink_status(folder / kExerciseMarkName, error).type() !=
         std::filesystem::file_type::not_found;
}

int RevealClass(const std::filesystem::path& classFolder) {
  const std::vector<ClassKeyRow> key = ReadClassKey(classFolder / "answer-key.csv");
  int removed = 0;
  for (const ClassKeyRow& k : key) {
    const std::filesystem::path mark = classFolder / k.folder / kExerciseMarkName;
    // A mark already gone is no error, so a reveal stopped halfway can simply be run again; only
    // marks deleted now are counted.
    if (std::remove(mark.c_str()) == 0) {
      ++removed;
    } else if (errno != ENOENT) {
      throw CommandError(Tr("{}: cannot be removed ({})", mark.string(), std::strerror(errno)));
    }
  }
  return removed;
}

}  // namespace kvt
