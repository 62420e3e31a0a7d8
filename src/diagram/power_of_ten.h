// Powers of ten and the decimal logarithm the axis scaling is built on.
#pragma once

namespace kvt {

// 10^n. n < 0: 1 / PowerOfTen(-n); 0..10 from a table, 11 from the constant
// 1e11; n > 11: PowerOfTen(n - 1) * 10 (so the same rounding as repeated
// multiplication; beyond about 308 the result is infinity).
double PowerOfTen(int n);

// ln x / ln 10, with ln 10 held in extended precision; x > 0.
double DecimalLog(double x);

}  // namespace kvt
