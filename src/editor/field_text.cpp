/*
 * Turns a value into cell text by trying names for non-finite values, then the fixed form, then
 * ever shorter exponent forms.
 */
#include "editor/field_text.h"

#include <cmath>

#include "model/fixed_point.h"

namespace kvt {

namespace {

std::string RightAligned(std::string text, int width) {
  const std::size_t cells = static_cast<std::size_t>(width);
  if (text.size() < cells) text.insert(0, cells - text.size(), ' ');
  return text;
}

}  // namespace

std::string FieldText(double value, int decimals, int width) {
  if (!std::isfinite(value)) return RightAligned(std::isnan(value) ? "NaN" : (value > 0 ? "+Inf" : "-Inf"), width);
  std::string text = FormatFixed(value, decimals);
  if (text.size() <= static_cast<std::size_t>(width)) return RightAligned(text, width);
  // Counting down from the most digits makes the first text that fits the most precise one.
  for (int digits = width; digits >= 0; --digits) {
    text = FormatExponent(value, digits);
    if (text.size() <= static_cast<std::size_t>(width)) return RightAligned(text, width);
  }
  // Reached when no form fits; the text comes back uncut.
  return text;
}

}  // namespace kvt
