// The 80x25 colour text screen with a keyboard: text window, cursor, colours,
// the cell memory, line input and keystrokes with extended keys.
// Coordinates are 1-based (column, row) relative to the text window.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/screen.h"

namespace kvt {

class TextConsole {
 public:
  TextConsole(Screen& screen, Backend& backend);

  void SetTextWindow(int x1, int y1, int x2, int y2);
  void ClearTextWindow();
  void MoveCursor(int column, int row);
  int CursorColumn() const;  // window-relative
  int CursorRow() const;
  void SetTextColor(int colour);
  void SetTextBackground(int colour);
  int TextAttribute() const { return attribute_; }

  // Every byte is shown as its glyph; none is interpreted as a control.
  void WriteText(std::string_view text);
  void WriteChar(std::uint8_t character);
  void WriteInteger(long value, int width = 0);
  // Fixed-point with `decimals` decimals, right-aligned in `width`.
  void WriteReal(double value, int width, int decimals);
  void EndLine();

  // A typed line with echo: Backspace deletes the last character, Esc the whole
  // line, Enter ends it and moves to the next row. Only printable characters are
  // taken. The result is cut to maxLength. `entry` tells the back end what is
  // typed while the line is read.
  std::string ReadLine(int maxLength, LineEntry entry = LineEntry::Text);

  bool KeyAvailable();
  std::uint8_t GetKey();
  // Blocks until a key is available without reading it.
  void WaitUntilKeyAvailable();
  void Pause(int milliseconds);
  void SetCursorShape(int firstLine, int lastLine);

  // The cells as bytes, 160 a row: character, then attribute.
  std::span<std::uint8_t> CellMemory() { return screen_.cells; }

  // Window edges, 1-based screen cells.
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Shows the screen now (used when a mode switch has changed it).
  void Present();

 private:
  void PutCell(std::uint8_t character);
  void ScrollWindowUp();
  KeyStroke NextStroke();

  Screen& screen_;
  Backend& backend_;
  int left_ = 1, top_ = 1, right_ = Screen::Columns, bottom_ = Screen::Rows;
  std::uint8_t attribute_ = 0x07;
  std::deque<KeyStroke> unread_;  // keys taken from the back end, not yet read
  int pendingScanCode_ = -1;      // second half of an extended key
};

}  // namespace kvt
