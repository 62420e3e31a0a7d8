/*
 * Checks how a browser's key name and modifier bits become a key press of the program, and how
 * such a press travels through the page as one integer. A press pairs an action with a keystroke;
 * the screenshot and fullscreen actions leave the stroke at its default, and a wholly default
 * press means the key is left to the browser. The mapping is tested by a table, the packing by a
 * round trip.
 */
#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/charset.h"

namespace kvt {
namespace {

using namespace browser_modifier;

// `key` is either a key's name, such as "ArrowUp", or the typed character in UTF-8. `modifiers` is
// an OR of browser_modifier bits.
struct KeyCase {
  std::string key;
  unsigned modifiers;
  BrowserKeyPress expected;
};
// The suite has no name generator, so its tests are numbered by their place in the table; this
// text tells which key a number stands for.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "key \"" << c.key << "\" modifiers " << c.modifiers; }

constexpr BrowserKeyPress Stroke(KeyStroke stroke) { return {BrowserKeyAction::Stroke, stroke}; }
// The default press, which the packing test also sends through as its first value.
constexpr BrowserKeyPress Ignored() { return {}; }

class BrowserKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyTest, MapsAsTheWindowDoes) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(MapBrowserKey(c.key, c.modifiers), c.expected) << "key \"" << c.key << "\" modifiers " << c.modifiers;
}

// The rows fix which modifier wins. AltGraph overrides Ctrl and Alt: Alt with Enter toggles
// fullscreen, but with AltGraph added it is character 13, and "@" is typed although Ctrl is down,
// while Ctrl with "r" is ignored. Shift leaves the cursor keys as they are, so Ctrl and Shift with
// ArrowDown give CtrlDown. "\xC4" is a lone UTF-8 lead byte and must be dropped like a character
// the screen lacks.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyTest,
    ::testing::Values(
        // Control keys as characters.
        KeyCase{"Enter", 0, Stroke(CharacterKey(13))}, KeyCase{"Enter", Shift, Stroke(CharacterKey(13))},
        KeyCase{"Escape", 0, Stroke(CharacterKey(27))}, KeyCase{"Backspace", 0, Stroke(CharacterKey(8))},
        KeyCase{"Tab", 0, Stroke(CharacterKey(9))}, KeyCase{" ", 0, Stroke(CharacterKey(' '))},
        // The cursor block (and the keypad with Num Lock off, which browsers name the same).
        KeyCase{"ArrowUp", 0, Stroke(ExtendedKey(scan::Up))}, KeyCase{"ArrowDown", 0, Stroke(ExtendedKey(scan::Down))},
        KeyCase{"ArrowLeft", 0, Stroke(ExtendedKey(scan::Left))},
        KeyCase{"ArrowRight", Shift, Stroke(ExtendedKey(scan::Right))},
        KeyCase{"ArrowUp", Ctrl, Stroke(ExtendedKey(scan::CtrlUp))},
        KeyCase{"ArrowDown", Ctrl | Shift, Stroke(ExtendedKey(scan::CtrlDown))},
        KeyCase{"ArrowLeft", Ctrl, Stroke(ExtendedKey(scan::CtrlLeft))},
        KeyCase{"ArrowRight", Ctrl, Stroke(ExtendedKey(scan::CtrlRight))},
        KeyCase{"PageUp", 0, Stroke(ExtendedKey(scan::PgUp))}, KeyCase{"PageDown", 0, Stroke(ExtendedKey(scan::PgDn))},
        KeyCase{"Home", 0, Stroke(ExtendedKey(scan::Home))}, KeyCase{"End", 0, Stroke(ExtendedKey(scan::End))},
        KeyCase{"Insert", 0, Stroke(ExtendedKey(scan::Ins))}, KeyCase{"Delete", 0, Stroke(ExtendedKey(scan::Del))},
        // F-keys; F12 and Print Screen belong to the page.
        KeyCase{"F1", 0, Stroke(ExtendedKey(scan::F1))}, KeyCase{"F10", 0, Stroke(ExtendedKey(scan::F10))},
        KeyCase{"F11", 0, Stroke(ExtendedKey(scan::F11))}, KeyCase{"F12", 0, {BrowserKeyAction::Screenshot, {}}},
        KeyCase{"PrintScreen", 0, {BrowserKeyAction::Screenshot, {}}},
        KeyCase{"Enter", Alt, {BrowserKeyAction::ToggleFullscreen, {}}},
        // Characters in the program's character set, Czech letters included.
        KeyCase{"a", 0, Stroke(CharacterKey('a'))}, KeyCase{"A", Shift, Stroke(CharacterKey('A'))},
        KeyCase{"7", 0, Stroke(CharacterKey('7'))}, KeyCase{".", 0, Stroke(CharacterKey('.'))},
        KeyCase{"č", 0, Stroke(CharacterKey(0x9F))}, KeyCase{"Ř", Shift, Stroke(CharacterKey(0xFC))},
        KeyCase{"ů", 0, Stroke(CharacterKey(0x85))}, KeyCase{"é", 0, Stroke(CharacterKey(0x82))},
        // AltGr (Ctrl+Alt on some systems) types characters too.
        KeyCase{"@", Ctrl | Alt | AltGraph, Stroke(CharacterKey('@'))},
        KeyCase{"Enter", Alt | AltGraph, Stroke(CharacterKey(13))},
        // What the browser keeps: shortcuts, modifier and dead keys, names of other keys.
        KeyCase{"r", Ctrl, Ignored()}, KeyCase{"c", Meta, Ignored()}, KeyCase{"Shift", Shift, Ignored()},
        KeyCase{"Control", Ctrl, Ignored()}, KeyCase{"Dead", 0, Ignored()}, KeyCase{"Unidentified", 0, Ignored()},
        KeyCase{"CapsLock", 0, Ignored()}, KeyCase{"F13", 0, Ignored()}, KeyCase{"", 0, Ignored()},
        // Characters the screen cannot show, and text that is not one character.
        KeyCase{"€", 0, Ignored()}, KeyCase{"ab", 0, Ignored()}, KeyCase{"\xC4", 0, Ignored()}));

// The values cover each action, the highest character code, 0xFF, and extended keys, so a packing
// that lost a bit or mixed up characters and scan codes would not compare equal. F12 is here as a
// plain stroke, although MapBrowserKey turns that key into a screenshot.
TEST(BrowserKeyPacking, EveryPressSurvivesThePageAndBack) {
  for (const BrowserKeyPress press :
       {BrowserKeyPress{}, Stroke(CharacterKey(0xFF)), Stroke(ExtendedKey(scan::F12)), Stroke(ExtendedKey(scan::Del)),
        BrowserKeyPress{BrowserKeyAction::Screenshot, {}}, BrowserKeyPress{BrowserKeyAction::ToggleFullscreen, {}}}) {
    const std::int32_t packed = PackBrowserKey(press);
    // Zero is allowed; only the sign bit has to stay clear, whatever the action and stroke.
    EXPECT_GE(packed, 0) << "the page takes negative numbers for no key";
    EXPECT_EQ(UnpackBrowserKey(packed), press);
  }
}

}  // namespace
}  // namespace kvt
