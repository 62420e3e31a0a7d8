// A program run with scripted keys, for screen tests: a headless back end, a
// platform and a fresh program state whose data file lives in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "model/charset.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/snapshot.h"
#include "state/program_state.h"
#include "support/scratch_folder.h"

namespace kvt::test {

struct HeadlessRun {
  explicit HeadlessRun(std::string_view script, GraphicsAdapter adapter = GraphicsAdapter::Vga)
      : backend(ParseKeyScript(script), {}, adapter), platform(backend) {
    state.store.DataFile = folder.path() / "KVT.DAT";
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
