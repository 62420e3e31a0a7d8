/*
 * Drains queued keys before waiting for a fresh one, and toggles the cursor through its shape.
 */
#include "toolkit/toolkit.h"

namespace kvt {

void WaitForKey(TextConsole& console) {
  while (console.KeyAvailable()) console.GetKey();
  console.WaitUntilKeyAvailable();
}

void HideCursor(TextConsole& console) { console.SetCursorShape(6, 0); }
void ShowCursor(TextConsole& console) { console.SetCursorShape(6, 7); }

}  // namespace kvt
