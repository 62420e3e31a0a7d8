// Colours that readers with any common colour-vision deficiency can tell
// apart (the Okabe–Ito set), and a sequential scale that stays ordered in
// grey (dark blue through green to yellow).
#pragma once

#include <cstdint>
#include <vector>

namespace kvt {

inline constexpr std::uint32_t kInkColour = 0x000000;
inline constexpr std::uint32_t kGreyColour = 0x999999;
// Black first for the measured points, then the distinct hues.
inline constexpr std::uint32_t kDistinctColours[] = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                                     0xE69F00, 0x56B4E9, 0xF0E442};

// The n-th of the distinct colours, repeating after the last.
std::uint32_t DistinctColour(std::size_t n);
// The sequential scale at s in [0, 1].
std::uint32_t SequentialColour(double s);
// n colours evenly along the sequential scale.
std::vector<std::uint32_t> SequentialColours(std::size_t n);

}  // namespace kvt
