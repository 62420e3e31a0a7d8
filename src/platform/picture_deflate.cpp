#include "platform/picture_deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvt {

namespace {

constexpr int kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;

// A literal byte (distance 0) or a copy of `length` bytes from `distance` back.
struct Token {
  std::uint16_t length;
  std::uint16_t distance;
};

// Lengths 3..258 and distances 1..32768 as deflate's symbols and extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr std::array<std::uint8_t, 259> kLengthSymbol = [] {
  std::array<std::uint8_t, 259> table{};
  for (std::size_t code = 0; code < 29; ++code) {
    const std::size_t last = code == 28 ? 258 : kLengthBase[code + 1] - 1u;
    for (std::size_t length = kLengthBase[code]; length <= last && length <= 258; ++length)
      table[length] = static_cast<std::uint8_t>(code);
  }
  table[258] = 28;
  return table;
}();

std::size_t DistanceSymbol(unsigned distance) {
  // A picture's matches have one or two distances: the last one is kept.
  thread_local unsigned last = 1;
  thread_local std::size_t lastCode = 0;
  if (distance == last) return lastCode;
  std::size_t code = 0;
  while (code + 1 < 30 && kDistanceBase[code + 1] <= distance) ++code;
  last = distance;
  lastCode = code;
  return code;
}

// CRC-32 eight bytes at a time ("slicing by 8"): table k is the CRC of a
// byte followed by k zero bytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables kCrcTables = [] {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t n = 0; n < 256; ++n) {
      const std::uint32_t c = tables[k - 1][n];
      tables[k][n] = tables[0][c & 0xFF] ^ (c >> 8);
    }
  }
  return tables;
}();

std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> data) {
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  std::size_t i = 0;
  while (i < data.size()) {
    // 5552 bytes keep b below 2^32 before it is reduced.
    const std::size_t end = std::min(data.size(), i + 5552);
#if defined(__SSE2__)
    // Sixteen bytes at a time: a gains their sum, b gains 16 a and each byte
    // weighted by how many of the sixteen sums it enters (16 down to 1).
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sums = zero, sumsBefore = zero, weighted = zero;
    const std::size_t start = i;
    for (; i + 16 <= end; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + i));
      sumsBefore = _mm_add_epi64(sumsBefore, sums);
      sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
    }
    const auto blocks = static_cast<std::uint32_t>((i - start) / 16);
    alignas(16) std::uint64_t s[2], before[2];
    alignas(16) std::uint32_t w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
    _mm_store_si128(reinterpret_cast<__m128i*>(before), sumsBefore);
    _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
    b += 16 * (blocks * a + static_cast<std::uint32_t>(before[0] + before[1])) + w[0] + w[1] + w[2] + w[3];
    a += static_cast<std::uint32_t>(s[0] + s[1]);
#endif
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return b << 16 | a;
}

// How many bytes from `at` equal those `distance` back (distance <= at), at most `limit`.
std::size_t MatchLength(const std::uint8_t* data, std::size_t at, std::size_t distance, std::size_t limit) {
  const std::uint8_t* here = data + at;
  const std::uint8_t* there = here - distance;
  std::size_t n = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step: the first that differs is the lowest bit of the mask of unequal bytes.
  while (n + 16 <= limit) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(here + n));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(there + n));
    const auto unequal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) ^ 0xFFFFu;
    if (unequal != 0) return n + static_cast<std::size_t>(__builtin_ctz(unequal));
    n += 16;
  }
#endif
  while (n + 8 <= limit) {
    std::uint64_t a, b;
    std::memcpy(&a, here + n, 8);
    std::memcpy(&b, there + n, 8);
    if (a != b) return n + static_cast<std::size_t>(__builtin_ctzll(a ^ b) / 8);  // little-endian
    n += 8;
  }
  while (n < limit && here[n] == there[n]) ++n;
  return n;
}

// Greedy: at each place from `begin` on the longer of the run and the copy
// of the row above (the bytes before `begin` only looked back at).
void Tokens(std::span<const std::uint8_t> data, std::size_t begin, std::size_t stride, std::vector<Token>& tokens) {
  const std::uint8_t* bytes = data.data();
  const std::size_t size = data.size();
  std::size_t at = begin;
  // Whether the three bytes at `at` are those `d` back: most places of text
  // and curves fail this at once, without measuring a match.
  const auto starts = [&](std::size_t d) {
    return bytes[at] == bytes[at - d] && bytes[at + 1] == bytes[at + 1 - d] && bytes[at + 2] == bytes[at + 2 - d];
  };
  const bool above = stride != 0 && stride <= kWindow;
  while (at < size) {
    if (at + 3 <= size && at >= 1) {
      const std::size_t limit = std::min<std::size_t>(kMaxMatch, size - at);
      std::size_t best = starts(1) ? MatchLength(bytes, at, 1, limit) : 0, bestDistance = 1;
      if (above && at >= stride && best < limit && starts(stride)) {
        const std::size_t length = MatchLength(bytes, at, stride, limit);
        if (length > best) {
          best = length;
          bestDistance = stride;
        }
      }
      if (best >= 3) {
        tokens.push_back({static_cast<std::uint16_t>(best), static_cast<std::uint16_t>(bestDistance)});
        at += best;
        continue;
      }
    }
    tokens.push_back({bytes[at], 0});
    ++at;
  }
}

// Bits to the stream least significant first, as deflate packs them, four
// bytes at a time into room made once for about as many bits as expected.
class BitWriter {
 public:
  BitWriter(std::string& out, std::uint64_t expected) : out_(out), at_(out.size()) {
    out_.resize(at_ + static_cast<std::size_t>(expected / 8) + 16);
  }
  void Put(std::uint32_t value, int count) {
    bits_ |= static_cast<std::uint64_t>(value) << filled_;
    filled_ += count;
    if (filled_ >= 32) {
      if (at_ + 4 > out_.size()) out_.resize(2 * out_.size());
      char* to = out_.data() + at_;
      for (int i = 0; i < 4; ++i) to[i] = static_cast<char>((bits_ >> (8 * i)) & 0xFF);
      at_ += 4;
      bits_ >>= 32;
      filled_ -= 32;
    }
  }
  void Finish() {
    for (; filled_ > 0; filled_ -= 8) {
      if (at_ == out_.size()) out_.resize(2 * out_.size());
      out_[at_++] = static_cast<char>(bits_ & 0xFF);
      bits_ >>= 8;
    }
    filled_ = 0;
    out_.resize(at_);
  }

 private:
  std::string& out_;
  std::size_t at_;
  std::uint64_t bits_ = 0;
  int filled_ = 0;
};

// A Huffman code: each symbol's length and its code, bits reversed for the writer.
struct Code {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint16_t> codes;
};

void AssignCodes(Code& code) {
  std::array<unsigned, 16> perLength{};
  for (const std::uint8_t l : code.lengths) ++perLength[l];
  perLength[0] = 0;
  std::array<unsigned, 16> next{};
  for (std::size_t bits = 1, value = 0; bits < 16; ++bits) {
    value = (value + perLength[bits - 1]) << 1;
    next[bits] = static_cast<unsigned>(value);
  }
  code.codes.assign(code.lengths.size(), 0);
  for (std::size_t s = 0; s < code.lengths.size(); ++s) {
    const unsigned l = code.lengths[s];
    if (l == 0) continue;
    const unsigned value = next[l]++;
    unsigned reversed = 0;
    for (unsigned b = 0; b < l; ++b) reversed |= ((value >> b) & 1u) << (l - 1 - b);
    code.codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

// Code lengths of at most `limit` bits for the symbols' counts; at least two
// symbols get a code, so that every code is complete.
Code FitCode(std::vector<std::uint32_t> counts, int limit) {
  auto used = std::count_if(counts.begin(), counts.end(), [](std::uint32_t c) { return c != 0; });
  for (std::size_t s = 0; s < counts.size() && used < 2; ++s) {
    if (counts[s] == 0) {
      counts[s] = 1;
      ++used;
    }
  }
  Code code;
  code.lengths.assign(counts.size(), 0);
  for (;;) {
    // Huffman's construction over a heap of (weight, node); leaves first.
    struct Node {
      std::uint64_t weight;
      int left, right;
    };
    std::vector<Node> nodes;
    using Entry = std::pair<std::uint64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
    for (std::size_t s = 0; s < counts.size(); ++s) {
      if (counts[s] == 0) continue;
      nodes.push_back({counts[s], -1, static_cast<int>(s)});
      heap.emplace(counts[s], static_cast<int>(nodes.size() - 1));
    }
    while (heap.size() > 1) {
      const auto [wa, a] = heap.top();
      heap.pop();
      const auto [wb, b] = heap.top();
      heap.pop();
      nodes.push_back({wa + wb, a, b});
      heap.emplace(wa + wb, static_cast<int>(nodes.size() - 1));
    }
    int deepest = 0;
    std::vector<std::pair<int, int>> stack{{heap.top().second, 0}};
    while (!stack.empty()) {
      const auto [n, depth] = stack.back();
      stack.pop_back();
      if (nodes[static_cast<std::size_t>(n)].left < 0) {
        code.lengths[static_cast<std::size_t>(nodes[static_cast<std::size_t>(n)].right)] =
            static_cast<std::uint8_t>(std::min(depth, 255));
        deepest = std::max(deepest, depth);
      } else {
        stack.emplace_back(nodes[static_cast<std::size_t>(n)].left, depth + 1);
        stack.emplace_back(nodes[static_cast<std::size_t>(n)].right, depth + 1);
      }
    }
    if (deepest <= limit) break;
    // Too deep: flatten the counts and build again.
    for (auto& c : counts)
      if (c != 0) c = std::max<std::uint32_t>(1, c / 2);
  }
  AssignCodes(code);
  return code;
}

Code FixedLiteralCode() {
  Code code;
  code.lengths.assign(288, 8);
  std::fill(code.lengths.begin() + 144, code.lengths.begin() + 256, 9);
  std::fill(code.lengths.begin() + 256, code.lengths.begin() + 280, 7);
  AssignCodes(code);
  return code;
}

Code FixedDistanceCode() {
  Code code;
  code.lengths.assign(30, 5);
  AssignCodes(code);
  return code;
}

// The code lengths of both codes as the code-length alphabet's symbols
// (16: repeat the last 3-6 times, 17: 3-10 zeros, 18: 11-138 zeros) with their extra bits.
struct LengthSymbol {
  std::uint8_t symbol, extra;
};
std::vector<LengthSymbol> RunLengths(const std::vector<std::uint8_t>& lengths) {
  std::vector<LengthSymbol> out;
  for (std::size_t i = 0; i < lengths.size();) {
    const std::uint8_t l = lengths[i];
    std::size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == l) ++run;
    i += run;
    if (l == 0) {
      while (run >= 11) {
        const std::size_t n = std::min<std::size_t>(run, 138);
        out.push_back({18, static_cast<std::uint8_t>(n - 11)});
        run -= n;
      }
      if (run >= 3) {
        out.push_back({17, static_cast<std::uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      out.push_back({l, 0});
      --run;
      while (run >= 3) {
        const std::size_t n = std::min<std::size_t>(run, 6);
        out.push_back({16, static_cast<std::uint8_t>(n - 3)});
        run -= n;
      }
    }
    for (; run > 0; --run) out.push_back({l, 0});
  }
  return out;
}

constexpr std::array<std::uint8_t, 19> kLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr std::array<std::uint8_t, 19> kLengthSymbolExtra = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

std::uint64_t TokenBits(const std::vector<std::uint32_t>& literals, const std::vector<std::uint32_t>& distances,
                        const Code& literal, const Code& distance) {
  std::uint64_t bits = 0;
  for (std::size_t s = 0; s < literals.size(); ++s) {
    bits += static_cast<std::uint64_t>(literals[s]) * (literal.lengths[s] + (s > 256 ? kLengthExtra[s - 257] : 0u));
  }
  for (std::size_t s = 0; s < distances.size(); ++s)
    bits += static_cast<std::uint64_t>(distances[s]) * (distance.lengths[s] + kDistanceExtra[s] + 0u);
  return bits;
}

void WriteTokens(BitWriter& bits, const std::vector<Token>& tokens, const Code& literal, const Code& distance) {
  for (const Token t : tokens) {
    if (t.distance == 0) {
      bits.Put(literal.codes[t.length], literal.lengths[t.length]);
      continue;
    }
    const std::size_t l = kLengthSymbol[t.length];
    bits.Put(literal.codes[257 + l], literal.lengths[257 + l]);
    if (kLengthExtra[l] != 0) bits.Put(t.length - kLengthBase[l] + 0u, kLengthExtra[l]);
    const std::size_t d = DistanceSymbol(t.distance);
    bits.Put(distance.codes[d], distance.lengths[d]);
    if (kDistanceExtra[d] != 0) bits.Put(t.distance - kDistanceBase[d], kDistanceExtra[d]);
  }
  bits.Put(literal.codes[256], literal.lengths[256]);
}

// The tokens of the picture being made: kept between pictures, so that a
// run's second picture touches no new memory.
thread_local std::vector<Token> tPictureTokens;

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> data) {
  const CrcTables& t = kCrcTables;
  crc = ~crc;
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t low =
        crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

PictureDeflate::PictureDeflate(std::size_t stride, std::size_t size) : stride_(stride) {
  tPictureTokens.clear();
  tPictureTokens.reserve(size / 8);  // pictures of a few colours: a token for every 8 bytes or more
}

void PictureDeflate::Add(std::span<const std::uint8_t> rows, std::size_t context) {
  Tokens(rows, context, stride_, tPictureTokens);
  adler_ = Adler32(adler_, rows.subspan(context));
}

std::string DeflatePicture(std::span<const std::uint8_t> data, std::size_t stride) {
  PictureDeflate deflate(stride, data.size());
  deflate.Add(data, 0);
  return deflate.Finish();
}

std::string PictureDeflate::Finish() {
  const std::vector<Token>& tokens = tPictureTokens;
  std::vector<std::uint32_t> literals(286, 0), distances(30, 0);
  for (const Token t : tokens) {
    if (t.distance == 0) {
      ++literals[t.length];
    } else {
      ++literals[257 + std::size_t{kLengthSymbol[t.length]}];
      ++distances[DistanceSymbol(t.distance)];
    }
  }
  literals[256] = 1;

  const Code literal = FitCode(literals, 15);
  const Code distance = FitCode(distances, 15);
  std::size_t literalCount = 286, distanceCount = 30;
  while (literalCount > 257 && literal.lengths[literalCount - 1] == 0) --literalCount;
  while (distanceCount > 1 && distance.lengths[distanceCount - 1] == 0) --distanceCount;
  std::vector<std::uint8_t> all(literal.lengths.begin(), literal.lengths.begin() + static_cast<long>(literalCount));
  all.insert(all.end(), distance.lengths.begin(), distance.lengths.begin() + static_cast<long>(distanceCount));
  const std::vector<LengthSymbol> runs = RunLengths(all);
  std::vector<std::uint32_t> runCounts(19, 0);
  for (const LengthSymbol r : runs) ++runCounts[r.symbol];
  const Code lengthCode = FitCode(runCounts, 7);
  std::size_t lengthCount = 19;
  while (lengthCount > 4 && lengthCode.lengths[kLengthOrder[lengthCount - 1]] == 0) --lengthCount;

  std::uint64_t dynamicBits = 14 + 3 * lengthCount + TokenBits(literals, distances, literal, distance);
  for (const LengthSymbol r : runs) dynamicBits += lengthCode.lengths[r.symbol] + kLengthSymbolExtra[r.symbol] + 0u;
  const Code fixedLiteral = FixedLiteralCode(), fixedDistance = FixedDistanceCode();
  const std::uint64_t fixedBits = TokenBits(literals, distances, fixedLiteral, fixedDistance);

  std::string out;
  out += '\x78';  // deflate, 32 KiB window
  out += '\x01';  // no dictionary, the fastest level: 0x7801 % 31 == 0
  BitWriter bits(out, std::min(dynamicBits, fixedBits) + 3);
  if (fixedBits <= dynamicBits) {
    bits.Put(1 | 1 << 1, 3);  // the last block, fixed codes
    WriteTokens(bits, tokens, fixedLiteral, fixedDistance);
  } else {
    bits.Put(1 | 2 << 1, 3);  // the last block, its own codes
    bits.Put(static_cast<std::uint32_t>(literalCount - 257), 5);
    bits.Put(static_cast<std::uint32_t>(distanceCount - 1), 5);
    bits.Put(static_cast<std::uint32_t>(lengthCount - 4), 4);
    for (std::size_t i = 0; i < lengthCount; ++i) bits.Put(lengthCode.lengths[kLengthOrder[i]], 3);
    for (const LengthSymbol r : runs) {
      bits.Put(lengthCode.codes[r.symbol], lengthCode.lengths[r.symbol]);
      if (kLengthSymbolExtra[r.symbol] != 0) bits.Put(r.extra, kLengthSymbolExtra[r.symbol]);
    }
    WriteTokens(bits, tokens, literal, distance);
  }
  bits.Finish();
  const std::uint32_t check = adler_;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((check >> shift) & 0xFF);
  return out;
}

}  // namespace kvt
