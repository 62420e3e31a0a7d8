/*
 * Gives the screen's contents as UTF-8, either whole or just what stands before the cursor. On a
 * graphics screen the text comes from the recorded runs, in drawing order, not by position.
 */
#include "platform/web/screen_text.h"

#include <string_view>

#include "model/charset.h"

namespace kvt {

namespace {
bool IsFrame(char32_t shown) { return shown >= 0x2500 && shown <= 0x259F; }

std::string_view WithoutBlanks(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}
}  // namespace

std::string ReaderText(const Screen& screen) {
  std::string out;
  if (screen.mode == DisplayMode::Graphics) {
    for (std::uint16_t i = 0; i < screen.textRuns.count; ++i) {
      for (const char c : screen.textRuns.runs[i].text())
        AppendUtf8(out, DisplayCodePoint(static_cast<std::uint8_t>(c)));
      out += '\n';
    }
    return out;
  }
  for (int row = 0; row < Screen::Rows; ++row) {
    std::string line;
    for (int column = 0; column < Screen::Columns; ++column) {
      AppendUtf8(line, DisplayCodePoint(screen.character(column, row)));
    }
    // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so just the line break
    // is added.
    out.append(line, 0, line.find_last_not_of(' ') + 1);
    out += '\n';
  }
  return out;
}

std::string PromptText(const Screen& screen) {
  if (screen.mode != DisplayMode::Text) return {};
  std::string line;
  for (int column = 0; column < screen.cursorColumn && column < Screen::Columns; ++column) {
    const char32_t shown = DisplayCodePoint(screen.character(column, screen.cursorRow));
    // Frame characters become blanks so that the trimming below removes a box's edge too: "│ Name:
    // " gives "Name:".
    AppendUtf8(line, IsFrame(shown) ? U' ' : shown);
  }
  return std::string(WithoutBlanks(line));
}

}  // namespace kvt
