// Feeds terminal bytes to the key decoder whole and cut into pieces, the cuts
// chosen by the input: both give the same inputs, nothing is left waiting once
// the escape delay has passed, every key is one the program knows, and every
// Ctrl+C byte becomes exactly one interrupt.
//
// Input: pieces, each a length byte (taken modulo 16) and that many bytes; a
// short last piece takes what is left.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

using kvt::KeyDecoder;
using kvt::TerminalInput;

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::chrono::milliseconds kDelay{25};

void Drain(KeyDecoder& decoder, KeyDecoder::Clock::time_point now, std::vector<TerminalInput>& out) {
  while (auto input = decoder.Next(now)) out.push_back(std::move(*input));
}

std::vector<TerminalInput> Decode(const std::vector<std::string_view>& pieces) {
  KeyDecoder decoder(kvt::CommonKeySequences(), kDelay);
  const KeyDecoder::Clock::time_point start{std::chrono::seconds(1000)};
  std::vector<TerminalInput> out;
  for (std::string_view piece : pieces) {
    decoder.Feed(piece, start);
    Drain(decoder, start, out);
  }
  Drain(decoder, start + kDelay, out);
  Check(!decoder.Deadline().has_value());
  return out;
}

bool IsKnownScanCode(std::uint8_t code) {
  // The arrows with Ctrl come from a modifier parameter ("\x1b[1;5A"), not from the table.
  using namespace kvt::scan;
  if (code == CtrlUp || code == CtrlDown || code == CtrlLeft || code == CtrlRight) return true;
  static const std::vector<kvt::KeySequence> sequences = kvt::CommonKeySequences();
  for (const kvt::KeySequence& sequence : sequences) {
    if (sequence.key.character == 0 && sequence.key.scanCode == code) return true;
  }
  return false;
}

// A printable code page 852 character, a control character as the PC keyboard
// gives it (Ctrl+C and LF never: they become an interrupt and Enter), or an
// extended key from the sequence table.
void CheckKey(const kvt::KeyStroke& key) {
  if (key.character == 0) {
    Check(IsKnownScanCode(key.scanCode));
    return;
  }
  Check(key.scanCode == 0);
  const std::uint8_t c = key.character;
  Check(c != 0x03 && c != '\n' && c != 0x7F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  std::string whole;
  for (std::size_t i = 0; i < input.size();) {
    const std::size_t length = static_cast<unsigned char>(input[i++]) % 16;
    const std::string_view piece = input.substr(i, length);
    pieces.push_back(piece);
    whole += piece;
    i += piece.size();
  }

  const std::vector<TerminalInput> fromPieces = Decode(pieces);
  const std::vector<TerminalInput> fromWhole = Decode({whole});
  Check(fromPieces == fromWhole);

  std::size_t interrupts = 0;
  for (const TerminalInput& item : fromWhole) {
    if (const auto* key = std::get_if<kvt::KeyStroke>(&item)) {
      CheckKey(*key);
    } else if (std::holds_alternative<kvt::InterruptKey>(item)) {
      ++interrupts;
    } else if (const auto* attributes = std::get_if<kvt::DeviceAttributes>(&item)) {
      for (int parameter : attributes->parameters) {
        Check(parameter >= 0 && parameter <= 999999);
      }
    }
  }
  Check(interrupts == static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\x03')));
  return 0;
}
