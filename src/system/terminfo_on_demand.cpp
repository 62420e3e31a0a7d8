// The terminfo functions the terminal back end uses, each forwarded to the
// library loaded on first use (on_demand_library.h).
#include <cstdarg>
#include <cstring>

#include "system/on_demand_library.h"

// Last: this header defines macros with common names.
#include <term.h>

namespace {

kvt::OnDemandLibrary& Terminfo() {
  static kvt::OnDemandLibrary library(KVT_TINFO_SONAME, "the terminfo library");
  return library;
}

// How many parameters a capability string takes: the highest %p1..%p9 it names.
int ParameterCount(const char* capability) {
  int count = 0;
  for (const char* p = std::strstr(capability, "%p"); p != nullptr; p = std::strstr(p + 2, "%p")) {
    if (p[2] >= '1' && p[2] <= '9' && p[2] - '0' > count) count = p[2] - '0';
  }
  return count;
}

}  // namespace

#define KVT_REAL(name) static auto* const real = Terminfo().Get<decltype(name)>(#name)

extern "C" {

int setupterm(const char* term, int fd, int* error) {
  KVT_REAL(setupterm);
  return real(term, fd, error);
}
TERMINAL* set_curterm(TERMINAL* terminal) {
  KVT_REAL(set_curterm);
  return real(terminal);
}
int del_curterm(TERMINAL* terminal) {
  KVT_REAL(del_curterm);
  return real(terminal);
}
char* tigetstr(const char* name) {
  KVT_REAL(tigetstr);
  return real(name);
}
int tigetnum(const char* name) {
  KVT_REAL(tigetnum);
  return real(name);
}
int tigetflag(const char* name) {
  KVT_REAL(tigetflag);
  return real(name);
}
// The capability's own parameters (ints, as for tiparm) are read and passed
// on; a variadic function may be given more than it reads.
char* tiparm(const char* capability, ...) {
  KVT_REAL(tiparm);
  int p[9] = {};
  va_list list;
  va_start(list, capability);
  for (int i = 0, n = ParameterCount(capability); i < n; ++i) p[i] = va_arg(list, int);
  va_end(list);
  return real(capability, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
}

}  // extern "C"
