// The only seam that does I/O: a back end shows the screen and delivers keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/screen.h"

namespace kvt {

// A keystroke as the PC keyboard gives it: a character, or 0 and a scan code.
struct KeyStroke {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend constexpr bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

constexpr KeyStroke CharacterKey(std::uint8_t c) { return {c, 0}; }
constexpr KeyStroke ExtendedKey(std::uint8_t scan) { return {0, scan}; }

// PC scan codes of the extended keys the program and the back ends know.
namespace scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68,
                              F11 = 133, F12 = 134;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
                              Ins = 82, Del = 83;
// The arrows with Ctrl held (the back ends give Shift with an arrow the same codes).
inline constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlUp = 141, CtrlDown = 145;
}  // namespace scan

enum class GraphicsAdapter { Vga, Ega, None };

// What the program reads while a line is being typed: a back end with an
// on-screen keyboard offers the keys that fit.
enum class LineEntry { None, Text, Number };

// What a screen shows, as text (JSON), for the snapshots of scripted runs.
using SnapshotStateProvider = std::function<std::string()>;

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen as it is now.
  virtual void present(const Screen& screen) = 0;
  // Blocks until a key is pressed and returns it; the screen is shown first.
  virtual KeyStroke waitKey(const Screen& screen) = 0;
  // Whether a key is waiting; consumes nothing. The screen may be shown.
  virtual bool keyAvailable(const Screen& screen) = 0;
  // Waits the given time (the headless back end takes none).
  virtual void pause(int milliseconds, const Screen& screen) = 0;
  // What the graphics hardware is, for the adapter check.
  virtual GraphicsAdapter graphicsAdapter() const = 0;
  // A screen that describes its state hands a provider here; a back end that
  // takes snapshots stores its text beside each one. An empty provider ends it.
  virtual void setSnapshotState(SnapshotStateProvider) {}
  // A line is being typed (a name, a number), or no longer (None).
  virtual void setLineEntry(LineEntry) {}
};

// Attaches a screen's state to the snapshots while the screen runs.
class SnapshotStateScope {
 public:
  SnapshotStateScope(Backend& backend, SnapshotStateProvider provider) : backend_(backend) {
    backend_.setSnapshotState(std::move(provider));
  }
  ~SnapshotStateScope() { backend_.setSnapshotState({}); }
  SnapshotStateScope(const SnapshotStateScope&) = delete;
  SnapshotStateScope& operator=(const SnapshotStateScope&) = delete;

 private:
  Backend& backend_;
};

}  // namespace kvt
