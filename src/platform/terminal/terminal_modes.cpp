/*
 * Switches a terminal between the settings found at the start and raw full-screen use. The
 * constructor saves the settings and enters; Leave() and Enter() can then alternate, with entered_
 * telling whether there is something to undo.
 */
#include "platform/terminal/terminal_modes.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace kvt {

TerminalModes::TerminalModes(int input, int output, std::string_view enter, std::string leave)
    : input_(input), output_(output), original_(std::make_unique<termios>()), enter_(enter), leave_(std::move(leave)) {
  if (tcgetattr(input_, original_.get()) != 0) throw std::runtime_error("standard input is not a terminal");
  Enter();
  if (!entered_) throw std::runtime_error("the terminal's modes cannot be set");
}

TerminalModes::~TerminalModes() { Leave(); }

void TerminalModes::Leave() {
  // Lets the destructor follow an earlier Leave() without writing the strings twice.
  if (!entered_) return;
  WriteToTerminal(output_, leave_);
  tcsetattr(input_, TCSANOW, original_.get());
  entered_ = false;
}

void TerminalModes::Enter() {
  // Built from the saved settings, so changes made by a shell during a stop do not carry over.
  termios raw = *original_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read waits for one byte, then returns what has arrived.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(input_, TCSANOW, &raw) != 0) return;
  WriteToTerminal(output_, enter_);
  entered_ = true;
}

void WriteToTerminal(int output, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(output, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{output, POLLOUT, 0};
      // The result does not matter: the write is tried again after a second at most.
      poll(&ready, 1, 1000);
    } else {
      return;  // hung up or closed
    }
  }
}

}  // namespace kvt
