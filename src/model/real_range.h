// The value range of the measured quantities: the system's real type holds
// magnitudes from 2^-128 (about 2.9e-39) to (2 - 2^-39) * 2^126 (about
// 1.7e38); a smaller magnitude becomes 0.
#pragma once

#include <cmath>

namespace kvt {

inline constexpr double RealMax = 0x1.FFFFFFFFFEp+126;  // 39 fraction bits set
inline constexpr double RealMin = 0x1p-128;

// True for finite values with |v| <= RealMax.
inline bool IsWithinRealRange(double v) { return std::isfinite(v) && std::fabs(v) <= RealMax; }

// v, or 0 when 0 < |v| < RealMin.
inline double FlushBelowRealMin(double v) { return std::fabs(v) < RealMin ? 0.0 : v; }

}  // namespace kvt
