// Whole-picture comparisons for tests. When two pictures differ, the result
// names the first differing pixel and how many differ, and the actual and
// expected pictures are written as PNG files named after the running test
// (into test-pictures/ of the build folder), so the fault can be looked at.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/screen_picture.h"
#include "platform/snapshot.h"

namespace kvt::test {

// Pixels a comparison passes over, inclusive.
struct PixelRect {
  int left, top, right, bottom;
  // Both edges count, so left == right still covers one column; with right < left nothing is
  // contained.
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

namespace picture_compare {

// "<suite>.<test>[-what]", with the characters a file name should not hold replaced.
inline std::string TestFileStem(std::string_view what) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test current_test_info() is null.
  std::string stem = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
  if (!what.empty()) stem += "-" + std::string(what);
  for (char& c : stem) {
    // Parameterized tests have slashes in their names, which would act as folder separators:
    // "Inst/Suite" and "Case/0" give "Inst_Suite.Case_0". A multi-byte UTF-8 character becomes one
    // underscore per byte.
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return stem;
}

inline std::filesystem::path PictureFolder() {
  std::filesystem::path folder = std::filesystem::path(KVT_BINARY_DIR) / "test-pictures";
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WritePng(const ScreenPicture& picture, const std::filesystem::path& file) {
  // The deleter closes the file on every way out, also when writing the picture throws. It is not
  // called for a null pointer, so a failed fopen can be reported below.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (out == nullptr) throw std::runtime_error("cannot write " + file.string());
  WritePicturePng(picture, out.get(), file.string());
}

// Hands `write` the two paths and returns a phrase to append to the failure message. The paths
// depend only on the running test and `what`, so two comparisons in one test need different `what`
// values to get separate files.
template <typename Write>
std::string WrittenPair(std::string_view what, Write write) {
  const std::filesystem::path base = PictureFolder() / TestFileStem(what);
  const std::filesystem::path actual = base.string() + "-actual.png", expected = base.string() + "-expected.png";
  try {
    // An exception from the writer becomes part of the message, so trouble with the files does not
    // hide the difference that was found.
    write(actual, expected);
  } catch (const std::exception& e) {
    return std::string("; the pictures could not be written: ") + e.what();
  }
  return "; written to " + actual.string() + " and " + expected.string();
}

inline std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace picture_compare

// The graphics pixels (palette indices) of two screens, outside `ignored`.
inline ::testing::AssertionResult SamePixels(const Screen& actual, const Screen& expected, std::string_view what = {},
                                             std::optional<PixelRect> ignored = std::nullopt) {
  int differences = 0;
  std::string first;
  // Rows are scanned from the top and each from the left, so the pixel reported is the leftmost
  // one in the topmost differing row.
  for (int y = 0; y < Screen::Height; ++y) {
    for (int x = 0; x < Screen::Width; ++x) {
      // Ignored pixels are not counted, but the files written on failure still show the whole
      // screens.
      if (ignored && ignored->Contains(x, y)) continue;
      // Pixels lie row after row: (3, 2) is entry 2 * Width + 3.
      const std::size_t i = static_cast<std::size_t>(y * Screen::Width + x);
      if (actual.pixels[i] == expected.pixels[i]) continue;
      // The old count is tested, so only the first difference is described while all are counted.
      if (differences++ == 0) {
        first = picture_compare::At(x, y) + " is " + std::to_string(actual.pixels[i]) + ", expected " +
                std::to_string(expected.pixels[i]);
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  // WrittenPair is reached only on failure, so a matching comparison writes no files. It calls the
  // lambda before returning, which keeps the captured references valid.
  return ::testing::AssertionFailure() << differences << " pixels differ, first " << first
                                       << picture_compare::WrittenPair(
                                              what, [&](const auto& actualFile, const auto& expectedFile) {
                                                WriteFramebufferPng(actual, actualFile);
                                                WriteFramebufferPng(expected, expectedFile);
                                              });
}

// Two rendered pictures, pixel for pixel.
inline ::testing::AssertionResult SamePicture(const ScreenPicture& actual, const ScreenPicture& expected,
                                              std::string_view what = {}) {
  // The loops below use the actual picture's size for both, so the sizes must agree first. A size
  // mismatch is reported without writing files.
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << "the picture is " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  }
  int differences = 0;
  std::string first;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (actual.at(x, y) == expected.at(x, y)) continue;
      // Only the place is named here, not the two colours; those are to be seen in the written
      // files.
      if (differences++ == 0) first = picture_compare::At(x, y);
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " pixels differ, first " << first
                                       << picture_compare::WrittenPair(
                                              what, [&](const auto& actualFile, const auto& expectedFile) {
                                                picture_compare::WritePng(actual, actualFile);
                                                picture_compare::WritePng(expected, expectedFile);
                                              });
}

}  // namespace kvt::test
