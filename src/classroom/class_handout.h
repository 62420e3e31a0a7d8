// What a class hands out beside the exercises: the readings template the
// students fill in and hand back (odecty.csv, the columns kvt check reads)
// and a short Czech guide for them (README.txt).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classroom/class_exercises.h"

namespace kvt {

inline constexpr const char* kReadingsTemplateName = "odecty.csv";
inline constexpr const char* kStudentGuideName = "README.txt";

// Semicolons, as a Czech spreadsheet opens them: the header
// folder;eps_real;eps_imag;tau;alpha;beta (a series class: ;ea;temperature_k)
// and one line per student with the folder (and the key's temperature) filled.
std::string ReadingsTemplate(const std::vector<StudentExercise>& students);

// The guide; `folder` names the student's own folder ("" for the class's copy).
std::string StudentGuide(const std::vector<StudentExercise>& students, const std::string& folder);

}  // namespace kvt
