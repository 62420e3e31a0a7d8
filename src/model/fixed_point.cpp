#include "model/fixed_point.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "model/decimal_conversion.h"

namespace kvt {

namespace {

// The shortest decimal form that reads back as `magnitude` (non-negative,
// finite), written out in plain fixed notation: "16.0005", "10000000000",
// "0.0000025". It is the number as typed or as the file holds it.
std::string ShortestPlainDigits(double magnitude) {
  const std::string scientific = ShortestScientific(magnitude);
  const std::string_view text(scientific);
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  // The first digit stands for 10^exponent; the point goes after `point` digits.
  const long point = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10) + 1;
  const long count = static_cast<long>(digits.size());
  if (point <= 0) return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (point >= count) return digits + std::string(static_cast<std::size_t>(point - count), '0');
  return digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
}

// Adds one unit of the last digit to a string of digits and at most one point.
void IncrementLastDigit(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it == '.') continue;
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  const std::string plain = ShortestPlainDigits(std::fabs(value));
  const std::size_t point = plain.find('.');
  const std::string whole = plain.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : plain.substr(point + 1);
  const std::size_t kept = static_cast<std::size_t>(std::max(decimals, 0));
  bool roundUp = false;
  if (fraction.size() > kept) {
    roundUp = fraction[kept] >= '5';  // the decimal form ends here, so 5 or more is half or above
    fraction.resize(kept);
  } else {
    fraction.append(kept - fraction.size(), '0');
  }
  std::string digits = kept == 0 ? whole : whole + "." + fraction;
  if (roundUp) IncrementLastDigit(digits);
  return value < 0 ? "-" + digits : digits;
}

std::string FormatExponent(double value, int decimals) {
  const std::string scientific = ShortestScientific(std::fabs(value));
  const std::string_view text(scientific);
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  long exponent = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10);
  const std::size_t kept = static_cast<std::size_t>(std::max(decimals, 0)) + 1;
  bool roundUp = false;
  if (digits.size() > kept) {
    roundUp = digits[kept] >= '5';  // as FormatFixed: half or above, on the shortest form
    digits.resize(kept);
  } else {
    digits.append(kept - digits.size(), '0');
  }
  if (roundUp) IncrementLastDigit(digits);
  if (digits.size() > kept) {  // 9.9996 -> 10.000: one digit more, one power of ten up
    digits.pop_back();
    ++exponent;
  }
  if (digits.find_first_not_of('0') == std::string::npos) exponent = 0;
  std::string out = value < 0 ? "-" : "";
  out += digits.substr(0, 1);
  if (kept > 1) out += "." + digits.substr(1);
  const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
  out += exponent < 0 ? "E-" : "E+";
  if (power.size() < 2) out += '0';
  return out + power;
}

}  // namespace kvt
