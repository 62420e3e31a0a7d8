/*
 * Sends the screen to the terminal as a base64 PNG, cut into escape sequences of bounded length.
 * Only the first carries the size and placement keys; in each, m says whether more follow.
 */
#include "platform/terminal/kitty_image.h"

#include <cstdint>
#include <string>

#include "platform/framebuffer_png.h"

namespace kvt {

namespace {
constexpr std::size_t kChunk = 4096;  // base64 bytes a chunk, a multiple of 4
}  // namespace

std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left, padded with '=' to four digits: 4D gives "TQ==", 4D 61 gives
  // "TWE=".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0u);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string EncodeKittyImage(const Screen& screen, int columns, int rows) {
  const std::string png = EncodeFramebufferPng(screen);
  const std::string data = Base64({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
  std::string out;
  for (std::size_t start = 0; start < data.size(); start += kChunk) {
    // With >=, data of exactly 4096 bytes is a single chunk with m=0, and no empty one follows.
    const bool last = start + kChunk >= data.size();
    out += "\x1b_G";
    if (start == 0) {
      out += "a=T,f=100,i=1,p=1,q=2,C=1,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ',';
    }
    out += last ? "m=0;" : "m=1;";
    // append stops at the end of data, so the last chunk may be shorter.
    out.append(data, start, kChunk);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace kvt
