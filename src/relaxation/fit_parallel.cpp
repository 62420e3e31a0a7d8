#include "relaxation/fit_parallel.h"

#include <algorithm>
#ifndef __EMSCRIPTEN__
#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace kvt::fit_engine {

// The browser build runs on one thread.
#ifndef __EMSCRIPTEN__
namespace {

// Below this many rows times runs one core is quicker than waking threads.
constexpr std::size_t kParallelWork = 1000;
constexpr unsigned kMostThreads = 8;

thread_local bool insideParallelRun = false;

// fn(0) ... fn(count - 1), shared out by the pool: every index is claimed
// once, under the pool's lock.
struct Job {
  const std::function<void(std::size_t)>* fn = nullptr;
  std::size_t count = 0;
  std::size_t next = 0;     // the next index to claim
  std::size_t running = 0;  // claimed and not yet finished
  std::exception_ptr failure;
};

// Threads made once, on the first parallel run, and kept until the process
// ends; the thread that asks for a run takes part in it. Runs asked for at
// once by several threads (the fits of a temperature series) share the
// threads. Never destroyed, so that threads waiting at exit wait on a live
// lock; in a child process after fork (which has none of the threads) runs
// go one after another.
class Pool {
 public:
  explicit Pool(unsigned workers) : owner_(getpid()) {
    threads_.reserve(workers);
    for (unsigned t = 0; t < workers; ++t) threads_.emplace_back([this] { Work(); });
  }

  bool Usable() const { return getpid() == owner_; }

  void Run(Job& job) {
    std::unique_lock lock(mutex_);
    jobs_.push_back(&job);
    wake_.notify_all();
    while (job.next < job.count) RunOne(job, lock);
    finished_.wait(lock, [&] { return job.running == 0; });
    if (job.failure) std::rethrow_exception(job.failure);
  }

 private:
  // Claims the next index of `job` and runs it, the lock released meanwhile.
  void RunOne(Job& job, std::unique_lock<std::mutex>& lock) {
    const std::size_t index = job.next++;
    if (job.next == job.count) Withdraw(job);
    ++job.running;
    lock.unlock();
    std::exception_ptr failure;
    insideParallelRun = true;
    try {
      (*job.fn)(index);
    } catch (...) {
      failure = std::current_exception();
    }
    insideParallelRun = false;
    lock.lock();
    if (failure && !job.failure) {
      job.failure = failure;
      if (job.next < job.count) Withdraw(job);
      job.next = job.count;  // the rest are not run
    }
    if (--job.running == 0 && job.next == job.count) finished_.notify_all();
  }

  void Withdraw(Job& job) { jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job)); }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      RunOne(*jobs_.front(), lock);
    }
  }

  const pid_t owner_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::vector<Job*> jobs_;  // those with indices left to claim, oldest first
  std::vector<std::thread> threads_;
};

Pool& ThePool(unsigned threads) {
  static Pool* const pool = new Pool(threads - 1);
  return *pool;
}

}  // namespace
#endif

void ForEachIndex(std::size_t count, std::size_t work, const std::function<void(std::size_t)>& fn) {
#ifndef __EMSCRIPTEN__
  // Asked once: the system answers by reading a file, and every call of a fit asks.
  static const unsigned threads = std::min(std::thread::hardware_concurrency(), kMostThreads);
  if (!insideParallelRun && count > 1 && work >= kParallelWork && threads > 1) {
    Pool& pool = ThePool(threads);
    if (pool.Usable()) {
      Job job;
      job.fn = &fn;
      job.count = count;
      pool.Run(job);
      return;
    }
  }
#endif
  (void)work;
  for (std::size_t i = 0; i < count; ++i) fn(i);
}

void ForEachRowBlock(std::size_t rows, const std::function<void(std::size_t, std::size_t, std::size_t)>& fn) {
  ForEachIndex(kRowBlocks, rows,
               [&](std::size_t block) { fn(block, rows * block / kRowBlocks, rows * (block + 1) / kRowBlocks); });
}

}  // namespace kvt::fit_engine
