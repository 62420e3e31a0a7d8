/*
 * Feeds terminal bytes to KeyDecoder and compares the keystrokes and terminal answers that come
 * out. Time is passed in by hand with Feed and Next, so the waiting for unfinished sequences is
 * tested without sleeping. The table test covers input that is settled by its own bytes; the tests
 * after it cover the delay, input split across reads and the order of the sequence table. The last
 * one compares split and unsplit decoding on random bytes.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kvt {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = KeyDecoder::Clock;

// A made-up moment that the tests add to; the real clock is not read.
const Clock::time_point kStart = Clock::time_point{} + 1h;
constexpr auto kDelay = 100ms;

KeyDecoder MakeDecoder() { return KeyDecoder(CommonKeySequences(), kDelay); }

std::vector<TerminalInput> Drain(KeyDecoder& decoder, Clock::time_point now) {
  // Next gives one input per call and an empty optional when nothing is ready at that time, which
  // ends the loop. Bytes still waiting for the delay stay in the decoder.
  std::vector<TerminalInput> inputs;
  while (auto input = decoder.Next(now)) inputs.push_back(*input);
  return inputs;
}

std::vector<TerminalInput> DecodeAll(std::string_view bytes) {
  KeyDecoder decoder = MakeDecoder();
  decoder.Feed(bytes, kStart);
  // Drained at the very time of feeding, so no delay has passed: a sequence still open at the end
  // of the bytes gives nothing here.
  return Drain(decoder, kStart);
}

TerminalInput Char(int c) { return CharacterKey(static_cast<std::uint8_t>(c)); }
TerminalInput Ext(std::uint8_t scan) { return ExtendedKey(scan); }

TEST(KeyDecoder, SequencesAndBytesBecomePcKeystrokes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<TerminalInput> expected;
  };
  // Some cases turn on details. In the malformed UTF-8, C3 is a lead byte without its
  // continuation: it is dropped, but the "(" after it is kept. Among the unknown sequences, the y
  // expected is the one typed after Esc O E; the last y is the final byte of a dropped sequence.
  // The NUL case needs the s suffix, as a plain literal would end at its first byte.
  const Case cases[] = {
      {"arrows, cursor mode",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Ext(scan::Up), Ext(scan::Down), Ext(scan::Right), Ext(scan::Left)}},
      {"arrows, application mode",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {Ext(scan::Up), Ext(scan::Down), Ext(scan::Right), Ext(scan::Left)}},
      {"page keys, Ins, Del",
       "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {Ext(scan::PgUp), Ext(scan::PgDn), Ext(scan::Ins), Ext(scan::Del)}},
      {"Home and End as four kinds of terminal send them",
       "\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[F\x1bOF\x1b[4~\x1b[8~",
       {Ext(scan::Home), Ext(scan::Home), Ext(scan::Home), Ext(scan::Home), Ext(scan::End), Ext(scan::End),
        Ext(scan::End), Ext(scan::End)}},
      {"F1-F12, xterm",
       "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68), Ext(133), Ext(134)}},
      {"F1-F5, VT220 and Linux console",
       "\x1b[11~\x1b[14~\x1b[[A\x1b[[E",
       {Ext(scan::F1), Ext(scan::F4), Ext(scan::F1), Ext(scan::F5)}},
      {"Enter as CR, LF and keypad Enter", "\r\n\x1bOM", {Char(13), Char(13), Char(13)}},
      {"Backspace as DEL and BS", "\x7f\x08", {Char(8), Char(8)}},
      {"plain characters and Tab", "aZ 7\t", {Char('a'), Char('Z'), Char(' '), Char('7'), Char(9)}},
      {"Ctrl+C", "x\x03", {Char('x'), InterruptKey{}}},
      {"UTF-8 to code page 852", "čŘůε", {Char(0x9F), Char(0xFC), Char(0x85), Char(0xEE)}},
      {"a character the screen cannot show is dropped", "a€b", {Char('a'), Char('b')}},
      {"malformed UTF-8 is dropped", "\x80\xC3(\xFF\xC0\xAF)", {Char('('), Char(')')}},
      {"Ctrl with the arrows; Shift with them is the arrow",
       "\x1b[1;5A\x1b[1;2B\x1b[1;5C\x1b[1;2D",
       {Ext(scan::CtrlUp), Ext(scan::Down), Ext(scan::CtrlRight), Ext(scan::Left)}},
      {"other modified keys and unknown sequences are dropped",
       "\x1b[1;3A\x1b[200~x\x1bOEy\x1b[?1;2$y",
       {Char('x'), Char('y')}},
      {"the device attributes answer", "\x1b[?62;4;22c", {DeviceAttributes{{62, 4, 22}}}},
      {"graphics answers; another command is dropped",
       "\x1b_Gi=31;OK\x1b\\\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b_X;OK\x1b\\a",
       {GraphicsAnswer{true}, GraphicsAnswer{false}, Char('a')}},
      {"a control byte ends what looked like a command: Ctrl+C is not swallowed",
       "\x1b_Gi\x03x",
       {Char(27), Char('_'), Char('G'), Char('i'), InterruptKey{}, Char('x')}},
      {"NUL is dropped", "\0a"s, {Char('a')}},
      {"Esc then a letter that starts no sequence", "\x1bx", {Char(27), Char('x')}},
      {"Esc twice, then Up", "\x1b\x1b\x1b[A", {Char(27), Char(27), Ext(scan::Up)}},
      {"Esc before a control byte", "\x1bO\x01", {Char(27), Char('O'), Char(1)}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.expected) << c.name;
}

// The delay counts as passed at exactly 100 ms: at 99 ms there is nothing yet, at 100 ms the Esc
// comes. Deadline names that moment while something waits and is empty otherwise, so a caller can
// tell how long it may sleep.
TEST(KeyDecoder, ALoneEscWaitsForTheDelayThenIsEsc) {
  KeyDecoder decoder = MakeDecoder();
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("\x1b", kStart);
  EXPECT_EQ(decoder.Next(kStart), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), kStart + kDelay);
  EXPECT_EQ(decoder.Next(kStart + kDelay - 1ms), std::nullopt);
  EXPECT_EQ(decoder.Next(kStart + kDelay), TerminalInput(Char(27)));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoder, EscAndUnderscoreWithoutATerminatorAreTwoKeysOnceTheDelayHasPassed) {
  KeyDecoder decoder = MakeDecoder();
  decoder.Feed("\x1b_Gi", kStart);
  EXPECT_EQ(decoder.Next(kStart + kDelay - 1ms), std::nullopt);
  // All four keys come at the same moment: once Esc is given up as the start of a command, the
  // bytes after it do not wait for a delay of their own.
  EXPECT_EQ(Drain(decoder, kStart + kDelay), (std::vector<TerminalInput>{Char(27), Char('_'), Char('G'), Char('i')}));
}

TEST(KeyDecoder, AnUnfinishedAnswerIsNeverTakenForKeys) {
  // The terminal's answer to the attributes query cut short: the keys the
  // user types after it are keys, and no Esc comes of it.
  KeyDecoder decoder = MakeDecoder();
  // Unlike Esc and an underscore, which turn back into keys, this beginning with a question mark
  // is thrown away when the delay passes.
  decoder.Feed("\x1b[?62;", kStart);
  EXPECT_EQ(decoder.Next(kStart + kDelay - 1ms), std::nullopt);
  EXPECT_EQ(Drain(decoder, kStart + kDelay), std::vector<TerminalInput>{});
  decoder.Feed("\x1b[A", kStart + 1s);
  EXPECT_EQ(Drain(decoder, kStart + 1s), std::vector<TerminalInput>{Ext(scan::Up)});

  // A new Esc ends the unfinished answer at once: DecodeAll lets no time pass, and still Up and x
  // come out.
  EXPECT_EQ(DecodeAll("\x1b[?62;\x1b[Ax"), (std::vector<TerminalInput>{Ext(scan::Up), Char('x')}));
  EXPECT_EQ(DecodeAll("\x1b[?6\x03"), std::vector<TerminalInput>{InterruptKey{}}) << "Ctrl+C still interrupts";
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder = MakeDecoder();
  decoder.Feed("\x1b[", kStart);
  EXPECT_EQ(decoder.Next(kStart + 60ms), std::nullopt);
  decoder.Feed("2", kStart + 70ms);
  // At 150 ms the first bytes are older than the delay, but the 2 came at 70 ms and moves the
  // deadline to 170 ms. The tilde at 160 ms is in time and completes Ins without further waiting.
  EXPECT_EQ(decoder.Next(kStart + 150ms), std::nullopt) << "the delay counts from the last byte";
  decoder.Feed("~", kStart + 160ms);
  EXPECT_EQ(Drain(decoder, kStart + 160ms), std::vector<TerminalInput>{Ext(scan::Ins)});
}

TEST(KeyDecoder, EscThenKeysTypedLaterAreKeys) {
  KeyDecoder decoder = MakeDecoder();
  decoder.Feed("\x1b[", kStart);  // Esc, then '[' typed at once
  EXPECT_EQ(Drain(decoder, kStart + kDelay), (std::vector<TerminalInput>{Char(27), Char('[')}));
  // The second round also shows that the first left nothing behind in the decoder that could join
  // with the new bytes.
  decoder.Feed("\x1bO", kStart + 1s);
  EXPECT_EQ(Drain(decoder, kStart + 1s + kDelay), (std::vector<TerminalInput>{Char(27), Char('O')}));
}

TEST(KeyDecoder, AUtf8CharacterMayArriveInPieces) {
  KeyDecoder decoder = MakeDecoder();
  decoder.Feed("\xC5", kStart);
  // A lead byte alone is held back like an open sequence; C5 and BE together are one character and
  // give one key.
  EXPECT_EQ(decoder.Next(kStart + 10ms), std::nullopt);
  decoder.Feed("\xBE", kStart + 20ms);
  EXPECT_EQ(decoder.Next(kStart + 20ms), TerminalInput(Char(0xA7))) << "ž";

  decoder.Feed("\xE2\x95", kStart + 1s);  // cut off for good
  // Two bytes of a three-byte character are dropped after the delay, not passed on as keys, and no
  // deadline remains.
  EXPECT_EQ(Drain(decoder, kStart + 1s + kDelay), std::vector<TerminalInput>{});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  // The same bytes stand in the common table as F1. The entry placed earlier wins, so they give
  // F12 here, while the sequence for F2 is still found in the common part.
  std::vector<KeySequence> table = {{"\x1b[11~", ExtendedKey(scan::F12)}};
  for (KeySequence& common : CommonKeySequences()) table.push_back(common);
  KeyDecoder decoder(table, kDelay);
  decoder.Feed("\x1b[11~\x1b[12~", kStart);
  EXPECT_EQ(Drain(decoder, kStart), (std::vector<TerminalInput>{Ext(scan::F12), Ext(scan::F2)}));
}

// Random input, biased towards the bytes sequences are made of: decoding
// never depends on how the bytes were split into reads, nothing is left once
// the delay has passed, and every key is one the PC keyboard could give.
TEST(KeyDecoder, RandomInputDecodesTheSameInAnyPiecesAndLeavesNothingBehind) {
  // Esc is in the list three times and the bracket twice, to make sequences likely; the last bytes
  // are whole UTF-8 characters and one byte that is not valid in UTF-8.
  const std::string alphabet = "\x1b\x1b\x1b[[O~;?0123456789ABCDHFPQRSc$ a\x03\x7f\r\x01\xc4\x8d\xe2\x95\x90\xff";
  // A fixed seed, so that a failing round comes again with the same bytes on the next run.
  std::mt19937 random(20261221);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(1, 24)(random);
    for (int i = 0; i < length; ++i) {
      bytes += random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    const std::vector<TerminalInput> whole = DecodeAll(bytes);

    KeyDecoder pieces = MakeDecoder();
    std::vector<TerminalInput> decoded;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t take = 1 + random() % 4;
      // Each piece is fed at kStart, so no delay passes between pieces and the split is the only
      // difference. substr shortens the last piece when take reaches past the end.
      pieces.Feed(std::string_view(bytes).substr(at, take), kStart);
      at += take;
      for (const TerminalInput& input : Drain(pieces, kStart)) decoded.push_back(input);
    }
    for (const TerminalInput& input : Drain(pieces, kStart + kDelay)) decoded.push_back(input);
    KeyDecoder once = MakeDecoder();
    once.Feed(bytes, kStart);
    // Drained in two steps, like the pieces: first what is settled at once, then what the delay
    // settles.
    std::vector<TerminalInput> expected = Drain(once, kStart);
    for (const TerminalInput& input : Drain(once, kStart + kDelay)) expected.push_back(input);

    ASSERT_EQ(decoded, expected) << "round " << round;
    ASSERT_EQ(pieces.Deadline(), std::nullopt) << "round " << round;
    // The size is compared first because std::equal with three iterators would otherwise read past
    // the end of expected.
    ASSERT_TRUE(whole.size() <= expected.size() && std::equal(whole.begin(), whole.end(), expected.begin()))
        << "waiting only adds what was still open, round " << round;
    for (const TerminalInput& input : expected) {
      if (const auto* key = std::get_if<KeyStroke>(&input)) {
        // A keystroke has either a character or a scan code: both zero would be no key, both set
        // would be ambiguous. Interrupts and terminal answers are other types and are passed over.
        ASSERT_TRUE(key->character != 0 || key->scanCode != 0) << "round " << round;
        ASSERT_TRUE(key->character == 0 || key->scanCode == 0) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace kvt
