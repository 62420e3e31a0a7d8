/*
 * Builds the output that takes a terminal from one cell frame to the next. FrameUpdate walks the
 * cells row by row, skips those already shown and hands each one it writes to a Pen, which
 * remembers what it has sent during this update and appends only the changes. The cursor is dealt
 * with last, because writing cells moves it.
 */
#include "platform/terminal/frame_update.h"

#include "model/charset.h"

namespace kvt {

namespace {
constexpr char32_t kReplacementCharacter = U'\uFFFD';

constexpr char32_t SafeGlyph(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
    return kReplacementCharacter;
  }
  return cp;
}

// With "38" and pure red this gives ESC [38;2;255;0;0m; std::to_string prints the components as
// decimal numbers.
std::string DirectColour(const char* which, Rgb8 c) {
  return std::string("\x1b[") + which + ";2;" + std::to_string(c.red) + ';' + std::to_string(c.green) + ';' +
         std::to_string(c.blue) + 'm';
}

// The colours the terminal writes with now, as far as this update has set them.
class Pen {
 public:
  explicit Pen(const TerminalControls& controls) : controls_(controls) {}

  // Appends what must precede the cell's glyph. Monochrome sends attributes and returns early;
  // Palette8 adds bold for text colours from 8 up; the other depths send colours alone.
  void Use(const TerminalCell& cell, std::string& out) {
    if (controls_.depth == ColourDepth::Monochrome) {
      // Attributes only: a change of either starts again from a reset.
      const bool bold = NearestTextColour(cell.foreground) >= 8,
                 reverse = LighterBehind(cell.foreground, cell.background);
      if (!known_ || bold != bold_ || reverse != reverse_) {
        out += controls_.resetAttributes;
        if (bold) out += controls_.bold;
        if (reverse) out += controls_.reverse;
      }
      bold_ = bold;
      reverse_ = reverse;
      known_ = true;
      return;
    }
    if (controls_.depth == ColourDepth::Palette8) {
      const int text = NearestTextColour(cell.foreground);
      const bool bright = text >= 8;
      if (bold_ && !bright) {  // only a reset ends bold
        out += controls_.resetAttributes;
        bold_ = false;
        // The reset drops the colours as well, so this makes both be sent again below.
        known_ = false;
      }
      if (bright && !bold_) {
        out += controls_.bold;
        bold_ = true;
      }
    }
    // Compared before the mapping to a palette, so two shades with the same number still send it
    // again.
    if (!known_ || foreground_ != cell.foreground) out += Foreground(cell.foreground);
    if (!known_ || background_ != cell.background) out += Background(cell.background);
    foreground_ = cell.foreground;
    background_ = cell.background;
    known_ = true;
  }

 private:
  std::string Foreground(Rgb8 c) const {
    return controls_.depth == ColourDepth::Direct ? DirectForeground(c) : controls_.foreground(PaletteNumber(c));
  }

  std::string Background(Rgb8 c) const {
    return controls_.depth == ColourDepth::Direct ? DirectBackground(c) : controls_.background(PaletteNumber(c));
  }

  // The nearest colour the terminal's palette holds, by its number.
  int PaletteNumber(Rgb8 c) const {
    switch (controls_.depth) {
      case ColourDepth::Palette256: return NearestPalette256(c);
      // Direct is handled by Foreground and Background before they call this.
      case ColourDepth::Direct:
      case ColourDepth::Palette16: return AnsiColourNumber(NearestTextColour(c));
      case ColourDepth::Palette8:
      case ColourDepth::Monochrome: break;
    }
    // Eight colours leave three bits: number 12 becomes 4, and for text Use sends bold to mark the
    // bright half.
    return AnsiColourNumber(NearestTextColour(c)) & 7;
  }

  // Held by reference, so the controls must outlive the Pen.
  const TerminalControls& controls_;
  bool known_ = false;  // whether the colours below are the terminal's
  Rgb8 foreground_;
  Rgb8 background_;
  bool bold_ = false;
  bool reverse_ = false;
};
}  // namespace

std::string DirectForeground(Rgb8 c) { return DirectColour("38", c); }
std::string DirectBackground(Rgb8 c) { return DirectColour("48", c); }

std::string FrameUpdate(const CellFrame* shown, const CellFrame& next, const TerminalControls& controls) {
  // Cells of frames with different sizes do not correspond, and at() could index past the smaller
  // one.
  if (shown != nullptr && (shown->columns != next.columns || shown->rows != next.rows)) shown = nullptr;
  std::string out;
  Pen pen(controls);
  bool wroteCells = false;
  for (int row = 0; row < next.rows; ++row) {
    bool inRun = false;
    for (int column = 0; column < next.columns; ++column) {
      const TerminalCell& cell = next.at(column, row);
      const bool lastCell = row == next.rows - 1 && column == next.columns - 1;
      if ((shown != nullptr && shown->at(column, row) == cell) || (lastCell && controls.avoidLastCell)) {
        // The terminal's cursor stays behind a skipped cell, so the next one written needs its own
        // move: if columns 3, 4 and 7 differ, moves go to 3 and 7.
        inRun = false;
        continue;
      }
      if (!inRun) out += controls.moveCursor(column, row);
      inRun = true;
      wroteCells = true;
      pen.Use(cell, out);
      AppendUtf8(out, SafeGlyph(cell.glyph));
    }
  }

  const bool cursorWasVisible = shown != nullptr && shown->cursorVisible;
  const bool cursorMoved =
      shown == nullptr || shown->cursorColumn != next.cursorColumn || shown->cursorRow != next.cursorRow;
  if (next.cursorVisible) {
    // Written cells leave the terminal's cursor after the last of them, so it is put back even
    // when its place in the frame is unchanged. Moves of a hidden cursor are not sent; the move on
    // showing it makes up for them.
    if (wroteCells || cursorMoved || !cursorWasVisible) out += controls.moveCursor(next.cursorColumn, next.cursorRow);
    if (!cursorWasVisible) out += controls.showCursor;
  } else if (shown == nullptr || cursorWasVisible) {
    out += controls.hideCursor;
  }
  return out;
}

}  // namespace kvt
