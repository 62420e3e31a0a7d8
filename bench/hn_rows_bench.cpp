// The fit's Havriliak-Negami term over 64 rows: row by row (the scalar
// formula, glibc's libm) against the many-row evaluation (four rows at a
// time through libmvec where the processor has AVX2), with and without the
// derivatives. Items are rows: the rate is rows a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "relaxation/hn_term.h"
#include "relaxation/vector_lanes.h"

namespace {

using namespace kvt;

struct Fixture {
  TermValues term{12.0, 3e-5, 0.25, 0.6};
  TermConstants constants;
  std::vector<double> logOmega;
  Fixture() {
    PrepareHavriliakNegami(term, constants);
    for (std::size_t i = 0; i < TermRows::kMost; ++i)
      logOmega.push_back(16.0 * static_cast<double>(i) / static_cast<double>(TermRows::kMost));
  }
};

void BM_HnRowByRow(benchmark::State& state) {
  Fixture f;
  const bool derivatives = state.range(0) != 0;
  TermPoint point;
  for (auto _ : state) {
    for (double logOmega : f.logOmega) {
      EvaluateHavriliakNegami(f.term, f.constants, logOmega, derivatives, point);
      benchmark::DoNotOptimize(point);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.logOmega.size()));
}
BENCHMARK(BM_HnRowByRow)->ArgName("derivatives")->Arg(0)->Arg(1);

void BM_HnManyRows(benchmark::State& state) {
  Fixture f;
  const bool derivatives = state.range(0) != 0;
  TermRows rows;
  for (auto _ : state) {
    EvaluateHavriliakNegamiRows(f.term, f.constants, f.logOmega, derivatives, rows);
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.logOmega.size()));
  state.SetLabel(VectorLanesAvailable() ? "four rows at a time" : "row by row");
}
BENCHMARK(BM_HnManyRows)->ArgName("derivatives")->Arg(0)->Arg(1);

}  // namespace
