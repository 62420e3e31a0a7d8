#include "relaxation/vector_lanes.h"

#ifdef KVT_AVX2_LANES
// glibc's header is C: its inline functions return _Bool, which g++ takes
// as an extension and clang++ (the fuzzing build) does not know.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include <stdexcept>

#include "system/on_demand_library.h"
#endif

namespace kvt {

#ifdef KVT_AVX2_LANES
namespace {

// The functions by their names in the vector ABI: AVX2 ("d"), not masked
// ("N"), four lanes, one vector argument.
const VectorMath4* Load() {
  if (!CPU_FEATURE_ACTIVE(AVX2) || !CPU_FEATURE_ACTIVE(FMA)) return nullptr;
  static OnDemandLibrary library(KVT_LIBMVEC_SONAME, "the vector maths library");
  static VectorMath4 math;
  try {
    math = {library.Symbol("_ZGVdN4v_exp"), library.Symbol("_ZGVdN4v_log"), library.Symbol("_ZGVdN4v_atan"),
            library.Symbol("_ZGVdN4v_sin"), library.Symbol("_ZGVdN4v_cos")};
  } catch (const std::runtime_error&) {
    return nullptr;  // row by row then
  }
  return &math;
}

}  // namespace
#endif

const VectorMath4* VectorMath4Available() {
#ifdef KVT_AVX2_LANES
  static const VectorMath4* const math = Load();
  return math;
#else
  return nullptr;
#endif
}

}  // namespace kvt
