/*
 * Runs SQL text through a prepared statement and turns failed preparation or stepping into a
 * LabFileError. A statement is prepared in the constructor, gets its parameters through Bind, is
 * moved by Step or Run, and its columns are read while Step has just returned true. Reset readies
 * it for another round. ThrowSqliteError chooses the message for the constructor and Step.
 */
#include "lab/sqlite_statement.h"

#include <cerrno>
#include <cstring>

#include "model/translation.h"

namespace kvt {

void ThrowSqliteError(const std::string& file, int code, std::string_view doing, int systemError) {
  const bool full = systemError == ENOSPC || systemError == EDQUOT;
  // Extended codes keep their primary code in the low byte, so 778 (0x30A) masks to 10,
  // SQLITE_IOERR. Replacing the code before the switch sends a full disk or quota to the
  // SQLITE_FULL message.
  if (full && ((code & 0xFF) == SQLITE_IOERR || (code & 0xFF) == SQLITE_CANTOPEN)) code = SQLITE_FULL;
  const std::string cause =
      (code & 0xFF) == SQLITE_IOERR && systemError != 0 ? std::strerror(systemError) : sqlite3_errstr(code);
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
      throw LabFileError(
          Tr("{}: is not a kvt lab file (no SQLite database, or a damaged one); nothing was written", file));
    case SQLITE_CORRUPT: throw LabFileError(Tr("{}: the lab file is damaged ({}); nothing was written", file, doing));
    case SQLITE_READONLY: throw LabFileError(Tr("{}: cannot be written (read-only); nothing was written", file));
    case SQLITE_FULL: throw LabFileError(Tr("{}: the disk is full; nothing was written", file));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw LabFileError(
          Tr("{}: another program has held the lab file locked for too long; nothing was written", file));
    case SQLITE_CANTOPEN: throw LabFileError(Tr("{}: cannot be opened; nothing was written", file));
    case SQLITE_IOERR:
    case SQLITE_PERM:
      // The caller's wording selects the message: Step's "reading the lab file" matches here,
      // "writing the lab file" falls through to the next throw.
      if (doing.starts_with("read")) {
        throw LabFileError(Tr("{}: cannot be read ({}); nothing was written", file, cause));
      }
      throw LabFileError(Tr("{}: cannot be written ({}); nothing was written", file, cause));
    default: break;
  }
  throw LabFileError(Tr("{}: {} failed ({}); nothing was written", file, doing, sqlite3_errstr(code)));
}

// Only a reference to `file` is kept, so that string must outlive the statement.
SqliteStatement::SqliteStatement(sqlite3* db, const std::string& file, std::string_view sql) : db_(db), file_(file) {
  const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (code != SQLITE_OK) {
    ThrowSqliteError(file_, sqlite3_extended_errcode(db), "reading the lab file", sqlite3_system_errno(db));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  sqlite3_bind_double(statement_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the view need not outlive this call.
  sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::optional<double>& value) {
  if (value) return Bind(index, *value);
  sqlite3_bind_null(statement_, index);
  return *this;
}

bool SqliteStatement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // Both codes are taken before sqlite3_reset, which can itself change the connection's error
  // state.
  const int error = sqlite3_extended_errcode(db_), systemError = sqlite3_system_errno(db_);
  sqlite3_reset(statement_);
  ThrowSqliteError(file_, error, sqlite3_stmt_readonly(statement_) ? "reading the lab file" : "writing the lab file",
                   systemError);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
  // Unlike Reset(), this keeps the bindings, so the next Run needs only the changed values bound.
  sqlite3_reset(statement_);
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(statement_, column); }

std::optional<double> SqliteStatement::OptionalReal(int column) const {
  // Checked first because sqlite3_column_double gives 0.0 for NULL, which would pass for a stored
  // zero.
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
  return Real(column);
}

std::string SqliteStatement::Text(int column) const {
  std::string out;
  TextInto(column, out);
  return out;
}

void SqliteStatement::TextInto(int column, std::string& out) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (text == nullptr) {
    out.clear();
  } else {
    // The length is asked after sqlite3_column_text, which may convert the value to UTF-8 and so
    // change its size.
    out.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }
}

}  // namespace kvt
