// The accepted range of a value field of the editor; the typed text itself
// is read by the shared number-entry rule (toolkit/number_entry.h).
#pragma once

namespace kvt {

// Whether field 2 (f), 3 (eps') or 4 (eps'') takes the value:
// f >= 0; eps' and eps'' from 0 to 9999 inclusive.
bool IsInFieldRange(int field, double value);

}  // namespace kvt
