/*
 * Turns the text of a key script into the list of items that the headless back end plays.
 * ParseKeyScript looks at one character to tell a string, a brace and a word apart, and the
 * Tokenizer moves through the text, counting lines for the error messages. Keys and string
 * characters join the group that is open, and otherwise become items of their own. The first error
 * throws, so a script is returned whole or not at all.
 */
#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "model/charset.h"

namespace kvt {

namespace {

// At most this much of a token goes into a message (a script of one 20 MB
// token would otherwise echo it all), cut where a character begins.
constexpr std::size_t kQuotedBytes = 40;

std::string Quoted(std::string_view token) {
  if (token.size() <= kQuotedBytes) return "\"" + std::string(token) + "\"";
  // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to the byte
  // that begins it. With a two-byte character at bytes 39 and 40 of a 50-byte token, 39 bytes are
  // quoted and 11 reported as more.
  std::size_t cut = kQuotedBytes;
  while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(token.substr(0, cut)) + "\" (and " + std::to_string(token.size() - cut) + " bytes more)";
}

struct NamedKey {
  std::string_view name;
  KeyStroke key;
};

constexpr std::array kNamedKeys = {
    NamedKey{"Enter", CharacterKey(13)},
    NamedKey{"Esc", CharacterKey(27)},
    NamedKey{"Space", CharacterKey(32)},
    NamedKey{"Tab", CharacterKey(9)},
    NamedKey{"Backspace", CharacterKey(8)},
    NamedKey{"Up", ExtendedKey(scan::Up)},
    NamedKey{"Down", ExtendedKey(scan::Down)},
    NamedKey{"Left", ExtendedKey(scan::Left)},
    NamedKey{"Right", ExtendedKey(scan::Right)},
    NamedKey{"PgUp", ExtendedKey(scan::PgUp)},
    NamedKey{"PgDn", ExtendedKey(scan::PgDn)},
    NamedKey{"Home", ExtendedKey(scan::Home)},
    NamedKey{"End", ExtendedKey(scan::End)},
    NamedKey{"Ins", ExtendedKey(scan::Ins)},
    NamedKey{"Del", ExtendedKey(scan::Del)},
    NamedKey{"F1", ExtendedKey(scan::F1)},
    NamedKey{"F2", ExtendedKey(scan::F2)},
    NamedKey{"F3", ExtendedKey(scan::F3)},
    NamedKey{"F4", ExtendedKey(scan::F4)},
    NamedKey{"F5", ExtendedKey(scan::F5)},
    NamedKey{"F6", ExtendedKey(scan::F6)},
    NamedKey{"F7", ExtendedKey(scan::F7)},
    NamedKey{"F8", ExtendedKey(scan::F8)},
    NamedKey{"F9", ExtendedKey(scan::F9)},
    NamedKey{"F10", ExtendedKey(scan::F10)},
    NamedKey{"F11", ExtendedKey(scan::F11)},
    NamedKey{"F12", ExtendedKey(scan::F12)},
    NamedKey{"CtrlUp", ExtendedKey(scan::CtrlUp)},
    NamedKey{"CtrlDown", ExtendedKey(scan::CtrlDown)},
    NamedKey{"CtrlLeft", ExtendedKey(scan::CtrlLeft)},
    NamedKey{"CtrlRight", ExtendedKey(scan::CtrlRight)},
};

// The match is exact, case included: "enter" is no key and ends as an unknown token.
std::optional<KeyStroke> KeyNamed(std::string_view name) {
  for (const auto& entry : kNamedKeys) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

// Holds only a view, so the script text must outlive it.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  // Skips blanks and comments; false at the end.
  bool SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // A comment is skipped up to its newline but not past it, so that the line is counted here.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return true;
      }
    }
    return false;
  }

  // Reads without a bounds check: call it only after SkipSpace has returned true.
  char Peek() const { return text_[pos_]; }
  int line() const { return line_; }

  // Ends at a quote, brace or '#' as well as at a blank, so Up{ is two tokens. The result is empty
  // when such a character comes first, as in snap "a", where the name is then refused.
  std::string Word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) && text_[pos_] != '{' &&
           text_[pos_] != '}' && text_[pos_] != '"' && text_[pos_] != '#') {
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  // Does not count lines, so it must not be used to step over a newline.
  void Advance() { ++pos_; }

  // A double-quoted string with \" and \\ escapes, as code page 852 keys.
  // The string's characters in code page 852.
  std::string QuotedCharacters() {
    // A string may run over several lines; errors about the whole of it name the line where it
    // began.
    const int startLine = line_;
    ++pos_;  // opening quote
    std::string utf8;
    for (;;) {
      if (pos_ >= text_.size()) throw KeyScriptError(startLine, "unterminated string");
      const char c = text_[pos_++];
      if (c == '"') break;
      if (c == '\n') ++line_;
      if (c == '\\') {
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\\')) {
          throw KeyScriptError(line_, "unknown escape in string (only \\\" and \\\\)");
        }
        utf8 += text_[pos_++];
      } else {
        utf8 += c;
      }
    }
    // Converted only once complete, because a character of several bytes is collected byte by
    // byte.
    const auto cp852 = Utf8ToCp852(utf8);
    if (!cp852) throw KeyScriptError(startLine, "string holds a character the program cannot type: " + Quoted(utf8));
    return *cp852;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

bool IsValidSnapName(std::string_view name) {
  // The empty test has to stay first, since front() needs a character.
  if (name.empty() || name.front() == '.' || name.size() > 100) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

std::vector<ScriptItem> ParseKeyScript(std::string_view text) {
  std::vector<ScriptItem> items;
  Tokenizer in(text);
  // Holds a value exactly while the parser is between '{' and '}'.
  std::optional<ScriptTypeAhead> group;
  int groupLine = 0;
  const auto addKeys = [&](const std::vector<KeyStroke>& keys) {
    for (const KeyStroke& key : keys) {
      if (group) {
        group->keys.push_back(key);
      } else {
        items.emplace_back(ScriptKey{key});
      }
    }
  };
  while (in.SkipSpace()) {
    const char c = in.Peek();
    if (c == '"') {
      std::string characters = in.QuotedCharacters();
      if (group) {
        // Through uint8_t, so that codes above 127 do not turn negative where char is signed.
        for (char typed : characters) group->keys.push_back(CharacterKey(static_cast<std::uint8_t>(typed)));
      } else if (!characters.empty()) {
        items.emplace_back(ScriptTyped{std::move(characters)});
      }
    } else if (c == '{') {
      if (group) throw KeyScriptError(in.line(), "'{' inside a group of typed-ahead keys");
      in.Advance();
      group.emplace();
      groupLine = in.line();
    } else if (c == '}') {
      if (!group) throw KeyScriptError(in.line(), "'}' without '{'");
      in.Advance();
      items.emplace_back(std::move(*group));
      // Moving the keys out leaves the optional engaged; without the reset the following keys
      // would still join a group.
      group.reset();
    } else {
      // Kept because the search for a snapshot's name may move on to later lines.
      const int line = in.line();
      const std::string word = in.Word();
      if (word == "snap") {
        if (group) throw KeyScriptError(line, "snap inside a group of typed-ahead keys");
        if (!in.SkipSpace()) throw KeyScriptError(line, "snap without a name");
        // Whatever word follows is the name, even that of a key: "snap Enter" takes a snapshot
        // called Enter.
        const std::string name = in.Word();
        if (!IsValidSnapName(name)) throw KeyScriptError(in.line(), "invalid snapshot name " + Quoted(name));
        items.emplace_back(ScriptSnap{name});
      } else if (const auto key = KeyNamed(word)) {
        addKeys({*key});
      } else {
        throw KeyScriptError(line, "unknown token " + Quoted(word));
      }
    }
  }
  // The end of the text is reached here, so the error names the line of the opening brace instead.
  if (group) throw KeyScriptError(groupLine, "'{' without '}'");
  return items;
}

}  // namespace kvt
