// The errors of a command-line tool, printed as "kvt: <message>": exit code 1
// for what the data or the files say, 2 for a wrong or contradictory option.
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

// A wrong or contradictory option, a key script that cannot be read, a
// snapshot folder that cannot be written: exit code 2. Escaped alike.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(EscapeForMessage(message)) {}
};

}  // namespace kvt
