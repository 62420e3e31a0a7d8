// What a header's column name says the column holds.
#pragma once

#include <string_view>

namespace kvt {

enum class ColumnQuantity { Unknown, Frequency, AngularFrequency, EpsReal, EpsImag, TanDelta };

// Names such as f, Freq, Frequency (Hz), f/Hz, omega; eps', Eps', e', e1,
// Re(eps), eps_real; eps'', e'', e", eps2, Im(eps), eps_imag; tan d,
// tan(delta), tan δ, loss tangent. Case, blanks, underscores and a unit in
// brackets do not matter; the Greek letters and the typographic primes of
// UTF-8 count as their Latin spellings.
ColumnQuantity ClassifyColumnName(std::string_view name);

}  // namespace kvt
