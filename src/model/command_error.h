// The error of a command-line tool: printed as "kvt: <message>", exit code 1.
#pragma once

#include <stdexcept>
#include <string>

#include "model/quoted_text.h"

namespace kvt {

// The message may quote anything the user or a file gave (a name, an option's
// value): its control bytes are escaped (EscapeForMessage), so that none can
// act on the terminal it is printed on.
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message) : std::runtime_error(EscapeForMessage(message)) {}
};

}  // namespace kvt
