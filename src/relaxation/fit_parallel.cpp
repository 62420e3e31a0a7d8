#include "relaxation/fit_parallel.h"

#include <algorithm>
#include <atomic>
#ifndef __EMSCRIPTEN__
#include <thread>
#include <vector>
#endif

namespace kvt::fit_engine {

// The browser build runs on one thread.
#ifndef __EMSCRIPTEN__
namespace {

// Below this many rows times runs one core is quicker than starting threads.
constexpr std::size_t kParallelWork = 1000;
constexpr unsigned kMostThreads = 8;

thread_local bool insideParallelRun = false;
// Threads the fits of the whole process run now: fits run side by side (a
// temperature series) share the cores instead of starting 8 threads each.
std::atomic<unsigned> busyThreads{0};

}  // namespace
#endif

void ForEachIndex(std::size_t count, std::size_t work, const std::function<void(std::size_t)>& fn) {
#ifndef __EMSCRIPTEN__
  const unsigned cores = std::min(std::thread::hardware_concurrency(), kMostThreads);
  const unsigned busy = busyThreads.load();
  const unsigned room = cores > busy ? cores - busy : 0;
  if (!insideParallelRun && count > 1 && work >= kParallelWork && room > 1) {
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(room, count));
    busyThreads += threads;
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
      insideParallelRun = true;
      for (std::size_t i = next++; i < count; i = next++) fn(i);
      insideParallelRun = false;
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (std::thread& thread : pool) thread.join();
    busyThreads -= threads;
    return;
  }
#endif
  (void)work;
  for (std::size_t i = 0; i < count; ++i) fn(i);
}

}  // namespace kvt::fit_engine
