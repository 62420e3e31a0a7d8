// Feeds arbitrary text to the headless key-script parser: it returns items or
// throws KeyScriptError naming the line that holds the fault; the snapshot names it
// returns are safe file names and the keys it returns are keys the program knows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "model/quoted_text.h"
#include "platform/headless/key_script.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Line `number` (from 1) of the text, without its line end.
std::string_view LineOf(std::string_view text, int number) {
  std::size_t start = 0;
  for (int n = 1; n < number; ++n) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// What the named line must hold for each kind of error: the token quoted in
// the message, or the character or word the error is about. A token with a
// NUL byte shows in what() only up to it.
void CheckLineHoldsCause(std::string_view message, std::string_view line) {
  const auto quoted = [&](std::string_view kind) {
    std::string_view rest = message.substr(kind.size());
    // A long token is quoted in part: "its start" (and N bytes more).
    if (const std::size_t more = rest.rfind("\" (and ");
        more != std::string_view::npos && rest.ends_with(" bytes more)")) {
      rest = rest.substr(0, more + 1);
    }
    if (!rest.empty() && rest.back() == '"') {
      rest.remove_suffix(1);
    } else {
      Check(line.find('\0') != std::string_view::npos);
    }
    return rest;
  };
  // Messages quote outside text escaped (control bytes, malformed UTF-8 as \xNN).
  const std::string escaped = kvt::EscapeForMessage(line);
  const auto has = [&](std::string_view part) {
    Check(line.find(part) != std::string_view::npos || escaped.find(part) != std::string::npos);
  };
  if (message.starts_with("unknown token \"")) {
    has(quoted("unknown token \""));
  } else if (message.starts_with("invalid snapshot name \"")) {
    has(quoted("invalid snapshot name \""));
  } else if (message.starts_with("'{'")) {
    has("{");
  } else if (message.starts_with("'}'")) {
    has("}");
  } else if (message.starts_with("snap ")) {
    has("snap");
  } else if (message.starts_with("unterminated string") || message.starts_with("string holds")) {
    has("\"");
  } else if (message.starts_with("unknown escape")) {
    has("\\");
  } else {
    Check(false);  // an error this check does not know
  }
}

// Lines as an editor counts them: a last line needs no line end.
int LineCount(std::string_view text) {
  const auto ends = std::count(text.begin(), text.end(), '\n');
  return static_cast<int>(ends) + (text.empty() || text.back() == '\n' ? 0 : 1);
}

bool IsKnownScanCode(std::uint8_t code) {
  using namespace kvt::scan;
  for (std::uint8_t known : {F1, F2,   F3,   F4,    F5,  F6,   F7,   F8,  F9,  F10,      F11,       F12,    Home,
                             Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, CtrlLeft, CtrlRight, CtrlUp, CtrlDown}) {
    if (code == known) return true;
  }
  return false;
}

// A named key, a typed code page 852 character or a tab from a string.
void CheckKey(const kvt::KeyStroke& key) {
  if (key.character == 0) {
    Check(IsKnownScanCode(key.scanCode));
  } else {
    Check(key.scanCode == 0);
    const std::uint8_t c = key.character;
    Check(c == 8 || c == 9 || c == 13 || c == 27 || (c >= 0x20 && c != 0x7F));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto items = kvt::ParseKeyScript(text);
    for (const kvt::ScriptItem& item : items) {
      if (const auto* snap = std::get_if<kvt::ScriptSnap>(&item)) {
        Check(kvt::IsValidSnapName(snap->name));
        Check(snap->name.find('/') == std::string_view::npos && snap->name.find('\\') == std::string_view::npos);
        Check(text.find(snap->name) != std::string_view::npos);
      } else if (const auto* key = std::get_if<kvt::ScriptKey>(&item)) {
        CheckKey(key->key);
      } else if (const auto* typed = std::get_if<kvt::ScriptTyped>(&item)) {
        Check(!typed->characters.empty());
        for (const char c : typed->characters) CheckKey(kvt::CharacterKey(static_cast<std::uint8_t>(c)));
      } else {
        for (const kvt::KeyStroke& k : std::get<kvt::ScriptTypeAhead>(item).keys) CheckKey(k);
      }
    }
  } catch (const kvt::KeyScriptError& error) {
    Check(error.line() >= 1 && error.line() <= LineCount(text));
    const std::string_view what = error.what();
    const std::string prefix = "key script, line " + std::to_string(error.line()) + ": ";
    Check(what.starts_with(prefix));
    CheckLineHoldsCause(what.substr(prefix.size()), LineOf(text, error.line()));
  }
  return 0;
}
