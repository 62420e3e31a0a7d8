// Numbers as the explore screen writes them; a value that is not finite is
// written as "---", never as "nan" or "inf".
#pragma once

#include <string>

namespace kvt {

// Fixed point with `decimals` decimals.
std::string ReadoutNumber(double value, int decimals);

// A frequency in Hz, kHz, MHz, GHz or THz with at least `digits` significant
// digits and every digit before the point: 2400 -> "2.4 kHz", 796 -> "796 Hz".
std::string FrequencyText(double f, int digits);

// Scientific notation with `decimals` decimals: 2e-6 -> "2.000e-06".
std::string ScientificText(double value, int decimals);

}  // namespace kvt
