/*
 * Checks that ForEachIndex calls its function exactly once per index and returns only when the
 * work is done. The cases are nested calls, several calling threads, a throwing function and a
 * forked child. Atomic counters, one per index, reveal both skipped and repeated calls.
 */
#include "relaxation/fit_parallel.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kvt::fit_engine {
namespace {

constexpr std::size_t kLots = 1'000'000;  // work enough for threads

// A result of index i that takes a while and rounds the same every time.
double Worked(std::size_t i) {
  // The order of summation is fixed within one call, so the rounding doesn't depend on which
  // thread runs it.
  double sum = 0.0;
  for (std::size_t k = 1; k <= 2000; ++k) sum += std::sin(static_cast<double>(i * k)) / static_cast<double>(k);
  return sum;
}

TEST(ForEachIndex, RunsEveryIndexOnceNestedAndRepeatedWithTheSameResults) {
  std::vector<double> serial(64);
  for (std::size_t i = 0; i < serial.size(); ++i) serial[i] = Worked(i);
  for (int repeat = 0; repeat < 20; ++repeat) {
    std::vector<std::atomic<int>> ran(64), nested(64 * 8);
    std::vector<double> result(64);
    ForEachIndex(64, kLots, [&](std::size_t i) {
      ++ran[i];
      // Each index writes its own element only, so the plain doubles need no lock.
      result[i] = Worked(i);
      // Called from inside a running index: it would hang if the inner run waited for threads all
      // busy with the outer one. Slot i * 8 + j is unique, e.g. 29 for i = 3, j = 5.
      ForEachIndex(8, kLots, [&](std::size_t j) { ++nested[i * 8 + j]; });
    });
    for (std::size_t i = 0; i < ran.size(); ++i) ASSERT_EQ(ran[i], 1) << i;
    for (std::size_t i = 0; i < nested.size(); ++i) ASSERT_EQ(nested[i], 1) << i;
    // Compares bits, without any tolerance, against the serial results.
    EXPECT_EQ(std::memcmp(result.data(), serial.data(), serial.size() * sizeof(double)), 0) << repeat;
  }
}

TEST(ForEachIndex, RunsAskedForByManyThreadsAtOnceEachRunEveryIndexOnce) {
  constexpr std::size_t kCallers = 6, kCount = 200;
  std::vector<std::atomic<int>> ran(kCallers * kCount);
  std::vector<std::thread> callers;
  for (std::size_t c = 0; c < kCallers; ++c) {
    // c is captured by value because the loop changes it while the threads run. Each caller counts
    // in its own block of 200, ten times over.
    callers.emplace_back([&, c] {
      for (int repeat = 0; repeat < 10; ++repeat) {
        ForEachIndex(kCount, kLots, [&](std::size_t i) { ++ran[c * kCount + i]; });
      }
    });
  }
  for (std::thread& t : callers) t.join();
  for (std::size_t i = 0; i < ran.size(); ++i) ASSERT_EQ(ran[i], 10) << i;
}

TEST(ForEachIndex, AFailureReachesTheCallerAndTheThreadsGoOnServing) {
  EXPECT_THROW(ForEachIndex(50, kLots,
                            [](std::size_t i) {
                              if (i == 7) throw std::runtime_error("index 7");
                            }),
               std::runtime_error);
  // Fresh counters after the failure: work left over from the failed run or a lost thread would
  // show here.
  std::vector<std::atomic<int>> ran(50);
  ForEachIndex(50, kLots, [&](std::size_t i) { ++ran[i]; });
  for (std::size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i], 1) << i;
}

TEST(ForEachIndex, AChildProcessAfterForkStillRunsEveryIndex) {
  ForEachIndex(16, kLots, [](std::size_t) {});  // the threads exist in this process
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // fork copies only the calling thread. If the child hangs, SIGALRM ends it, so waitpid returns
    // and WIFEXITED is false.
    alarm(20);  // a child that waits for threads it does not have dies
    std::vector<std::atomic<int>> ran(16);
    ForEachIndex(16, kLots, [&](std::size_t i) { ++ran[i]; });
    for (auto& r : ran) {
      // _exit skips the exit handlers and buffered output copied from the parent; the exit status
      // alone carries the result back.
      if (r != 1) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace kvt::fit_engine
