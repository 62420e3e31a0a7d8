/*
 * Turns signals into flags and a wake-up byte that an ordinary loop can handle. OnSignal sets a
 * flag and writes to a pipe; the loop polls the read end, calls Drain, then asks for the flags.
 * Draining first matters: a signal that comes later leaves a new byte, so the next wait ends at
 * once. All state is process-wide, hence the single watch.
 */
#include "platform/terminal/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace kvt {

namespace {
// Signal handlers can reach nothing else: the one process-wide record.
volatile std::sig_atomic_t gEndingSignal = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gStopAsked = 0;
volatile std::sig_atomic_t gContinued = 0;
int gWakeWrite = -1;
int gWakeRead = -1;
bool gWatching = false;

constexpr std::array<int, 7> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
std::array<struct sigaction, kSignals.size()> gPrevious{};

void Wake() {
  // The write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const auto written = write(gWakeWrite, &byte, 1);  // a full pipe already wakes the loop
  errno = saved;
}

extern "C" void OnSignal(int signal) {
  if (signal == SIGWINCH) {
    gResized = 1;
  } else if (signal == SIGTSTP) {
    gStopAsked = 1;
  } else if (signal == SIGCONT) {
    gContinued = 1;
  } else if (gEndingSignal == 0) {
    // A later ending signal does not replace the first: SIGTERM after SIGINT still reports SIGINT.
    gEndingSignal = signal;
  }
  Wake();
}
}  // namespace

SignalWatch::SignalWatch() {
  if (gWatching) throw std::runtime_error("signals are already watched");
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("no pipe for signals");
  for (int end : ends) {
    // Non-blocking on both ends: the handler must not hang on a full pipe, and Drain must stop at
    // an empty one.
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  gWakeRead = ends[0];
  gWakeWrite = ends[1];
  gEndingSignal = 0;
  gResized = 0;
  gStopAsked = 0;
  gContinued = 0;
  gWatching = true;

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, so the pipe and cleared flags are ready for the first signal.
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
}

SignalWatch::~SignalWatch() {
  // The old handlers return before the pipe closes, so OnSignal cannot write to a closed
  // descriptor.
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  close(gWakeRead);
  close(gWakeWrite);
  gWakeRead = gWakeWrite = -1;
  gWatching = false;
}

int SignalWatch::wakeDescriptor() const { return gWakeRead; }

void SignalWatch::Drain() {
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

int SignalWatch::EndingSignal() const { return gEndingSignal; }

bool SignalWatch::TakeResize() {
  // Several resizes between two calls count as one.
  if (gResized == 0) return false;
  gResized = 0;
  return true;
}

bool SignalWatch::TakeStop() {
  if (gStopAsked == 0) return false;
  gStopAsked = 0;
  return true;
}

bool SignalWatch::TakeContinue() {
  if (gContinued == 0) return false;
  gContinued = 0;
  return true;
}

void SignalWatch::StopNow() {
  // SIGSTOP cannot be caught; the shell sees the job stopped as after Ctrl+Z.
  raise(SIGSTOP);
}

}  // namespace kvt
