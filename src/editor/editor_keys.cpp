/*
 * Reads keys as whole strokes, so dropping waiting keys never leaves an extended key's scan code
 * behind.
 */
#include "editor/editor_keys.h"

namespace kvt {

KeyStroke ReadKeyStroke(TextConsole& console) {
  const std::uint8_t character = console.GetKey();
  if (character != 0) return CharacterKey(character);
  return ExtendedKey(console.GetKey());
}

void DiscardWaitingKeys(TextConsole& console) {
  while (console.KeyAvailable()) ReadKeyStroke(console);
}

}  // namespace kvt
