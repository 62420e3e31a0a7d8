#include "platform/snapshot.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "files/whole_file.h"
#include "model/charset.h"
#include "platform/framebuffer_png.h"

namespace kvt {

std::string TextDump(const Screen& screen) {
  std::string out;
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      AppendUtf8(out, DisplayCodePoint(screen.character(column, row)));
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
  for (const SnapshotFile& file : SnapshotFiles(screen, name)) {
    WriteWholeFile(dir / file.name, file.content, Durability::Scratch);
  }
}

void WriteSnapshotState(const std::string& state, const std::filesystem::path& dir, const std::string& name) {
  WriteWholeFile(dir / (name + ".json"), state, Durability::Scratch);
}

}  // namespace kvt
