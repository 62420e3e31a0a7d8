// The signals that concern a full-screen program, as flags its wait loop
// reads. The handlers only note the signal and write a byte to a pipe whose
// read end the loop polls, so a wait wakes up at once.
#pragma once

namespace kvt {

class SignalWatch {
 public:
  // Handles SIGINT, SIGTERM, SIGHUP, SIGQUIT (the program is to end),
  // SIGWINCH (the terminal's size changed), SIGTSTP (the program is to stop
  // for its job control) and SIGCONT (it goes on after a stop). One watch at a time; throws
  // std::runtime_error when one exists or the pipe cannot be made.
  SignalWatch();
  ~SignalWatch();  // the handlers that were there before
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The descriptor that becomes readable when a signal came.
  int wakeDescriptor() const;
  // Empties the pipe.
  void Drain();
  // The first signal that asked the program to end since the watch began; 0 when none.
  int EndingSignal() const;
  // Whether the size changed since the last call.
  bool TakeResize();
  // Whether a stop was asked for (SIGTSTP) since the last call.
  bool TakeStop();
  // Whether the program went on after a stop (SIGCONT) since the last call.
  bool TakeContinue();
  // Stops the process as SIGTSTP would have (its default action), returning
  // when it goes on.
  static void StopNow();
};

}  // namespace kvt
