#include "platform/window/key_mapping.h"

#include <SDL_keyboard.h>

#include "model/charset.h"

namespace kvt {

namespace {
constexpr KeyPress Stroke(KeyStroke stroke) { return {KeyAction::Stroke, stroke}; }
constexpr KeyPress Extended(std::uint8_t scanCode) { return Stroke(ExtendedKey(scanCode)); }

// The cursor block and its twins on the keypad (with Num Lock off).
std::optional<std::uint8_t> NavigationScanCode(SDL_Keycode key, bool numLock) {
  switch (key) {
    case SDLK_UP: return scan::Up;
    case SDLK_DOWN: return scan::Down;
    case SDLK_LEFT: return scan::Left;
    case SDLK_RIGHT: return scan::Right;
    case SDLK_PAGEUP: return scan::PgUp;
    case SDLK_PAGEDOWN: return scan::PgDn;
    case SDLK_HOME: return scan::Home;
    case SDLK_END: return scan::End;
    case SDLK_INSERT: return scan::Ins;
    case SDLK_DELETE: return scan::Del;
    default: break;
  }
  if (numLock) return std::nullopt;  // the keypad types digits then, as text input
  switch (key) {
    case SDLK_KP_8: return scan::Up;
    case SDLK_KP_2: return scan::Down;
    case SDLK_KP_4: return scan::Left;
    case SDLK_KP_6: return scan::Right;
    case SDLK_KP_9: return scan::PgUp;
    case SDLK_KP_3: return scan::PgDn;
    case SDLK_KP_7: return scan::Home;
    case SDLK_KP_1: return scan::End;
    case SDLK_KP_0: return scan::Ins;
    case SDLK_KP_PERIOD: return scan::Del;
    default: return std::nullopt;
  }
}
}  // namespace

KeyPress MapKeyPress(SDL_Keycode key, std::uint16_t modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? KeyPress{KeyAction::ToggleFullscreen, {}} : Stroke(CharacterKey(13));
    case SDLK_ESCAPE: return Stroke(CharacterKey(27));
    case SDLK_BACKSPACE: return Stroke(CharacterKey(8));
    case SDLK_TAB: return Stroke(CharacterKey(9));
    case SDLK_F12:
    case SDLK_PRINTSCREEN: return {KeyAction::Screenshot, {}};
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return Extended(static_cast<std::uint8_t>(scan::F1 + (key - SDLK_F1)));
  if (key == SDLK_F11) return Extended(scan::F11);
  // Ctrl with an arrow gives the PC's Ctrl codes; Shift with one stays the
  // arrow, as on the PC keyboard the other screens were made for.
  const bool fine = (modifiers & KMOD_CTRL) != 0;
  if (fine && key == SDLK_UP) return Extended(scan::CtrlUp);
  if (fine && key == SDLK_DOWN) return Extended(scan::CtrlDown);
  if (fine && key == SDLK_LEFT) return Extended(scan::CtrlLeft);
  if (fine && key == SDLK_RIGHT) return Extended(scan::CtrlRight);
  if (const auto code = NavigationScanCode(key, (modifiers & KMOD_NUM) != 0)) return Extended(*code);
  return {};
}

std::vector<KeyStroke> KeyStrokesForText(std::string_view utf8) {
  std::vector<KeyStroke> strokes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const char32_t cp = charset_detail::DecodeUtf8(utf8, i);
    if (i == start) ++i;  // never stall on a byte the decoder refuses outright
    if (cp == 0xFFFFFFFF) continue;
    if (const auto code = CodeForTypedCharacter(cp)) strokes.push_back(CharacterKey(*code));
  }
  return strokes;
}

}  // namespace kvt
