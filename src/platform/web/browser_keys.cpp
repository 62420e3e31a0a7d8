/*
 * Maps the name a browser gives a pressed key to a PC keystroke or an action of the page. The
 * tests run from the special to the general: Enter, the screenshot keys, Ctrl with an arrow, the
 * table of names, and last a single typed character. A key that passes none of them comes back
 * with the action None.
 */
#include "platform/web/browser_keys.h"

#include <array>
#include <utility>

#include "model/charset.h"

namespace kvt {

namespace {
constexpr BrowserKeyPress Stroke(KeyStroke stroke) { return {BrowserKeyAction::Stroke, stroke}; }

// Keys without a character. The keypad with Num Lock off already arrives as
// these names; with Num Lock on it types digits.
constexpr std::array<std::pair<std::string_view, KeyStroke>, 25> kNamedKeys = {{
    {"Escape", CharacterKey(27)},           {"Esc", CharacterKey(27)},
    {"Backspace", CharacterKey(8)},         {"Tab", CharacterKey(9)},
    {"ArrowUp", ExtendedKey(scan::Up)},     {"ArrowDown", ExtendedKey(scan::Down)},
    {"ArrowLeft", ExtendedKey(scan::Left)}, {"ArrowRight", ExtendedKey(scan::Right)},
    {"PageUp", ExtendedKey(scan::PgUp)},    {"PageDown", ExtendedKey(scan::PgDn)},
    {"Home", ExtendedKey(scan::Home)},      {"End", ExtendedKey(scan::End)},
    {"Insert", ExtendedKey(scan::Ins)},     {"Delete", ExtendedKey(scan::Del)},
    {"F1", ExtendedKey(scan::F1)},          {"F2", ExtendedKey(scan::F2)},
    {"F3", ExtendedKey(scan::F3)},          {"F4", ExtendedKey(scan::F4)},
    {"F5", ExtendedKey(scan::F5)},          {"F6", ExtendedKey(scan::F6)},
    {"F7", ExtendedKey(scan::F7)},          {"F8", ExtendedKey(scan::F8)},
    {"F9", ExtendedKey(scan::F9)},          {"F10", ExtendedKey(scan::F10)},
    {"F11", ExtendedKey(scan::F11)},
}};
}  // namespace

BrowserKeyPress MapBrowserKey(std::string_view key, unsigned modifiers) {
  using namespace browser_modifier;
  if (key == "Enter") {
    // With AltGraph held, Enter stays a keystroke even if Alt is reported too.
    if ((modifiers & Alt) != 0 && (modifiers & AltGraph) == 0) return {BrowserKeyAction::ToggleFullscreen, {}};
    return Stroke(CharacterKey(13));
  }
  if (key == "F12" || key == "PrintScreen") return {BrowserKeyAction::Screenshot, {}};
  // Ctrl with an arrow gives the PC's Ctrl codes; Shift with one stays the arrow.
  if ((modifiers & Ctrl) != 0) {
    // Must come before the table, which holds the same names and would give the plain arrow.
    if (key == "ArrowUp") return Stroke(ExtendedKey(scan::CtrlUp));
    if (key == "ArrowDown") return Stroke(ExtendedKey(scan::CtrlDown));
    if (key == "ArrowLeft") return Stroke(ExtendedKey(scan::CtrlLeft));
    if (key == "ArrowRight") return Stroke(ExtendedKey(scan::CtrlRight));
  }
  // Modifiers are not looked at here, so Ctrl+F5 gives the same stroke as F5.
  for (const auto& [name, stroke] : kNamedKeys) {
    if (key == name) return Stroke(stroke);
  }
  // A character: exactly one UTF-8 sequence.
  std::size_t end = 0;
  if (key.empty()) return {};
  const char32_t cp = charset_detail::DecodeUtf8(key, end);
  // Bytes left over mean a name that is not in the table: "Shift" decodes as S with end at 1 of 5,
  // and is dropped.
  if (cp == 0xFFFFFFFF || end != key.size()) return {};
  // Ctrl together with AltGraph is how some systems report AltGr, which types characters, so that
  // pair is no shortcut.
  const bool shortcut = (modifiers & Meta) != 0 || ((modifiers & Ctrl) != 0 && (modifiers & AltGraph) == 0);
  if (shortcut) return {};
  if (const auto code = CodeForTypedCharacter(cp)) return Stroke(CharacterKey(*code));
  return {};
}

}  // namespace kvt
