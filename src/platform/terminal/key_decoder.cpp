/*
 * Turns the raw bytes a terminal sends into keys, interrupts and answers to queries. Feed appends
 * to pending_ and notes the time, and Next decodes from the front, returning one input per call
 * until it has none. Since Esc is both a key and the start of longer sequences, an incomplete
 * front waits until escapeDelay_ has passed since the last byte. Deadline gives that moment, so
 * the caller knows when to call Next again without new bytes. The decoders report through Step
 * whether to wait or to go on after dropping bytes.
 */
#include "platform/terminal/key_decoder.h"

#include <utility>

#include "model/charset.h"

namespace kvt {

namespace {
constexpr KeyStroke kEscapeKey = CharacterKey(27);
constexpr KeyStroke kEnterKey = CharacterKey(13);
constexpr KeyStroke kBackspaceKey = CharacterKey(8);

// The numbers of a CSI sequence's parameter string "62;4;22".
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers;
  int value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Further digits are ignored once the value has six, so a long run of them cannot overflow
      // int.
      if (value < 100000) value = value * 10 + (c - '0');
    } else if (c == ';') {
      numbers.push_back(value);
      value = 0;
    }
  }
  numbers.push_back(value);
  return numbers;
}

constexpr bool InCsiBody(unsigned char c) { return c >= 0x20 && c <= 0x3F; }  // parameter or intermediate
constexpr bool CsiFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
}  // namespace

// Several spellings lead to one key because terminals differ and have normal and application
// modes. The order is free, since DecodeEscape takes the longest match.
std::vector<KeySequence> CommonKeySequences() {
  std::vector<KeySequence> table = {
      {"\x1b[A", ExtendedKey(scan::Up)},
      {"\x1bOA", ExtendedKey(scan::Up)},
      {"\x1b[B", ExtendedKey(scan::Down)},
      {"\x1bOB", ExtendedKey(scan::Down)},
      {"\x1b[C", ExtendedKey(scan::Right)},
      {"\x1bOC", ExtendedKey(scan::Right)},
      {"\x1b[D", ExtendedKey(scan::Left)},
      {"\x1bOD", ExtendedKey(scan::Left)},
      {"\x1b[H", ExtendedKey(scan::Home)},
      {"\x1bOH", ExtendedKey(scan::Home)},
      {"\x1b[1~", ExtendedKey(scan::Home)},
      {"\x1b[7~", ExtendedKey(scan::Home)},
      {"\x1b[F", ExtendedKey(scan::End)},
      {"\x1bOF", ExtendedKey(scan::End)},
      {"\x1b[4~", ExtendedKey(scan::End)},
      {"\x1b[8~", ExtendedKey(scan::End)},
      {"\x1b[2~", ExtendedKey(scan::Ins)},
      {"\x1b[3~", ExtendedKey(scan::Del)},
      {"\x1b[5~", ExtendedKey(scan::PgUp)},
      {"\x1b[6~", ExtendedKey(scan::PgDn)},
      {"\x1bOP", ExtendedKey(scan::F1)},
      {"\x1bOQ", ExtendedKey(scan::F2)},
      {"\x1bOR", ExtendedKey(scan::F3)},
      {"\x1bOS", ExtendedKey(scan::F4)},
      {"\x1b[11~", ExtendedKey(scan::F1)},
      {"\x1b[12~", ExtendedKey(scan::F2)},
      {"\x1b[13~", ExtendedKey(scan::F3)},
      {"\x1b[14~", ExtendedKey(scan::F4)},
      {"\x1b[[A", ExtendedKey(scan::F1)},
      {"\x1b[[B", ExtendedKey(scan::F2)},
      {"\x1b[[C", ExtendedKey(scan::F3)},
      {"\x1b[[D", ExtendedKey(scan::F4)},
      {"\x1b[[E", ExtendedKey(scan::F5)},
      {"\x1b[15~", ExtendedKey(scan::F5)},
      {"\x1b[17~", ExtendedKey(scan::F6)},
      {"\x1b[18~", ExtendedKey(scan::F7)},
      {"\x1b[19~", ExtendedKey(scan::F8)},
      {"\x1b[20~", ExtendedKey(scan::F9)},
      {"\x1b[21~", ExtendedKey(scan::F10)},
      {"\x1b[23~", ExtendedKey(scan::F11)},
      {"\x1b[24~", ExtendedKey(scan::F12)},
      {"\x1bOM", kEnterKey},
      // Ctrl (5) with an arrow, as xterm reports it, gives the PC's Ctrl codes;
      // Shift (2) with one is the arrow, as on the PC keyboard.
      {"\x1b[1;5A", ExtendedKey(scan::CtrlUp)},
      {"\x1b[1;2A", ExtendedKey(scan::Up)},
      {"\x1b[1;5B", ExtendedKey(scan::CtrlDown)},
      {"\x1b[1;2B", ExtendedKey(scan::Down)},
      {"\x1b[1;5C", ExtendedKey(scan::CtrlRight)},
      {"\x1b[1;2C", ExtendedKey(scan::Right)},
      {"\x1b[1;5D", ExtendedKey(scan::CtrlLeft)},
      {"\x1b[1;2D", ExtendedKey(scan::Left)},
  };
  return table;
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> sequences, std::chrono::milliseconds escapeDelay)
    : sequences_(std::move(sequences)), escapeDelay_(escapeDelay) {}

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point now) {
  // An empty read must not postpone the deadline of bytes already waiting.
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastByte_ = now;
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByte_ + escapeDelay_;
}

std::optional<TerminalInput> KeyDecoder::Next(Clock::time_point now) {
  while (!pending_.empty()) {
    // Measured from the newest byte, so a sequence arriving slowly stays alive as long as each gap
    // is shorter than the delay.
    const bool timedOut = now >= lastByte_ + escapeDelay_;
    const auto byte = static_cast<unsigned char>(pending_.front());
    // DecodeEscape leaves this at Wait unless it drops something, while DecodeUtf8 sets Again
    // first and returns to Wait only for an incomplete character.
    Step step = Step::Wait;
    std::optional<TerminalInput> result;
    if (byte == 0x1B) {
      result = DecodeEscape(timedOut, step);
    } else if (byte >= 0x80) {
      result = DecodeUtf8(timedOut, step);
    } else {
      Consume(1);
      switch (byte) {
        // A NUL byte gives no key; the loop moves on to the next byte.
        case 0x00: continue;
        case 0x03: return InterruptKey{};
        case '\r':
        case '\n': return kEnterKey;
        case 0x08:
        case 0x7F: return kBackspaceKey;
        default: return CharacterKey(byte);
      }
    }
    if (result) return result;
    if (step == Step::Wait) return std::nullopt;
  }
  return std::nullopt;
}

// Tries the key table first, then the general shapes of escape sequences, so that unknown ones can
// be dropped whole instead of appearing as typed text. Whatever fits no shape is the Esc key, with
// the following bytes left for later calls.
std::optional<TerminalInput> KeyDecoder::DecodeEscape(bool timedOut, Step& step) {
  const KeySequence* match = nullptr;
  bool longerPossible = false;
  for (const KeySequence& sequence : sequences_) {
    const std::string& bytes = sequence.bytes;
    if (bytes.size() <= pending_.size()) {
      if (pending_.compare(0, bytes.size(), bytes) == 0 && (match == nullptr || bytes.size() > match->bytes.size())) {
        match = &sequence;
      }
    } else if (bytes.compare(0, pending_.size(), pending_) == 0) {
      longerPossible = true;
    }
  }
  // Waits even when a shorter entry already matches, as more bytes may complete a longer one.
  // After "\x1b[1", for example, "\x1b[1~" and "\x1b[15~" are both still open. Once the time is
  // up, the longest match so far is taken.
  if (longerPossible && !timedOut) return std::nullopt;
  if (match != nullptr) {
    const KeyStroke key = match->key;
    Consume(match->bytes.size());
    return key;
  }

  const auto loneEscape = [&]() -> std::optional<TerminalInput> {
    // Only the Esc byte is removed, so Esc followed by x gives two keys.
    Consume(1);
    return kEscapeKey;
  };
  if (pending_.size() == 1) {
    if (!timedOut) return std::nullopt;
    return loneEscape();
  }
  const char second = pending_[1];
  if (second == '[') {
    std::size_t end = 2;
    while (end < pending_.size() && InCsiBody(static_cast<unsigned char>(pending_[end]))) ++end;
    // No key sends CSI ?: it is a terminal's answer (to the attributes query),
    // and one left unfinished, by the time-out or by the next key's bytes, is
    // dropped, never taken for Esc and typed characters.
    const bool answer = pending_.size() > 2 && pending_[2] == '?';
    if (end == pending_.size()) {
      if (!timedOut) return std::nullopt;
      if (!answer) return loneEscape();
      Consume(end);
      step = Step::Again;
      return std::nullopt;
    }
    const auto final = static_cast<unsigned char>(pending_[end]);
    if (!CsiFinal(final)) {
      if (!answer) return loneEscape();
      // The byte that broke off the answer stays in pending_ and is decoded on its own, so the key
      // it belongs to is not lost.
      Consume(end);
      step = Step::Again;
      return std::nullopt;
    }
    const std::string sequence = pending_.substr(0, end + 1);
    Consume(end + 1);
    if (final == 'c' && sequence.size() > 3 && sequence[2] == '?') {
      // Leaves out the three leading bytes and the final 'c': "\x1b[?62;4c" has 8 bytes, so 4 are
      // taken from position 3, giving 62 and 4.
      return DeviceAttributes{Parameters(std::string_view(sequence).substr(3, sequence.size() - 4))};
    }
    step = Step::Again;  // a sequence for nothing the program knows
    return std::nullopt;
  }
  if (second == '_') {
    // An application program command, as graphics answers come: up to the
    // string terminator. Unfinished in time, or too long, it was Esc and '_'.
    // A terminal's answer is printable text; a control byte before the
    // terminator (a key such as Ctrl+C) means this was Esc and '_' typed.
    constexpr std::size_t kLongestCommand = 1024;
    std::size_t end = std::string::npos;
    for (std::size_t i = 2; i < pending_.size() && i <= kLongestCommand; ++i) {
      const auto byte = static_cast<unsigned char>(pending_[i]);
      if (byte == 0x1b) {
        // An Esc not followed by a backslash cannot be the terminator. If it is the last byte so
        // far, the backslash may still come, so the loop stops without an end.
        if (i + 1 < pending_.size() && pending_[i + 1] != '\\') return loneEscape();
        if (i + 1 < pending_.size()) end = i;
        break;
      }
      if (byte < 0x20 || byte == 0x7f) return loneEscape();
    }
    if (end == std::string::npos) {
      if (!timedOut && pending_.size() <= kLongestCommand) return std::nullopt;
      return loneEscape();
    }
    // For "\x1b_Gi=1;OK\x1b\\", end is 9, the body is the 7 bytes "Gi=1;OK", and 11 bytes are
    // consumed including the two of the terminator.
    const std::string body = pending_.substr(2, end - 2);
    Consume(end + 2);
    if (!body.empty() && body[0] == 'G') return GraphicsAnswer{body.find(";OK") != std::string::npos};
    step = Step::Again;
    return std::nullopt;
  }
  if (second == 'O') {
    if (pending_.size() < 3) {
      if (!timedOut) return std::nullopt;
      return loneEscape();
    }
    const auto third = static_cast<unsigned char>(pending_[2]);
    // A control byte or one outside ASCII cannot finish this sequence, so Esc and 'O' were
    // separate keys. Otherwise all three bytes are dropped as an unknown key.
    if (third < 0x20 || third > 0x7E) return loneEscape();
    Consume(3);
    step = Step::Again;
    return std::nullopt;
  }
  return loneEscape();
}

std::optional<TerminalInput> KeyDecoder::DecodeUtf8(bool timedOut, Step& step) {
  step = Step::Again;
  const auto lead = static_cast<unsigned char>(pending_.front());
  std::size_t length = 0;
  char32_t cp = 0;
  // C0 and C1 could only begin overlong forms, and F5 and above lie beyond Unicode, so none of
  // them is accepted as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    Consume(1);  // a stray continuation byte or no lead byte at all
    return std::nullopt;
  }
  // Checks the bytes already present before asking for more, so a broken character is dropped at
  // once instead of waiting for the time-out.
  for (std::size_t k = 1; k < length && k < pending_.size(); ++k) {
    const auto next = static_cast<unsigned char>(pending_[k]);
    if ((next & 0xC0) != 0x80) {
      Consume(k);  // cut short: drop what came so far
      return std::nullopt;
    }
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    cp = (cp << 6) | (next & 0x3F);
  }
  if (pending_.size() < length) {
    if (!timedOut) {
      step = Step::Wait;
      return std::nullopt;
    }
    Consume(pending_.size());
    return std::nullopt;
  }
  Consume(length);
  // Indexed by length, the smallest code point that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return std::nullopt;
  // A character with no code in the program's set gives no key, and Next goes on with the bytes
  // after it.
  if (const auto code = CodeForTypedCharacter(cp)) return CharacterKey(*code);
  return std::nullopt;
}

}  // namespace kvt
