/*
 * Checks how ParseKeyScript turns a script's text into items, which messages its errors carry and
 * which snapshot names IsValidSnapName takes. KeysOf flattens the parsed items into one list of
 * keys, so that a whole script can be compared with a single expected vector.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

// Snaps and type-ahead groups add nothing here, so a test has to look at those by their index.
std::vector<KeyStroke> KeysOf(const std::vector<ScriptItem>& items) {
  std::vector<KeyStroke> keys;
  for (const auto& item : items) {
    if (const auto* key = std::get_if<ScriptKey>(&item)) keys.push_back(key->key);
    if (const auto* typed = std::get_if<ScriptTyped>(&item)) {
      // The cast keeps a byte such as 0x9F from becoming negative where char is signed.
      for (char c : typed->characters) keys.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
    }
  }
  return keys;
}

TEST(KeyScript, NamesStringsSnapsAndGroups) {
  const auto items = ParseKeyScript(
      "# menu\n"
      "snap menu Down\tF7 # comment to the end\n"
      "\"a\\\"\\\\č\" { Esc Enter } Ins\n");
  // The six are the snap, Down, F7, the string, the group and Ins; comments and line ends make no
  // item.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(std::get<ScriptSnap>(items[0]).name, "menu");
  const std::vector<KeyStroke> expected = {ExtendedKey(80),    ExtendedKey(65),    CharacterKey('a'), CharacterKey('"'),
                                           CharacterKey('\\'), CharacterKey(0x9F), ExtendedKey(82)};
  EXPECT_EQ(KeysOf(items), expected);
  EXPECT_EQ(std::get<ScriptTyped>(items[3]).characters, "a\"\\\x9F") << "a string is one item";
  const auto& group = std::get<ScriptTypeAhead>(items[4]);
  EXPECT_EQ(group.keys, (std::vector<KeyStroke>{CharacterKey(27), CharacterKey(13)}));
}

TEST(KeyScript, ErrorsNameTheTokenAndItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"Enter\n\nPageDown", "line 3: unknown token \"PageDown\""},
      {"\"abc", "line 1: unterminated string"},
      {"Esc\n{ Enter", "line 2: '{' without '}'"},
      {"}", "line 1: '}' without '{'"},
      {"snap ../x", "invalid snapshot name"},
      {"snap", "snap without a name"},
      {"\"€\"", "cannot type"},
      // A long token is quoted in part, cut where a character begins (é is
      // bytes 40 and 41).
      {"Esc aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbb",
       "unknown token \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" (and 5 bytes more)"},
  };
  for (const auto& [script, message] : cases) {
    try {
      ParseKeyScript(script);
      ADD_FAILURE() << "accepted: " << script;
    } catch (const KeyScriptError& e) {
      // A search, not an equality, so a case may give just the part of the message that matters to
      // it.
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(KeyScript, SnapNamesStayInsideTheirFolder) {
  for (const char* name : {"menu", "page-1", "a_b.c"}) EXPECT_TRUE(IsValidSnapName(name)) << name;
  for (const char* name : {"", ".hidden", "a/b", "..", "a b"}) EXPECT_FALSE(IsValidSnapName(name)) << name;
}

}  // namespace
}  // namespace kvt
