// Whether this processor runs the fit's many-row evaluations four rows at a
// time: AVX2 and FMA, and the system's vector maths library (libmvec,
// glibc's x86-64 vector ABI: exp, log, atan, sin and cos of four doubles,
// each within 4 ulp), loaded by the first such evaluation rather than by the
// program's start. Elsewhere, and in the browser build, they go row by row.
// Decided once.
#pragma once

namespace kvt {

// libmvec's functions of four doubles (__m256d f(__m256d)), as addresses.
struct VectorMath4 {
  void* exp;
  void* log;
  void* atan;
  void* sin;
  void* cos;
};

// Null when the four-row path is not to be taken.
const VectorMath4* VectorMath4Available();

inline bool VectorLanesAvailable() { return VectorMath4Available() != nullptr; }

}  // namespace kvt
