// One field of a measurement table read as a number.
#pragma once

#include <string_view>

namespace kvt {

enum class TableNumberKind {
  NotANumber,
  Number,     // value holds it (a magnitude beyond the double range: infinity)
  NotFinite,  // NaN or an infinity written as text (nan, inf, 1.#INF)
};

struct TableNumber {
  TableNumberKind kind = TableNumberKind::NotANumber;
  double value = 0.0;
  char decimalMark = 0;  // '.' or ',' when the field has one, else 0
};

// [+|-] digits [mark [digits]] | [+|-] mark digits, then an optional exponent
// (E, e, D or d, an optional sign, digits). The mark is a point, or a comma
// when `commaIsDecimal`. Independent of the C locale.
TableNumber ParseTableNumber(std::string_view field, bool commaIsDecimal);

}  // namespace kvt
