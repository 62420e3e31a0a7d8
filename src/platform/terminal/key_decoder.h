// Bytes from the terminal to keystrokes as the PC keyboard gives them. A pure
// parser: the caller feeds bytes with the time they came and asks for what is
// complete, so Esc is told from the start of a sequence by time alone.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backend.h"

namespace kvt {

// A byte sequence a key sends, and the key it stands for.
struct KeySequence {
  std::string bytes;
  KeyStroke key;
};

// What xterm-like, VT220, rxvt and Linux console terminals send for the keys
// the program knows (arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F12), in
// cursor and application mode.
std::vector<KeySequence> CommonKeySequences();

// Ctrl+C.
struct InterruptKey {
  friend constexpr bool operator==(const InterruptKey&, const InterruptKey&) = default;
};

// The terminal's answer to the primary device attributes query: its numbers.
struct DeviceAttributes {
  std::vector<int> parameters;
  friend bool operator==(const DeviceAttributes&, const DeviceAttributes&) = default;
};

// The terminal's answer to a graphics protocol query (APC G ... ST): whether
// it says OK.
struct GraphicsAnswer {
  bool ok = false;
  friend constexpr bool operator==(const GraphicsAnswer&, const GraphicsAnswer&) = default;
};

using TerminalInput = std::variant<KeyStroke, InterruptKey, DeviceAttributes, GraphicsAnswer>;

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  // `sequences`: escape sequences of keys, earlier entries first when two are
  // the same. `escapeDelay`: how long a started sequence waits for its next byte.
  KeyDecoder(std::vector<KeySequence> sequences, std::chrono::milliseconds escapeDelay);

  void Feed(std::string_view bytes, Clock::time_point now);

  // The next complete input, or nothing while what is left is incomplete
  // (or empty). Decoding:
  //   a known sequence                -> its key
  //   ESC alone, once escapeDelay has passed since the last byte, or ESC
  //   followed by a byte that starts no sequence -> Esc (27), the byte after it
  //                                       decoded on its own
  //   CSI ? ... c                     -> DeviceAttributes; CSI ? left
  //                                       unfinished (the delay passed, or
  //                                       another byte broke in) -> dropped
  //   ESC _ G ... ST (ESC backslash)  -> GraphicsAnswer; another ESC _ ... ST
  //                                       dropped; unfinished when the delay has
  //                                       passed (or past 1024 bytes) -> Esc, '_', ...
  //   another complete CSI or SS3 sequence (modified keys, reports) -> dropped
  //   Ctrl+C (3)                      -> InterruptKey
  //   CR or LF                        -> Enter (13); DEL or BS -> Backspace (8)
  //   NUL                             -> dropped; other bytes below 128 -> that character
  //   UTF-8 character                 -> its code (CodeForTypedCharacter); dropped
  //                                       when it has none or is malformed
  std::optional<TerminalInput> Next(Clock::time_point now);

  // When an incomplete rest will be decided without more bytes; nothing when
  // no byte waits.
  std::optional<Clock::time_point> Deadline() const;

 private:
  enum class Step { Wait, Again };
  std::optional<TerminalInput> DecodeEscape(bool timedOut, Step& step);
  std::optional<TerminalInput> DecodeUtf8(bool timedOut, Step& step);
  void Consume(std::size_t count) { pending_.erase(0, count); }

  std::vector<KeySequence> sequences_;
  std::chrono::milliseconds escapeDelay_;
  std::string pending_;
  Clock::time_point lastByte_{};
};

}  // namespace kvt
