// The structure of a fit's residuals: a runs test (Wald-Wolfowitz) on the
// signs of the residuals of eps' and of eps'' in the order of frequency. Far
// fewer runs than chance allows mean the model misses the data
// systematically; the longest run names where.
#pragma once

#include <optional>
#include <span>

namespace kvt {

struct SystematicMiss {
  bool real = true;                // in eps' (else in eps'')
  double z = 0.0;                  // (runs - expected) / standard deviation, below 0
  double fLow = 0.0, fHigh = 0.0;  // the frequencies of the longest run of one sign
};

// residuals: eps' and eps'' of each row in turn (as the fit orders them, by
// frequency); f: the rows' frequencies. The worse of the two sequences when
// its z lies below -threshold; nothing with fewer than 10 rows.
std::optional<SystematicMiss> FindSystematicMiss(std::span<const double> residuals, std::span<const double> f,
                                                 double threshold);

}  // namespace kvt
