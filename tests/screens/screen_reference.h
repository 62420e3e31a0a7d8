// Whole screens compared with references a person can read: NAME.txt (the
// cells as UTF-8), NAME.attr (the attribute bytes in hex), NAME.png while
// graphics are shown and NAME.json when the screen gave its state, the same
// files a headless run's `snap NAME` writes. A comparison is exact; when it
// fails it names the first differing cell, pixel or line and writes what the
// screen showed beside the reference as NAME.actual.txt (.attr, .png, .json).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace kvt::test {

// A reference folder's snapshot: the screen and the state text it gave (empty for none).
struct ReferenceSnapshot {
  std::string name;
  const Screen* screen;
  std::string state;
};

// Compares each snapshot with its files in `folder`; a missing reference fails,
// and so does a reference file in `folder` that no snapshot has.
::testing::AssertionResult MatchesReferences(const std::vector<ReferenceSnapshot>& snapshots,
                                             const std::filesystem::path& folder);

// Writes the snapshots' references into `folder` and removes the files of
// snapshots that are no longer taken.
void WriteReferences(const std::vector<ReferenceSnapshot>& snapshots, const std::filesystem::path& folder);

}  // namespace kvt::test
