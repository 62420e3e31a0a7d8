// Pictures of the screen for people and tests: the text cells as UTF-8, the
// attribute bytes as hex, the framebuffer as an indexed PNG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace kvt {

// 25 lines of 80 characters, each ending in '\n'.
std::string TextDump(const Screen& screen);

// 25 lines of 160 hex digits, the attribute byte of each cell.
std::string AttributeDump(const Screen& screen);

// 640x480 indexed PNG; palette entry i is the colour index i shows as.
// Throws std::runtime_error naming the file when it cannot be written.
void WriteFramebufferPng(const Screen& screen, const std::filesystem::path& file);

// NAME.txt, NAME.attr and, while graphics are shown, NAME.png.
struct SnapshotFile {
  std::string name;
  std::string content;
};
std::vector<SnapshotFile> SnapshotFiles(const Screen& screen, const std::string& name);

// Writes NAME.txt, NAME.attr and, while graphics are shown, NAME.png into dir.
void WriteSnapshot(const Screen& screen, const std::filesystem::path& dir, const std::string& name);

// Writes a screen's state text as NAME.json into dir.
void WriteSnapshotState(const std::string& state, const std::filesystem::path& dir, const std::string& name);

}  // namespace kvt
