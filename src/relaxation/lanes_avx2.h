// Four doubles in one AVX2 register, with the operators of double, and
// libmvec's exp, log, atan, sin and cos of them (vector_lanes.h). Only for
// files built with -mavx2 -mfma and called after VectorLanesAvailable():
// everything here has internal linkage, so no code of these files is shared
// with the rest of the program.
#pragma once

#include <immintrin.h>

#include <cstddef>

#include "relaxation/vector_lanes.h"

namespace kvt {
namespace {

struct Lanes4 {
  static constexpr std::size_t kWidth = 4;
  __m256d v;

  Lanes4() = default;
  explicit Lanes4(__m256d lanes) : v(lanes) {}
  explicit Lanes4(double each) : v(_mm256_set1_pd(each)) {}

  static Lanes4 Load(const double* from) { return Lanes4(_mm256_loadu_pd(from)); }
  void Store(double* to) const { _mm256_storeu_pd(to, v); }
};

inline Lanes4 operator+(Lanes4 a, Lanes4 b) { return Lanes4(_mm256_add_pd(a.v, b.v)); }
inline Lanes4 operator-(Lanes4 a, Lanes4 b) { return Lanes4(_mm256_sub_pd(a.v, b.v)); }
inline Lanes4 operator*(Lanes4 a, Lanes4 b) { return Lanes4(_mm256_mul_pd(a.v, b.v)); }
inline Lanes4 operator/(Lanes4 a, Lanes4 b) { return Lanes4(_mm256_div_pd(a.v, b.v)); }
inline Lanes4 operator-(Lanes4 a) { return Lanes4(_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0))); }

class Math4 {
 public:
  explicit Math4(const VectorMath4& functions) : f_(functions) {}
  Lanes4 Exp(Lanes4 x) const { return Call(f_.exp, x); }
  Lanes4 Log(Lanes4 x) const { return Call(f_.log, x); }
  Lanes4 Atan(Lanes4 x) const { return Call(f_.atan, x); }
  Lanes4 Sin(Lanes4 x) const { return Call(f_.sin, x); }
  Lanes4 Cos(Lanes4 x) const { return Call(f_.cos, x); }

 private:
  static Lanes4 Call(void* function, Lanes4 x) { return Lanes4(reinterpret_cast<__m256d (*)(__m256d)>(function)(x.v)); }
  const VectorMath4& f_;
};

}  // namespace
}  // namespace kvt
