/*
 * Renders a Screen as UTF-8 text, as hex attributes and as a PNG, and writes the results to disk.
 * SnapshotFiles builds the named contents in memory and WriteSnapshot writes just what it returns,
 * so the set of files is decided in one place. Characters go through a table of UTF-8 bytes filled
 * at compile time, which leaves a lookup and an append for each cell.
 */
#include "platform/snapshot.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "files/whole_file.h"
#include "model/charset.h"
#include "platform/framebuffer_png.h"

namespace kvt {

namespace {

// Each character code's UTF-8 bytes (at most three: the display's code
// points are all in the Basic Multilingual Plane), made by the compiler.
struct Utf8Bytes {
  char bytes[4] = {};
  std::size_t length = 0;
};
// Indexed by character code. A code point below 0x80 takes one byte, below 0x800 two, otherwise
// three: U+2588 becomes E2 96 88.
constexpr std::array<Utf8Bytes, 256> kShownBytes = [] {
  std::array<Utf8Bytes, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    const char32_t cp = DisplayCodePoint(static_cast<std::uint8_t>(code));
    Utf8Bytes& u = table[code];
    if (cp < 0x80) {
      u.bytes[u.length++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      u.bytes[u.length++] = static_cast<char>(0xC0 | (cp >> 6));
      u.bytes[u.length++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      u.bytes[u.length++] = static_cast<char>(0xE0 | (cp >> 12));
      u.bytes[u.length++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      u.bytes[u.length++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return table;
}();
// Stops the build if a code point would need four bytes, which the three-byte branch above would
// encode wrongly.
static_assert([] {
  for (std::size_t code = 0; code < 256; ++code)
    if (DisplayCodePoint(static_cast<std::uint8_t>(code)) >= 0x10000) return false;
  return true;
}());

}  // namespace

std::string TextDump(const Screen& screen) {
  std::string out;
  // Room for three bytes a cell and the line end, so the appends never reallocate.
  out.reserve(Screen::Rows * (3 * Screen::Columns + 1));
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      const Utf8Bytes& u = kShownBytes[screen.character(column, row)];
      out.append(u.bytes, u.length);
    }
    out += '\n';
  }
  return out;
}

std::string AttributeDump(const Screen& screen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Screen::Rows * (Screen::BytesPerRow + 1));
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      const std::uint8_t a = screen.attribute(column, row);
      // High nibble first: 0x1F is written as "1F".
      out += kHex[a >> 4];
      out += kHex[a & 0x0F];
    }
    out += '\n';
  }
  return out;
}

// Snapshots and pictures are made again by running the same keys or command:
// written whole, never waited for on the disk (Scratch).
void WriteFramebufferPng(const Screen& screen, const std::filesystem::path& file) {
  WriteWholeFile(file, EncodeFramebufferPng(screen), Durability::Scratch);
}

std::vector<SnapshotFile> SnapshotFiles(const Screen& screen, const std::string& name) {
  std::vector<SnapshotFile> files = {{name + ".txt", TextDump(screen)}, {name + ".attr", AttributeDump(screen)}};
  if (screen.mode == DisplayMode::Graphics) files.push_back({name + ".png", EncodeFramebufferPng(screen)});
  return files;
}

void WriteSnapshot(const Screen& screen, const std::filesystem::path& dir, const std::string& name) {
  // The returned vector lives until the loop ends. A write that throws ends the loop and leaves
  // the earlier files in place.
  for (const SnapshotFile& file : SnapshotFiles(screen, name)) {
    WriteWholeFile(dir / file.name, file.content, Durability::Scratch);
  }
}

void WriteSnapshotState(const std::string& state, const std::filesystem::path& dir, const std::string& name) {
  WriteWholeFile(dir / (name + ".json"), state, Durability::Scratch);
}

}  // namespace kvt
