// The terminal taken over for a full-screen program and given back: raw
// input (no echo, no line editing, no signals from keys) and the strings that
// enter and leave the full-screen state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct termios;  // <termios.h> stays out of the header: its macros have common names

namespace kvt {

class TerminalModes {
 public:
  // Throws std::runtime_error when `input` is no terminal.
  TerminalModes(int input, int output, std::string_view enter, std::string leave);
  // Writes `leave` and puts the input modes back as they were.
  ~TerminalModes();
  // For a stop: the terminal as it was before the program, until Enter.
  void Leave();
  // After a stop: raw input and the full-screen state again.
  void Enter();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

 private:
  int input_;
  int output_;
  std::unique_ptr<termios> original_;
  std::string enter_;
  std::string leave_;
  bool entered_ = false;
};

// Writes all of `bytes`, retrying after interruptions; a terminal that has
// gone away (hang-up) takes nothing more and is not an error.
void WriteToTerminal(int output, std::string_view bytes);

}  // namespace kvt
