// Feeds arbitrary text to the headless key-script parser: it returns items or
// throws KeyScriptError naming a line of the text; the snapshot names it
// returns are safe file names and the keys it returns are keys the program knows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "platform/headless/key_script.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Lines as an editor counts them: a last line needs no line end.
int LineCount(std::string_view text) {
  const auto ends = std::count(text.begin(), text.end(), '\n');
  return static_cast<int>(ends) + (text.empty() || text.back() == '\n' ? 0 : 1);
}

bool IsKnownScanCode(std::uint8_t code) {
  using namespace kvt::scan;
  for (std::uint8_t known : {F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Home, Up, PgUp, Left, Right, End,
                             Down, PgDn, Ins, Del}) {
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
      } else {
        for (const kvt::KeyStroke& k : std::get<kvt::ScriptTypeAhead>(item).keys) CheckKey(k);
      }
    }
  } catch (const kvt::KeyScriptError& error) {
    Check(error.line() >= 1 && error.line() <= LineCount(text));
    const std::string_view what = error.what();
    Check(what.starts_with("key script, line " + std::to_string(error.line()) + ": "));
  }
  return 0;
}
