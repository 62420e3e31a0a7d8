// The SQLite functions the lab file uses, each forwarded to the library
// loaded on first use (on_demand_library.h).
#include <sqlite3.h>

#include "system/on_demand_library.h"

namespace {

// A local static is built on first use, so forwarders work even when called during another file's
// static initialisation. Building it loads nothing yet.
kvt::OnDemandLibrary& Sqlite() {
  static kvt::OnDemandLibrary library(KVT_SQLITE_SONAME, "the SQLite library");
  return library;
}

}  // namespace

// The function `name` of the library, looked up once.
#define KVT_REAL(name) static auto* const real = Sqlite().Get<decltype(name)>(#name)

extern "C" {

// The definition bears the library's own name with C linkage, so the program's calls land here.
// The lookup goes through the library's handle and so finds the real function, not this one. Its
// address stays in a static for later calls. When the load fails, std::runtime_error leaves from
// here instead of an SQLite code; the static is then still unset, and the next call throws again.
int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
  KVT_REAL(sqlite3_open_v2);
  return real(file, db, flags, vfs);
}
// Closing needs no library when none could be loaded: nothing was opened.
int sqlite3_close(sqlite3* db) {
  // Covers a failed load only: a library that loads but lacks the function still throws in the
  // lookup below.
  if (!Sqlite().Available()) return SQLITE_OK;
  KVT_REAL(sqlite3_close);
  return real(db);
}
int sqlite3_close_v2(sqlite3* db) {
  if (!Sqlite().Available()) return SQLITE_OK;
  KVT_REAL(sqlite3_close_v2);
  return real(db);
}
// Clean-up after a failed load can call this without meeting an exception.
int sqlite3_finalize(sqlite3_stmt* statement) {
  if (!Sqlite().Available()) return SQLITE_OK;
  KVT_REAL(sqlite3_finalize);
  return real(statement);
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** error) {
  KVT_REAL(sqlite3_exec);
  return real(db, sql, callback, argument, error);
}
int sqlite3_extended_errcode(sqlite3* db) {
  KVT_REAL(sqlite3_extended_errcode);
  return real(db);
}
int sqlite3_system_errno(sqlite3* db) {
  KVT_REAL(sqlite3_system_errno);
  return real(db);
}
// Takes no connection but still needs the library, so it cannot describe a failed load: it would
// throw as well.
const char* sqlite3_errstr(int code) {
  KVT_REAL(sqlite3_errstr);
  return real(code);
}
int sqlite3_extended_result_codes(sqlite3* db, int on) {
  KVT_REAL(sqlite3_extended_result_codes);
  return real(db, on);
}
int sqlite3_busy_timeout(sqlite3* db, int milliseconds) {
  KVT_REAL(sqlite3_busy_timeout);
  return real(db, milliseconds);
}
int sqlite3_db_readonly(sqlite3* db, const char* name) {
  KVT_REAL(sqlite3_db_readonly);
  return real(db, name);
}
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) {
  KVT_REAL(sqlite3_last_insert_rowid);
  return real(db);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement, const char** tail) {
  KVT_REAL(sqlite3_prepare_v2);
  return real(db, sql, bytes, statement, tail);
}
int sqlite3_step(sqlite3_stmt* statement) {
  KVT_REAL(sqlite3_step);
  return real(statement);
}
// Leaves the bound values in place; sqlite3_clear_bindings sets them to NULL.
int sqlite3_reset(sqlite3_stmt* statement) {
  KVT_REAL(sqlite3_reset);
  return real(statement);
}
int sqlite3_clear_bindings(sqlite3_stmt* statement) {
  KVT_REAL(sqlite3_clear_bindings);
  return real(statement);
}
int sqlite3_stmt_readonly(sqlite3_stmt* statement) {
  KVT_REAL(sqlite3_stmt_readonly);
  return real(statement);
}
// Parameter indexes count from 1, while the column numbers of the sqlite3_column functions count
// from 0.
int sqlite3_bind_int64(sqlite3_stmt* statement, int index, sqlite3_int64 value) {
  KVT_REAL(sqlite3_bind_int64);
  return real(statement, index, value);
}
int sqlite3_bind_double(sqlite3_stmt* statement, int index, double value) {
  KVT_REAL(sqlite3_bind_double);
  return real(statement, index, value);
}
// The destructor is handed on unchanged; it tells SQLite whether to copy the text or rely on the
// caller keeping it alive.
int sqlite3_bind_text(sqlite3_stmt* statement, int index, const char* text, int bytes, void (*destructor)(void*)) {
  KVT_REAL(sqlite3_bind_text);
  return real(statement, index, text, bytes, destructor);
}
int sqlite3_bind_null(sqlite3_stmt* statement, int index) {
  KVT_REAL(sqlite3_bind_null);
  return real(statement, index);
}
int sqlite3_column_type(sqlite3_stmt* statement, int column) {
  KVT_REAL(sqlite3_column_type);
  return real(statement, column);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* statement, int column) {
  KVT_REAL(sqlite3_column_int64);
  return real(statement, column);
}
double sqlite3_column_double(sqlite3_stmt* statement, int column) {
  KVT_REAL(sqlite3_column_double);
  return real(statement, column);
}
// The text belongs to the statement and is gone after the next step, reset or finalize, so copy it
// before then.
const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column) {
  KVT_REAL(sqlite3_column_text);
  return real(statement, column);
}
// Ask after sqlite3_column_text, so that the count fits the text that call returned.
int sqlite3_column_bytes(sqlite3_stmt* statement, int column) {
  KVT_REAL(sqlite3_column_bytes);
  return real(statement, column);
}

}  // extern "C"
