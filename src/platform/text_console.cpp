/*
 * Turns window-relative output into changes of the shared Screen's cells and cursor, and the back
 * end's keystrokes into bytes and edited lines. Text goes through PutCell, which wraps by EndLine,
 * which in turn scrolls by ScrollWindowUp on the window's bottom row. Writing changes memory
 * alone; the back end gets the screen when a key is polled or waited for, on a pause, or by
 * Present.
 */
#include "platform/text_console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/fixed_point.h"

namespace kvt {

namespace {
constexpr std::uint8_t kEnter = 13, kEscape = 27, kBackspace = 8;
// The line buffer of ReadLine: what is typed beyond it is not echoed.
constexpr std::size_t kLineBufferLength = 127;
}  // namespace

TextConsole::TextConsole(Screen& screen, Backend& backend) : screen_(screen), backend_(backend) {}

void TextConsole::SetTextWindow(int x1, int y1, int x2, int y2) {
  // A bad rectangle is ignored whole: window and cursor stay as they were. A window of a single
  // cell passes.
  if (x1 < 1 || y1 < 1 || x2 > Screen::Columns || y2 > Screen::Rows || x1 > x2 || y1 > y2) return;
  left_ = x1;
  top_ = y1;
  right_ = x2;
  bottom_ = y2;
  // The cursor is held in screen coordinates and may lie outside the new window; MoveCursor checks
  // against the edges, so they must be set first.
  MoveCursor(1, 1);
}

void TextConsole::ClearTextWindow() {
  for (int row = top_ - 1; row < bottom_; ++row) {
    for (int column = left_ - 1; column < right_; ++column) {
      const auto at = Screen::Offset(column, row);
      screen_.cells[at] = ' ';
      screen_.cells[at + 1] = attribute_;
    }
  }
  MoveCursor(1, 1);
}

void TextConsole::MoveCursor(int column, int row) {
  // Window edge and argument are both 1-based, so each loses one: left_ 10 and column 3 give
  // screen column 11, counted from 0.
  const int x = left_ - 1 + column - 1;
  const int y = top_ - 1 + row - 1;
  // A target outside the window is ignored, not clamped.
  if (x < left_ - 1 || x > right_ - 1 || y < top_ - 1 || y > bottom_ - 1) return;
  screen_.cursorColumn = x;
  screen_.cursorRow = y;
}

int TextConsole::CursorColumn() const { return screen_.cursorColumn - (left_ - 1) + 1; }
int TextConsole::CursorRow() const { return screen_.cursorRow - (top_ - 1) + 1; }

void TextConsole::SetTextColor(int colour) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (colour & 0x0F));
}

void TextConsole::SetTextBackground(int colour) {
  // Only the low four bits of the colour count: attribute 0x07 with background 1 becomes 0x17.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x0F) | ((colour & 0x0F) << 4));
}

void TextConsole::PutCell(std::uint8_t character) {
  const auto at = Screen::Offset(screen_.cursorColumn, screen_.cursorRow);
  screen_.cells[at] = character;
  screen_.cells[at + 1] = attribute_;
  // Wraps as soon as the last column is written, so filling the window's bottom right cell scrolls
  // at once.
  if (screen_.cursorColumn + 1 > right_ - 1) {
    EndLine();
  } else {
    ++screen_.cursorColumn;
  }
}

void TextConsole::WriteText(std::string_view text) {
  for (char c : text) PutCell(static_cast<std::uint8_t>(c));
}

void TextConsole::WriteChar(std::uint8_t character) { PutCell(character); }

void TextConsole::WriteInteger(long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*ld", width, value);
  WriteText(buffer);
}

void TextConsole::WriteReal(double value, int width, int decimals) {
  // Rounded as the data file rounds (halves away from zero), so a value shows
  // as it will be written.
  std::string text;
  if (std::isfinite(value)) {
    text = FormatFixed(value, decimals);
  } else {
    text = std::isnan(value) ? "NaN" : (value > 0 ? "+Inf" : "-Inf");
  }
  // The max keeps a negative width from becoming a huge unsigned one; text longer than the width
  // is not cut.
  if (text.size() < static_cast<std::size_t>(std::max(width, 0)))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  WriteText(text);
}

void TextConsole::EndLine() {
  screen_.cursorColumn = left_ - 1;
  if (screen_.cursorRow >= bottom_ - 1) {
    ScrollWindowUp();
  } else {
    ++screen_.cursorRow;
  }
}

void TextConsole::ScrollWindowUp() {
  // Goes from the top down, so each row is copied before it is overwritten.
  for (int row = top_ - 1; row < bottom_ - 1; ++row) {
    for (int column = left_ - 1; column < right_; ++column) {
      const auto to = Screen::Offset(column, row);
      const auto from = Screen::Offset(column, row + 1);
      screen_.cells[to] = screen_.cells[from];
      screen_.cells[to + 1] = screen_.cells[from + 1];
    }
  }
  for (int column = left_ - 1; column < right_; ++column) {
    const auto at = Screen::Offset(column, bottom_ - 1);
    screen_.cells[at] = ' ';
    screen_.cells[at + 1] = attribute_;
  }
}

std::string TextConsole::ReadLine(int maxLength, LineEntry entry) {
  // The destructor resets the entry mode however ReadLine ends, an exception included.
  struct EntryScope {
    Backend& backend;
    EntryScope(Backend& b, LineEntry e) : backend(b) { backend.setLineEntry(e); }
    ~EntryScope() { backend.setLineEntry(LineEntry::None); }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;
  } scope(backend_, entry);
  std::string line;
  // Needs a non-empty line, as pop_back requires. From the window's left edge it steps back to the
  // end of the row above, undoing PutCell's wrap.
  const auto eraseLast = [&] {
    line.pop_back();
    if (screen_.cursorColumn > left_ - 1) {
      --screen_.cursorColumn;
    } else if (screen_.cursorRow > top_ - 1) {
      --screen_.cursorRow;
      screen_.cursorColumn = right_ - 1;
    }
    const auto at = Screen::Offset(screen_.cursorColumn, screen_.cursorRow);
    screen_.cells[at] = ' ';
    screen_.cells[at + 1] = attribute_;
  };
  for (;;) {
    const std::uint8_t key = GetKey();
    if (key == 0) {
      // Takes the scan code GetKey has just set aside; left there, a code of 72 would be typed as
      // "H".
      GetKey();  // an extended key has no place in a line
    } else if (key == kEnter) {
      EndLine();
      break;
    } else if (key == kBackspace) {
      if (!line.empty()) eraseLast();
    } else if (key == kEscape) {
      while (!line.empty()) eraseLast();
    } else if (key >= 0x20 && key != 0x7F && line.size() < kLineBufferLength) {
      line += static_cast<char>(key);
      PutCell(key);
    }
  }
  // Cuts only the result, not the echo; a negative maxLength means no cut.
  if (maxLength >= 0 && line.size() > static_cast<std::size_t>(maxLength))
    line.resize(static_cast<std::size_t>(maxLength));
  return line;
}

KeyStroke TextConsole::NextStroke() {
  if (!unread_.empty()) {
    const KeyStroke stroke = unread_.front();
    unread_.pop_front();
    return stroke;
  }
  return backend_.waitKey(screen_);
}

bool TextConsole::KeyAvailable() { return pendingScanCode_ >= 0 || !unread_.empty() || backend_.keyAvailable(screen_); }

std::uint8_t TextConsole::GetKey() {
  // The second half of an extended key goes out before any queued stroke, so the pair is never
  // split.
  if (pendingScanCode_ >= 0) {
    const auto code = static_cast<std::uint8_t>(pendingScanCode_);
    pendingScanCode_ = -1;
    return code;
  }
  const KeyStroke stroke = NextStroke();
  if (stroke.character == 0) pendingScanCode_ = stroke.scanCode;
  return stroke.character;
}

void TextConsole::WaitUntilKeyAvailable() {
  if (KeyAvailable()) return;
  // unread_ is empty here, or KeyAvailable would have returned true, so the order of keys is kept.
  unread_.push_back(backend_.waitKey(screen_));
}

void TextConsole::Pause(int milliseconds) { backend_.pause(milliseconds, screen_); }

void TextConsole::SetCursorShape(int firstLine, int lastLine) {
  screen_.cursorFirstLine = firstLine;
  screen_.cursorLastLine = lastLine;
}

void TextConsole::Present() { backend_.present(screen_); }

}  // namespace kvt
