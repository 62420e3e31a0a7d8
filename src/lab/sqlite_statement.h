// Thin owners of an SQLite connection and its prepared statements; every
// failure becomes a LabFileError naming the file.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lab/lab_file.h"

namespace kvt {

// The words for an SQLite result code, with the file's name first;
// `systemError` (sqlite3_system_errno) tells what an input or output error
// was: a full disk is said to be one, also when reading needed room (the
// log's index beside the file).
[[noreturn]] void ThrowSqliteError(const std::string& file, int code, std::string_view doing, int systemError = 0);

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const std::string& file, std::string_view sql);
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, const std::optional<double>& value);

  // True while there is a row to read; false when done.
  bool Step();
  // Step() expecting no row (an INSERT, a DELETE).
  void Run();
  void Reset();

  std::int64_t Int(int column) const;
  double Real(int column) const;
  std::optional<double> OptionalReal(int column) const;
  std::string Text(int column) const;
  // The same into `out`, reusing its storage (a row read after row).
  void TextInto(int column, std::string& out) const;

 private:
  sqlite3* db_;
  const std::string& file_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace kvt
