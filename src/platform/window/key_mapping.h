// How the window's keyboard becomes PC keystrokes. Characters arrive as SDL
// text input and are converted to the program's character set; keys without a
// character (Enter, Esc, Backspace, Tab, the cursor block, F1-F11) arrive as
// key presses and are mapped here.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace kvt {

// What a key press means to the window back end.
enum class KeyAction {
  None,              // ignored here (a character comes as text input, or no meaning)
  Stroke,            // a keystroke for the program
  Screenshot,        // F12 or Print Screen: taken by the back end
  ToggleFullscreen,  // Alt+Enter: taken by the back end
};

struct KeyPress {
  KeyAction action = KeyAction::None;
  KeyStroke stroke{};
  friend constexpr bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The meaning of a pressed key with the modifiers held (SDL_Keymod bits).
// Enter (either) 13, Esc 27, Backspace 8, Tab 9; arrows, PgUp/PgDn, Home/End,
// Ins/Del (also on the keypad while Num Lock is off) and F1-F11 as 0 + PC scan
// code; F12 and Print Screen take a screenshot; Alt+Enter toggles fullscreen.
KeyPress MapKeyPress(SDL_Keycode key, std::uint16_t modifiers);

// The keystrokes of a text-input event (UTF-8): each character the screen can
// show, in the program's character set; other characters and malformed bytes
// are dropped.
std::vector<KeyStroke> KeyStrokesForText(std::string_view utf8);

}  // namespace kvt
