/*
 * Formats numbers for display, catching values that are not finite before any formatting takes
 * place.
 */
#include "explore/readout_text.h"

#include <cmath>
#include <cstdio>

#include "model/fixed_point.h"

namespace kvt {

namespace {
constexpr const char* kNotANumber = "---";
}

std::string ReadoutNumber(double value, int decimals) {
  return std::isfinite(value) ? FormatFixed(value, decimals) : kNotANumber;
}

std::string FrequencyText(double f, int digits) {
  if (!std::isfinite(f)) return kNotANumber;
  static constexpr const char* kUnits[] = {"Hz", "kHz", "MHz", "GHz", "THz"};
  constexpr int kLastUnit = 4;
  int unit = 0;
  double mantissa = f;
  // The limit is 999.5 and not 1000 because 999.7 Hz in three digits would round to "1000 Hz"; it
  // becomes "1.00 kHz". Beyond THz the number just grows.
  while (unit < kLastUnit && std::fabs(mantissa) >= 999.5) {
    mantissa /= 1000.0;
    ++unit;
  }
  int integerDigits = 1;
  // Counts digits before the point, stopping at `digits`, since no decimals are left by then: 2.4
  // with 2 digits gets one decimal, 796 gets none.
  for (double m = std::fabs(mantissa); m >= 10.0 && integerDigits < digits; m /= 10.0) ++integerDigits;
  const int decimals = digits > integerDigits ? digits - integerDigits : 0;
  std::string text = FormatFixed(mantissa, decimals);
  // Rounding may carry to the next power of ten ("9.96" with 2 digits is "10.0"): one decimal too many.
  if (decimals > 0 && text.size() > static_cast<std::size_t>(digits) + 1 + (mantissa < 0 ? 1 : 0)) {
    text = FormatFixed(mantissa, decimals - 1);
  }
  return text + " " + kUnits[unit];
}

std::string ScientificText(double value, int decimals) {
  if (!std::isfinite(value)) return kNotANumber;
  char text[48];
  // snprintf cuts off text that exceeds the buffer and still terminates it.
  std::snprintf(text, sizeof text, "%.*e", decimals, value);
  return text;
}

}  // namespace kvt
