// A system library loaded by the first call that needs it, not by every
// start: the program calls the library's own functions (declared by its
// header), and the definitions of those here look each one up once in the
// library, opened by its versioned name. Runs that never use the lab file or
// the terminal start without SQLite or terminfo.
#pragma once

#include <string>

namespace kvt {

class OnDemandLibrary {
 public:
  // `soname`: the library's versioned file name ("libsqlite3.so.0");
  // `what`: how a message names it ("the SQLite library").
  OnDemandLibrary(const char* soname, const char* what) : soname_(soname), what_(what) {}

  // The address of the function `name`, loading the library on first use.
  // Throws std::runtime_error naming the library when it cannot be loaded or
  // lacks the function.
  void* Symbol(const char* name);
  // Whether the library is loaded or could be: false after a failed load.
  bool Available();

  template <typename Function>
  Function* Get(const char* name) {
    return reinterpret_cast<Function*>(Symbol(name));
  }

 private:
  void* Handle();

  const char* soname_;
  const char* what_;
  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace kvt
