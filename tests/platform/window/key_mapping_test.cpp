/*
 * Tests the two ways keyboard input enters from the SDL window. MapKeyPress handles key codes with
 * modifiers, and KeyStrokesForText handles typed UTF-8 text. A key that types a character must
 * give an empty press in the first, because its character arrives through the second and would
 * otherwise count twice.
 */
#include "platform/window/key_mapping.h"

#include <gtest/gtest.h>

#include "model/charset.h"

namespace kvt {
namespace {

TEST(MapKeyPress, GivesPcKeystrokesForKeysWithoutACharacter) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
    KeyPress want;
  };
  // These two build the expected presses; the scan codes in the table are plain numbers, so a
  // wrong named constant cannot hide a wrong mapping.
  const auto stroke = [](KeyStroke s) { return KeyPress{KeyAction::Stroke, s}; };
  const auto extended = [&](std::uint8_t code) { return stroke(ExtendedKey(code)); };
  // An empty `want` means that the key event yields nothing. Keypad 8 shows why Num Lock matters:
  // without it the key is Up, scan code 72, and with it the digit comes as text. Enter, Esc,
  // Backspace and Tab do give characters here, as SDL sends no text for them. Ctrl is accepted
  // from either side, and so is Alt with Enter.
  const Case cases[] = {
      {"Enter", SDLK_RETURN, KMOD_NONE, stroke(CharacterKey(13))},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, stroke(CharacterKey(13))},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, stroke(CharacterKey(27))},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, stroke(CharacterKey(8))},
      {"Tab", SDLK_TAB, KMOD_NONE, stroke(CharacterKey(9))},
      {"Up", SDLK_UP, KMOD_NONE, extended(72)},
      {"Down", SDLK_DOWN, KMOD_NONE, extended(80)},
      {"Left", SDLK_LEFT, KMOD_NONE, extended(75)},
      {"Right", SDLK_RIGHT, KMOD_NONE, extended(77)},
      {"Shift+Right stays Right", SDLK_RIGHT, KMOD_SHIFT, extended(77)},
      {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, extended(115)},
      {"Ctrl+Up", SDLK_UP, KMOD_RCTRL, extended(141)},
      {"Shift+Down stays Down", SDLK_DOWN, KMOD_LSHIFT, extended(80)},
      {"Shift+PgUp stays PgUp", SDLK_PAGEUP, KMOD_SHIFT, extended(73)},
      {"PgUp", SDLK_PAGEUP, KMOD_NONE, extended(73)},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, extended(81)},
      {"Home", SDLK_HOME, KMOD_NONE, extended(71)},
      {"End", SDLK_END, KMOD_NONE, extended(79)},
      {"Ins", SDLK_INSERT, KMOD_NONE, extended(82)},
      {"Del", SDLK_DELETE, KMOD_NONE, extended(83)},
      {"F1", SDLK_F1, KMOD_NONE, extended(59)},
      {"F5", SDLK_F5, KMOD_NONE, extended(63)},
      {"F10", SDLK_F10, KMOD_NONE, extended(68)},
      {"F11", SDLK_F11, KMOD_NONE, extended(133)},
      {"keypad 8 without Num Lock", SDLK_KP_8, KMOD_NONE, extended(72)},
      {"keypad 3 without Num Lock", SDLK_KP_3, KMOD_NONE, extended(81)},
      {"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, extended(83)},
      {"keypad 8 with Num Lock types a digit", SDLK_KP_8, KMOD_NUM, {}},
      {"a letter comes as text", SDLK_a, KMOD_NONE, {}},
      {"Space comes as text", SDLK_SPACE, KMOD_NONE, {}},
      {"Shift alone", SDLK_LSHIFT, KMOD_SHIFT, {}},
      {"F12", SDLK_F12, KMOD_NONE, {KeyAction::Screenshot, {}}},
      {"Print Screen", SDLK_PRINTSCREEN, KMOD_NONE, {KeyAction::Screenshot, {}}},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, {KeyAction::ToggleFullscreen, {}}},
      {"AltGr+Enter", SDLK_RETURN, KMOD_RALT, {KeyAction::ToggleFullscreen, {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(MapKeyPress(c.key, c.modifiers), c.want) << c.name;
}

TEST(KeyStrokesForText, ConvertsTypedCharactersAndDropsTheOthers) {
  struct Case {
    const char* name;
    std::string_view utf8;
    std::string_view want;  // code page 852
  };
  // Only the bad bytes go: in "a\xC3(b\xFF" the lead byte \xC3 lacks its continuation, yet the "("
  // after it is kept. The four bytes of the emoji vanish as one character, with no substitute left
  // behind.
  const Case cases[] = {
      {"ASCII", "aZ5 .", "aZ5 ."},
      {"Czech letters", "čŘůé", "čŘůé"_cp},
      {"a character the screen lacks", "a€b", "ab"},
      {"emoji", "x\xF0\x9F\x98\x80y", "xy"},
      {"malformed bytes", "a\xC3(b\xFF", "a(b"},
      {"truncated sequence", "a\xC4", "a"},
  };
  for (const Case& c : cases) {
    std::string got;
    for (const KeyStroke s : KeyStrokesForText(c.utf8)) {
      // A character of 0 would look like the first half of an extended key.
      EXPECT_NE(s.character, 0) << c.name;
      got += static_cast<char>(s.character);
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

}  // namespace
}  // namespace kvt
