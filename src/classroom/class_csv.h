// The two CSV files of a class, read from their bytes: the answer key that
// kvt generate --class writes and the readings the students hand in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/reading_evaluation.h"

namespace kvt {

struct ClassKeyRow {
  std::string folder, name;  // name in UTF-8
  double tau = 0.0;          // the true tau (point_tau)
  double pointEpsReal = 0.0, pointEpsImag = 0.0;
  std::optional<double> reachableAlpha, reachableBeta;
  std::optional<double> activationEnergy;  // kJ/mol, of a class of temperature series
  std::optional<double> temperature;       // K, the material of the main columns in a series class
};

struct StudentReadingRow {
  int line = 0;
  std::string folder;
  Reading reading;
  std::optional<double> alpha, beta;       // what the student computed, when given
  std::optional<double> activationEnergy;  // kJ/mol, the "ea" column, when given
  std::optional<double> temperature;       // K, the "temperature_k" column, when given
  // Why the reading cannot be checked (a blank or unreadable cell, too many
  // fields), naming the cell; empty for a whole reading.
  std::string incomplete;
};

// Comma-separated fields of one line; fields in double quotes may hold commas
// and doubled quotes.
std::vector<std::string> SplitCsvLine(const std::string& line, char separator = ',');

// The key's rows (header as kvt generate --class writes it). `source` names
// the file in messages and is shown as given. Throws CommandError, one line
// starting with `source` (and the line to blame), the file's text escaped,
// for text that is no table (UTF-16, control bytes), a missing or doubled
// column, a non-number, a folder that is no student's folder, a student named
// twice and a key without students. Lines end at LF, CR LF or a lone CR; a
// UTF-8 byte-order mark is passed over.
std::vector<ClassKeyRow> ParseClassKey(std::string_view bytes, std::string_view source);

// The key's columns ea_kj_per_mol and temperature_k are optional (a class of
// temperature series).

// The readings: header folder,eps_real,eps_imag,tau[,alpha,beta][,ea]
// [,temperature_k] in any order; separated by commas, semicolons or tabs,
// found as the import finds them, and with decimal commas where the separator
// is no comma (as Czech spreadsheets write them); a folder written as 1 means
// 01. Every line below the header gives a row, in the file's order: a blank or
// unreadable cell, or more fields than the header names, makes the row
// incomplete (the reason names the line and the cell) instead of stopping the
// rest. Which folders belong to the class is the check's to say. Throws
// CommandError as ParseClassKey does for a file that is no table or lacks a
// column.
std::vector<StudentReadingRow> ParseStudentReadings(std::string_view bytes, std::string_view source);

}  // namespace kvt
