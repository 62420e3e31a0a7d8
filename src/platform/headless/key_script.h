// The key script of the headless back end: white-space separated tokens,
// '#' comments, key names, "typed strings", snap NAME, and { ... } for keys
// typed ahead all at once.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/quoted_text.h"
#include "platform/backend.h"

namespace kvt {

struct ScriptKey {
  KeyStroke key;
};
struct ScriptSnap {
  std::string name;
};
struct ScriptTypeAhead {
  std::vector<KeyStroke> keys;
};
// A typed string, one character key per byte (code page 852), kept as the
// string itself so that a long one costs a byte a character.
struct ScriptTyped {
  std::string characters;
};
using ScriptItem = std::variant<ScriptKey, ScriptSnap, ScriptTypeAhead, ScriptTyped>;

class KeyScriptError : public std::runtime_error {
 public:
  KeyScriptError(int line, const std::string& message)
      : std::runtime_error("key script, line " + std::to_string(line) + ": " + EscapeForMessage(message)),
        line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Parses a whole script; throws KeyScriptError naming the token and its line.
std::vector<ScriptItem> ParseKeyScript(std::string_view text);

// A snapshot name becomes a file name: letters, digits, '-', '_' and '.', not
// starting with '.', so a script cannot write outside its folder.
bool IsValidSnapName(std::string_view name);

}  // namespace kvt
