// The error of a command-line tool: printed as "kvt: <message>", exit code 1.
#pragma once

#include <stdexcept>

namespace kvt {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kvt
