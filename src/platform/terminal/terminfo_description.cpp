/*
 * Looks a terminal up in the terminfo database and copies what the back end needs into a
 * TerminalDescription: control strings, colour depth, key sequences and a fallback size. The small
 * helpers turn absent capabilities into empty strings, false or a default, so that apart from
 * cursor movement a missing capability is no error. The database entry is loaded just for the
 * duration of DescribeTerminal, hence the copies.
 */
#include "platform/terminal/terminfo_description.h"

#include <cctype>
#include <stdexcept>
#include <utility>

// Last: these headers define macros with common names.
#include <term.h>

namespace kvt {

namespace {
// The string without terminfo's delay marks ("$<5>", "$<2*/>"): they ask the
// writer to wait, and sent as they are they would show as text.
std::string WithoutPadding(std::string text) {
  std::size_t at = 0;
  while ((at = text.find("$<", at)) != std::string::npos) {
    std::size_t end = at + 2;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.' ||
                                 text[end] == '*' || text[end] == '/')) {
      ++end;
    }
    if (end < text.size() && text[end] == '>' && end > at + 2) {
      // The search position stays put after an erase, so a mark directly behind is found too:
      // "ab$<5>c" becomes "abc". An incomplete mark such as "$<>" is kept and stepped over, which
      // keeps the loop moving.
      text.erase(at, end + 1 - at);
    } else {
      at += 2;
    }
  }
  return text;
}

std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns null for an absent capability and -1 cast to a pointer for a name that is no
  // string capability; reading through the latter would crash.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

// tigetflag gives -1 for a name that is no boolean capability, so a plain test for nonzero would
// take it as set.
bool Flag(const char* name) { return tigetflag(name) > 0; }

int Number(const char* name, int otherwise) {
  const int value = tigetnum(name);
  return value > 0 ? value : otherwise;
}

// The capability with the parameters filled in; empty when there is none.
std::string Formatted(const std::string& capability, int a) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a);
  // Copied at once, because the next tiparm call may overwrite the buffer it returned.
  return text == nullptr ? std::string() : std::string(text);
}

std::string Formatted(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b);
  return text == nullptr ? std::string() : std::string(text);
}

struct NamedKey {
  const char* capability;
  KeyStroke key;
};

constexpr NamedKey kTerminfoKeys[] = {
    {"kcuu1", ExtendedKey(scan::Up)},    {"kcud1", ExtendedKey(scan::Down)}, {"kcub1", ExtendedKey(scan::Left)},
    {"kcuf1", ExtendedKey(scan::Right)}, {"khome", ExtendedKey(scan::Home)}, {"kend", ExtendedKey(scan::End)},
    {"kpp", ExtendedKey(scan::PgUp)},    {"knp", ExtendedKey(scan::PgDn)},   {"kich1", ExtendedKey(scan::Ins)},
    {"kdch1", ExtendedKey(scan::Del)},   {"kf1", ExtendedKey(scan::F1)},     {"kf2", ExtendedKey(scan::F2)},
    {"kf3", ExtendedKey(scan::F3)},      {"kf4", ExtendedKey(scan::F4)},     {"kf5", ExtendedKey(scan::F5)},
    {"kf6", ExtendedKey(scan::F6)},      {"kf7", ExtendedKey(scan::F7)},     {"kf8", ExtendedKey(scan::F8)},
    {"kf9", ExtendedKey(scan::F9)},      {"kf10", ExtendedKey(scan::F10)},   {"kf11", ExtendedKey(scan::F11)},
    {"kf12", ExtendedKey(scan::F12)},    {"kent", CharacterKey(13)},
};
}  // namespace

TerminalDescription DescribeTerminal(const std::string& term, int fd, bool directColourAnnounced) {
  if (term.empty()) throw std::runtime_error("TERM is not set; the terminal back end needs to know the terminal");
  int error = 0;
  // Passing &error makes setupterm report a failure; with a null pointer it would print a message
  // and exit the program.
  if (setupterm(term.c_str(), fd, &error) != 0 || error != 1) {
    throw std::runtime_error("the terminal type '" + term + "' is not in the terminfo database");
  }
  // Everything needed is copied out; tiparm needs no terminal loaded.
  struct LoadedTerminal {
    // set_curterm hands back the loaded entry while detaching it, and del_curterm frees it.
    // Declared after the successful load, this runs on normal return and on the throw below alike.
    ~LoadedTerminal() { del_curterm(set_curterm(nullptr)); }
  } release;
  const std::string cursorAddress = StringCapability("cup");
  if (cursorAddress.empty()) throw std::runtime_error("the terminal '" + term + "' cannot move its cursor");

  TerminalDescription description;
  TerminalControls& controls = description.controls;
  const int colours = Number("colors", 0);
  // An announcement of direct colour outranks the colour count, as many terminals with 24-bit
  // colour still report 256. Fewer than 16 colours, or no count, ends as Palette8.
  if (directColourAnnounced || Flag("RGB") || Flag("Tc")) {
    controls.depth = ColourDepth::Direct;
  } else if (colours >= 256) {
    controls.depth = ColourDepth::Palette256;
  } else if (colours >= 16) {
    controls.depth = ColourDepth::Palette16;
  } else {
    controls.depth = ColourDepth::Palette8;
  }
  const std::string setForeground = StringCapability("setaf");
  const std::string setBackground = StringCapability("setab");
  // The lambdas own copies of the strings because they outlive the loaded entry. cup takes the row
  // first, so the arguments swap: column 5, row 2 typically becomes ESC [ 3 ; 6 H, counted from 1.
  controls.moveCursor = [cursorAddress](int column, int row) { return Formatted(cursorAddress, row, column); };
  controls.foreground = [setForeground](int number) { return Formatted(setForeground, number); };
  controls.background = [setBackground](int number) { return Formatted(setBackground, number); };
  controls.resetAttributes = StringCapability("sgr0");
  controls.bold = StringCapability("bold");
  controls.reverse = StringCapability("rev");
  controls.showCursor = StringCapability("cnorm");
  controls.hideCursor = StringCapability("civis");

  const std::string marginsOff = StringCapability("rmam");
  // Such a terminal wraps as soon as its last column is written and cannot be told not to, so
  // filling the bottom right cell would scroll the screen.
  controls.avoidLastCell = Flag("am") && !Flag("xenl") && marginsOff.empty();

  description.clearScreen = StringCapability("clear");
  if (description.clearScreen.empty()) description.clearScreen = Formatted(cursorAddress, 0, 0);
  // smcup leads so that the rest acts on the alternate screen, and attributes are reset before
  // clearing so that it clears in the default colours. The leave string ends with rmcup for the
  // matching reason.
  description.enter = StringCapability("smcup") + StringCapability("smkx") + marginsOff + controls.resetAttributes +
                      description.clearScreen + controls.hideCursor;
  description.leave = controls.resetAttributes + controls.showCursor + StringCapability("rmkx") +
                      StringCapability("smam") + StringCapability("rmcup");

  for (const NamedKey& named : kTerminfoKeys) {
    std::string bytes = StringCapability(named.capability);
    // Sequences of one byte or without a leading Escape are left out, as they could not be told
    // from typed characters; a kent that is a bare carriage return is one example.
    if (bytes.size() >= 2 && bytes.front() == '\x1b') description.keys.push_back({std::move(bytes), named.key});
  }
  for (KeySequence& common : CommonKeySequences()) description.keys.push_back(std::move(common));

  // Used by the back end when the terminal driver reports no size.
  description.terminfoColumns = Number("cols", 80);
  description.terminfoRows = Number("lines", 24);
  return description;
}

}  // namespace kvt
