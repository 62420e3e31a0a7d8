// A terminal that understands only what the frame output may contain: cursor
// moves (CSI row;col H), colours (SGR 0, 38;2, 48;2), cursor shown or hidden
// (CSI ?25h/l) and UTF-8 text. Anything else fails the test, so a test can
// both replay output and prove it sends nothing more.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/cell_frame.h"
#include "platform/terminal/frame_update.h"

namespace kvt::test {

// Controls as xterm spells them, with direct colour.
inline TerminalControls XtermControls(ColourDepth depth = ColourDepth::Direct) {
  TerminalControls controls;
  controls.depth = depth;
  // Columns and rows count from 0 here but from 1 in the sequence, and the row goes first: column
  // 10, row 2 gives ESC[3;11H.
  controls.moveCursor = [](int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  };
  // Three ranges, three spellings: 3 gives ESC[33m, 9 gives ESC[91m and 227 gives ESC[38;5;227m.
  controls.foreground = [](int n) {
    return n < 8    ? "\x1b[3" + std::to_string(n) + 'm'
           : n < 16 ? "\x1b[9" + std::to_string(n - 8) + 'm'
                    : "\x1b[38;5;" + std::to_string(n) + 'm';
  };
  // As the foreground, with 4, 10 and 48 in place of 3, 9 and 38: colour 12 gives ESC[104m.
  controls.background = [](int n) {
    return n < 8    ? "\x1b[4" + std::to_string(n) + 'm'
           : n < 16 ? "\x1b[10" + std::to_string(n - 8) + 'm'
                    : "\x1b[48;5;" + std::to_string(n) + 'm';
  };
  controls.resetAttributes = "\x1b[0m";
  controls.bold = "\x1b[1m";
  controls.reverse = "\x1b[7m";
  controls.showCursor = "\x1b[?25h";
  controls.hideCursor = "\x1b[?25l";
  return controls;
}

// Holds the screen as the output so far has left it. Cursor, colours and cells carry over from one
// Apply to the next, so a first frame and the updates after it can be replayed in turn and the
// result compared with the frame that was wanted.
class EmulatedTerminal {
 public:
  // The question marks make a cell that the output has not written differ from one it has written
  // as a blank.
  EmulatedTerminal(int columns, int rows) : frame_(columns, rows, TerminalCell{U'?', {}, {}}) {}

  // Applies output; false (with a test failure saying why) at the first byte
  // it does not accept.
  bool Apply(std::string_view out) {
    std::size_t i = 0;
    while (i < out.size()) {
      const auto byte = static_cast<unsigned char>(out[i]);
      if (byte == 0x1b) {
        // Control moves i past the whole sequence itself, as Utf8 does for a character, so nothing
        // is added to i in this loop.
        if (!Control(out, i)) return false;
        continue;
      }
      char32_t cp = 0;
      if (!Utf8(out, i, cp)) return Fail(i, "malformed UTF-8");
      // The second range is DEL and the C1 controls; U+009B, for one, is a CSI to some terminals.
      if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return Fail(i, "a control character as text");
      // After the last column the cursor stands one past the edge. That alone is accepted; the
      // next character fails unless a cursor move comes first, as there is no wrapping here.
      if (column_ >= frame_.columns || row_ >= frame_.rows) return Fail(i, "text outside the screen");
      frame_.at(column_, row_) = {cp, foreground_, background_};
      ++column_;
    }
    return true;
  }

  const CellFrame& frame() const { return frame_; }
  bool cursorVisible() const { return cursorVisible_; }
  int column() const { return column_; }
  int row() const { return row_; }

 private:
  // Returns false so that a caller can report and give up in one statement.
  bool Fail(std::size_t at, const char* why) {
    ADD_FAILURE() << why << " at byte " << at;
    return false;
  }

  // Decodes one character and leaves i after it. For č, the bytes C4 8D, one more byte is expected
  // and the value is 0x04 << 6 | 0x0D = 0x10D. When it returns false, i may already stand inside
  // the broken character.
  static bool Utf8(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    // The first byte is a continuation byte or 0xF8 and above, which begin no character.
    if (extra < 0) return false;
    cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
    ++i;
    for (; extra > 0; --extra, ++i) {
      if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return true;
  }

  bool Control(std::string_view s, std::size_t& i) {
    const std::size_t start = i;
    if (i + 1 >= s.size() || s[i + 1] != '[') return Fail(start, "ESC not followed by [");
    i += 2;
    std::string body;
    // Parameter and intermediate bytes lie in 0x20 to 0x3F, digits, semicolon and question mark
    // among them; the first byte outside that range is taken as the final one.
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) {
      body += s[i++];
    }
    if (i >= s.size()) return Fail(start, "unfinished sequence");
    const char final = s[i++];
    if (final == 'H') {
      const auto semicolon = body.find(';');
      if (semicolon == std::string::npos) return Fail(start, "cursor move without both numbers");
      row_ = std::stoi(body.substr(0, semicolon)) - 1;
      column_ = std::stoi(body.substr(semicolon + 1)) - 1;
      return true;
    }
    if (final == 'h' || final == 'l') {
      if (body != "?25") return Fail(start, "a mode other than the cursor's");
      cursorVisible_ = final == 'h';
      return true;
    }
    if (final != 'm') return Fail(start, "a sequence other than cursor, colour or cursor mode");
    std::vector<int> p;
    std::size_t k = 0;
    // With <= an empty body still gives one part, so ESC[m reads as the single parameter 0, a
    // reset.
    while (k <= body.size()) {
      const auto next = body.find(';', k);
      const std::string part = body.substr(k, next == std::string::npos ? std::string::npos : next - k);
      p.push_back(part.empty() ? 0 : std::stoi(part));
      if (next == std::string::npos) break;
      k = next + 1;
    }
    // Reset is accepted only on its own; 0 joined with other parameters falls through to the
    // failure below.
    if (p.size() == 1 && p[0] == 0) {
      foreground_ = background_ = {};
      return true;
    }
    // For example 38;2;255;255;85 sets the foreground and leaves the background as it was.
    if (p.size() == 5 && (p[0] == 38 || p[0] == 48) && p[1] == 2) {
      const Rgb8 c{static_cast<std::uint8_t>(p[2]), static_cast<std::uint8_t>(p[3]), static_cast<std::uint8_t>(p[4])};
      (p[0] == 38 ? foreground_ : background_) = c;
      return true;
    }
    return Fail(start, "a colour other than 24-bit");
  }

  CellFrame frame_;
  int column_ = 0;
  int row_ = 0;
  Rgb8 foreground_{};
  Rgb8 background_{};
  // Hidden until the output itself shows it.
  bool cursorVisible_ = false;
};

}  // namespace kvt::test
