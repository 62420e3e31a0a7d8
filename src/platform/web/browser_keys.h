// How the page's keyboard becomes PC keystrokes, as the window back end maps
// its keys. A browser names a pressed key by its meaning on the user's layout
// (KeyboardEvent.key): "Enter", "ArrowUp", "F5", or the character typed, so a
// Czech layout gives "č" and a dead key followed by a letter gives the
// composed letter.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/backend.h"

namespace kvt {

enum class BrowserKeyAction {
  None,              // the browser keeps it (no meaning here, or a shortcut such as Ctrl+R)
  Stroke,            // a keystroke for the program
  Screenshot,        // F12 or Print Screen: the page saves a picture of the screen
  ToggleFullscreen,  // Alt+Enter
  Tap,               // a tap on the text cell (stroke.character, stroke.scanCode): column, row
};

struct BrowserKeyPress {
  BrowserKeyAction action = BrowserKeyAction::None;
  KeyStroke stroke{};
  friend constexpr bool operator==(const BrowserKeyPress&, const BrowserKeyPress&) = default;
};

// Modifier bits, as KeyboardEvent reports them.
namespace browser_modifier {
inline constexpr unsigned Shift = 1, Ctrl = 2, Alt = 4, Meta = 8, AltGraph = 16;
}

// The meaning of a keydown with `key` (UTF-8) and the modifiers held:
// Enter 13, Esc 27, Backspace 8, Tab 9; arrows (with Ctrl their Ctrl codes),
// PgUp/PgDn, Home/End, Ins/Del and F1-F11 as 0 + PC scan code; F12 and Print Screen take a screenshot;
// Alt+Enter toggles full screen; a single character the screen can show, in
// the program's character set, unless Ctrl (without AltGr) or Meta is held.
BrowserKeyPress MapBrowserKey(std::string_view key, unsigned modifiers);

// A press packed in one integer for the page's script and back:
// action | character << 8 | scan code << 16.
constexpr std::int32_t PackBrowserKey(BrowserKeyPress press) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(press.action) |
                                   (std::uint32_t{press.stroke.character} << 8) |
                                   (std::uint32_t{press.stroke.scanCode} << 16));
}
constexpr BrowserKeyPress UnpackBrowserKey(std::int32_t packed) {
  const auto bits = static_cast<std::uint32_t>(packed);
  return {static_cast<BrowserKeyAction>(bits & 0xFF),
          {static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16)}};
}

}  // namespace kvt
