// Independent runs of the fit (starts, sub-models, chunks of rows) on the
// machine's cores: each index writes only its own result, so the outcome
// does not depend on the order the threads finish in. The threads are made
// once, by the first parallel run, and serve every later one. Serial in the
// browser build, inside another parallel run, and for small work.
#pragma once

#include <cstddef>
#include <functional>

namespace kvt::fit_engine {

// Rows above this many are evaluated in chunks on the machine's cores; the
// runs of such a fit go one after another, each on every core, since a few
// runs side by side would leave most cores idle.
constexpr std::size_t kParallelRows = 10000;

// The `work` of `runs` runs of a fit of `rows` rows for ForEachIndex: none
// (one after another) when each run's rows go parallel themselves.
constexpr std::size_t RunsWork(std::size_t rows, std::size_t runs) { return rows >= kParallelRows ? 0 : rows * runs; }

// fn(0) ... fn(count - 1); `work` is the rows times the runs, a measure of
// whether threads pay for themselves. An exception from fn reaches the
// caller (the first one, when several are thrown; the indices not yet begun
// are then not run).
void ForEachIndex(std::size_t count, std::size_t work, const std::function<void(std::size_t)>& fn);

// Rows [0, rows) cut into kRowBlocks blocks whatever the number of cores, so
// that what is summed block by block in block order comes out the same on
// every machine: fn(block, first, last), the blocks on the cores.
inline constexpr std::size_t kRowBlocks = 16;
void ForEachRowBlock(std::size_t rows, const std::function<void(std::size_t, std::size_t, std::size_t)>& fn);

}  // namespace kvt::fit_engine
