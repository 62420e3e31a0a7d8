// The tests' picture comparison: equal pictures pass; a difference names its
// first pixel and leaves both pictures beside the test's name.
#include "support/picture_compare.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "png_file.h"

namespace kvt {
namespace {

// The comparison names its files after the running test, so this string must change along with the
// suite or test name.
std::filesystem::path PictureOf(const std::string& suffix) {
  return std::filesystem::path(KVT_BINARY_DIR) / "test-pictures" /
         ("PictureCompare.DifferencesAreShownAndKept-" + suffix);
}

TEST(PictureCompare, DifferencesAreShownAndKept) {
  Screen expected{};
  expected.mode = DisplayMode::Graphics;
  Screen actual = expected;
  EXPECT_TRUE(test::SamePixels(actual, expected));
  // Files left by an earlier run would let the checks below pass without this run writing
  // anything.
  for (const char* suffix : {"pixels-actual.png", "pixels-expected.png"}) std::filesystem::remove(PictureOf(suffix));

  // Pixels lie row by row, so this is (5, 7) and the next one (600, 9).
  actual.pixels[static_cast<std::size_t>(7 * Screen::Width + 5)] = 12;
  actual.pixels[static_cast<std::size_t>(9 * Screen::Width + 600)] = 3;
  const ::testing::AssertionResult result = test::SamePixels(actual, expected, "pixels");
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("2 pixels differ, first (5, 7) is 12, expected 0"), std::string::npos)
      << result.message();
  // The rectangle is left out of the comparison and includes its last column and row, so it covers
  // both differences, even (600, 9) on its bottom row.
  EXPECT_TRUE(test::SamePixels(actual, expected, "ignored", test::PixelRect{0, 0, 639, 9}));

  const ScreenPicture written = testing::ReadPng(PictureOf("pixels-actual.png"));
  EXPECT_EQ(written.at(5, 7), PackRgb(actual.ShownColor(12)));
  EXPECT_EQ(written.at(5, 8), PackRgb(actual.ShownColor(0)));
  EXPECT_TRUE(std::filesystem::exists(PictureOf("pixels-expected.png")));

  const ScreenPicture picture = RenderScreen(actual, false);
  ScreenPicture other = picture;
  // Flips the blue byte of pixel (3, 0), as colours are packed 0x00RRGGBB.
  other.pixels[3] ^= 0xFFu;
  const ::testing::AssertionResult rendered = test::SamePicture(other, picture, "rendered");
  ASSERT_FALSE(rendered);
  EXPECT_NE(std::string(rendered.message()).find("1 pixels differ, first (3, 0)"), std::string::npos);
  // The picture kept as "actual" is the first argument, so it equals other and not picture.
  EXPECT_TRUE(test::SamePicture(testing::ReadPng(PictureOf("rendered-actual.png")), other));
}

}  // namespace
}  // namespace kvt
