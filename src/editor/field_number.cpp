/*
 * Checks a parsed value against its column's range; NaN fails each comparison and is refused in
 * every field.
 */
#include "editor/field_number.h"

#include "editor/editor_layout.h"

namespace kvt {

namespace {
constexpr double kLargestEps = 9999.0;
}  // namespace

bool IsInFieldRange(int field, double value) {
  if (field == kFrequencyField) return value >= 0.0;
  return value >= 0.0 && value <= kLargestEps;
}

}  // namespace kvt
