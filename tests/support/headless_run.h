// A program run with scripted keys, for screen tests: a headless back end, a
// platform and a fresh program state whose data file lives in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/charset.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/snapshot.h"
#include "program_state.h"

namespace kvt::test {

// A folder of its own for one test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "kvt";
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    static int made = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("kvt-test-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct HeadlessRun {
  explicit HeadlessRun(std::string_view script, GraphicsAdapter adapter = GraphicsAdapter::Vga)
      : backend(ParseKeyScript(script), {}, adapter), platform(backend) {
    state.DataFile = folder.path() / "KVT.DAT";
  }

  // The screen as it was at `snap NAME`; fails the test when there was none.
  const Screen& Snap(std::string_view name) const {
    const Screen* screen = backend.snapshot(name);
    if (screen == nullptr) {
      ADD_FAILURE() << "no snapshot named " << name;
      return platform.screen();
    }
    return *screen;
  }

  ScratchFolder folder;
  HeadlessBackend backend;
  Platform platform;
  ProgramState state;
};

// Row `row` (1-based) of a text screen as UTF-8.
inline std::string ScreenRow(const Screen& screen, int row) {
  std::string out;
  for (int column = 0; column < Screen::Columns; ++column) {
    AppendUtf8(out, DisplayCodePoint(screen.character(column, row - 1)));
  }
  return out;
}

// Text of `width` cells from 1-based (column, row), as UTF-8.
inline std::string ScreenText(const Screen& screen, int column, int row, int width) {
  std::string out;
  for (int c = column - 1; c < column - 1 + width; ++c) AppendUtf8(out, DisplayCodePoint(screen.character(c, row - 1)));
  return out;
}

// Attribute of the 1-based cell (column, row).
inline int Attr(const Screen& screen, int column, int row) { return screen.attribute(column - 1, row - 1); }

}  // namespace kvt::test
