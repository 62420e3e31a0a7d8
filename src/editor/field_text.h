// The text of a value in an editor field: as the data file writes it when
// that fits the field, else in exponent form, so a wide value never runs
// over the cells beside its field.
#pragma once

#include <string>

namespace kvt {

// `value` with `decimals` decimals, right-aligned in `width` cells; when the
// fixed form is wider, the most digits of d.dddE+XX that fit (1e10 in 9
// cells: "1.000E+10"). Never wider than `width` for width >= 9.
std::string FieldText(double value, int decimals, int width);

}  // namespace kvt
