// How the terminal back end ends the program on Ctrl+C, SIGINT, SIGTERM or
// SIGHUP: thrown from a wait, so no file operation is cut short; the caller
// exits with exitCode() once the back end has restored the terminal.
#pragma once

#include <csignal>
#include <stdexcept>
#include <string>

namespace kvt {

class TerminalInterrupted : public std::runtime_error {
 public:
  explicit TerminalInterrupted(int signal)
      : std::runtime_error("ended by signal " + std::to_string(signal)), signal_(signal) {}

  int signal() const { return signal_; }
  // 128 + the signal: 130 for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP.
  int exitCode() const { return 128 + signal_; }

 private:
  int signal_;
};

}  // namespace kvt
