/*
 * Checks that a terminal's name is turned into control strings, key sequences and a colour depth,
 * and that unusable terminals are refused. The expected strings rest on the terminfo entries of
 * the machine that runs the tests, so xterm-256color, xterm and vt100 must be installed there.
 */
#include "platform/terminal/terminfo_description.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

namespace kvt {
namespace {

// False means either that the bytes are missing or that their first entry is another key, so a
// later duplicate cannot hide a wrong earlier one.
bool HasKey(const TerminalDescription& d, const std::string& bytes, KeyStroke key) {
  for (const KeySequence& sequence : d.keys) {
    if (sequence.bytes == bytes) return sequence.key == key;  // the first entry decides
  }
  return false;
}

TEST(TerminfoDescription, XtermStringsKeysAndColourDepth) {
  const TerminalDescription xterm = DescribeTerminal("xterm-256color", STDERR_FILENO, false);
  EXPECT_EQ(xterm.controls.depth, ColourDepth::Palette256);
  // The arguments are column and row from 0, while the sequence has the row first and counts from
  // 1.
  EXPECT_EQ(xterm.controls.moveCursor(2, 1), "\x1b[2;3H");
  EXPECT_EQ(xterm.controls.foreground(227), "\x1b[38;5;227m");
  EXPECT_FALSE(xterm.controls.avoidLastCell);
  EXPECT_NE(xterm.enter.find("\x1b[?1049h"), std::string::npos) << "the alternate screen";
  EXPECT_NE(xterm.leave.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(xterm.leave.find(xterm.controls.showCursor), std::string::npos);
  EXPECT_TRUE(HasKey(xterm, "\x1bOA", ExtendedKey(scan::Up))) << "keypad mode";
  EXPECT_TRUE(HasKey(xterm, "\x1b[A", ExtendedKey(scan::Up))) << "and the common spelling";
  EXPECT_TRUE(HasKey(xterm, "\x1b[24~", ExtendedKey(scan::F12)));

  EXPECT_EQ(DescribeTerminal("xterm-256color", STDERR_FILENO, true).controls.depth, ColourDepth::Direct);
  EXPECT_EQ(DescribeTerminal("xterm", STDERR_FILENO, false).controls.depth, ColourDepth::Palette8);
}

TEST(TerminfoDescription, DelayMarksAreLeftOut) {
  const TerminalDescription vt100 = DescribeTerminal("vt100", STDERR_FILENO, false);  // cup=\E[%i%p1%d;%p2%dH$<5>
  // The $<5> in the entry asks for a delay and is no text to send.
  EXPECT_EQ(vt100.controls.moveCursor(0, 0), "\x1b[1;1H");
  EXPECT_EQ(vt100.clearScreen, "\x1b[H\x1b[J");
  EXPECT_EQ(vt100.enter.find("$<"), std::string::npos);
  EXPECT_EQ(vt100.leave.find("$<"), std::string::npos);
}

TEST(TerminfoDescription, TerminalsItCannotDriveAreRefusedWithAReason) {
  for (const char* term : {"", "no-such-terminal-kvt", "dumb"}) {
    EXPECT_THROW(DescribeTerminal(term, STDERR_FILENO, false), std::runtime_error) << term;
  }
}

}  // namespace
}  // namespace kvt
