/*
 * Encodes a screen as a sixel image and reads it back with a small decoder written for this test,
 * then compares pixels, colour registers and size with the screen. The decoder accepts what the
 * encoder is expected to write and reports other bytes as failures. A separate test covers how
 * sixel support is recognised, from the device attributes or from the terminal's name.
 */
#include "platform/terminal/sixel_image.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kvt {
namespace {

// Reads a sixel image as the encoder writes it back into palette indices and
// colour registers; fails the test on anything it does not expect.
struct DecodedSixel {
  // 0xFF is no palette index, so a pixel the image leaves unpainted differs from the screen in the
  // comparison.
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(Screen::Width * Screen::Height, 0xFF);
  std::array<std::array<int, 3>, 16> registers{};
  int width = 0, height = 0;
};

// Leaves i on the first character that is no digit; without digits the value is 0 and i stays
// where it was.
int Number(const std::string& s, std::size_t& i) {
  int value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
  return value;
}

DecodedSixel Decode(const std::string& s) {
  DecodedSixel image;
  const std::string start = "\x1bP9;1q\"1;1;";
  EXPECT_EQ(s.substr(0, start.size()), start);
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  std::size_t i = start.size();
  image.width = Number(s, i);
  ++i;
  image.height = Number(s, i);
  // The drawing position: x counts pixels, band counts strips of six pixel rows, and colour stays
  // in force until the next number sign.
  int colour = 0, x = 0, band = 0;
  const std::size_t end = s.size() - 2;
  while (i < end) {
    const char c = s[i];
    if (c == '#') {
      ++i;
      colour = Number(s, i);
      // A number alone selects a register; with a semicolon after it, it also defines the colour.
      // Each ++i below steps over one semicolon.
      if (i < end && s[i] == ';') {  // a register definition
        ++i;
        EXPECT_EQ(Number(s, i), 2) << "RGB";
        for (int k = 0; k < 3; ++k) {
          ++i;
          image.registers[static_cast<std::size_t>(colour)][static_cast<std::size_t>(k)] = Number(s, i);
        }
      }
      continue;
    }
    // A repeat count applies to the one character after it.
    int repeat = 1;
    if (c == '!') {
      ++i;
      repeat = Number(s, i);
    }
    const char sixel = s[i++];
    // A dollar sign goes back to the left edge of the same band, so that another colour can be
    // laid over it; a minus sign starts the next band.
    if (sixel == '$') {
      x = 0;
    } else if (sixel == '-') {
      x = 0;
      ++band;
    } else if (sixel >= '?' && sixel <= '~') {
      // The character minus '?' gives six bits, the lowest for the top pixel: '@' is 1 and paints
      // the top pixel alone, '~' is 63 and paints all six.
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          const int y = band * 6 + bit;
          if (((sixel - '?') >> bit & 1) != 0 && x < Screen::Width && y < Screen::Height) {
            image.pixels[static_cast<std::size_t>(y * Screen::Width + x)] = static_cast<std::uint8_t>(colour);
          }
        }
      }
    } else {
      ADD_FAILURE() << "unexpected byte " << static_cast<int>(static_cast<unsigned char>(sixel)) << " at " << i - 1;
      break;
    }
  }
  return image;
}

TEST(SixelImage, DecodesBackToTheFramebufferAndItsShownColours) {
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  screen.backgroundColor = 1;
  // Palette channels run from 0 to 63 and sixel registers from 0 to 100, so 63, 32, 0 must come
  // back as 100, 51, 0.
  screen.palette[5] = {63, 32, 0};
  // A frame, a filled bar, a diagonal and a noisy patch that defeats runs.
  for (int x = 0; x < Screen::Width; ++x) {
    screen.pixels[static_cast<std::size_t>(x)] = 15;
    screen.pixels[static_cast<std::size_t>((Screen::Height - 1) * Screen::Width + x)] = 15;
  }
  for (int y = 100; y < 200; ++y) {
    for (int x = 300; x < 500; ++x) screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] = 5;
  }
  for (int k = 0; k < 400; ++k) screen.pixels[static_cast<std::size_t>(k * Screen::Width + k)] = 14;
  unsigned state = 12345;
  for (int y = 300; y < 340; ++y) {
    for (int x = 10; x < 90; ++x) {
      state = state * 1103515245u + 12345u;
      screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] = static_cast<std::uint8_t>((state >> 16) & 15);
    }
  }

  const std::string sixel = EncodeSixel(screen);
  for (std::size_t i = 0; i < sixel.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sixel[i]);
    // The two Esc bytes that open and close the image are the only ones let through; the rest must
    // be printable.
    const bool introducerOrTerminator = i == 0 || i == sixel.size() - 2;
    ASSERT_TRUE(introducerOrTerminator || (byte >= 0x20 && byte < 0x7F)) << "byte " << i << " is a control";
  }
  const DecodedSixel decoded = Decode(sixel);
  EXPECT_EQ(decoded.width, 640);
  EXPECT_EQ(decoded.height, 480);
  EXPECT_TRUE(decoded.pixels == std::vector<std::uint8_t>(screen.pixels.begin(), screen.pixels.end()))
      << "every pixel painted in its own index";
  // Background colour 1 is blue at 170 of 255, which is 67 percent.
  EXPECT_EQ(decoded.registers[0], (std::array<int, 3>{0, 0, 67})) << "index 0 shows the background colour";
  EXPECT_EQ(decoded.registers[5], (std::array<int, 3>{100, 51, 0}));
  EXPECT_EQ(decoded.registers[15], (std::array<int, 3>{100, 100, 100}));
  // Written without repeats, one colour over 80 bands of 640 columns would already take 51,200
  // bytes, and further colours in a band need passes of their own.
  EXPECT_LT(sixel.size(), 60'000u) << "runs are coded as repeats";
}

TEST(SixelSupport, FromTheDeviceAttributesOrTheTerminalsName) {
  // A 4 means sixel only after a first number such as 62, 63 or 64, which gives the terminal's
  // class; {1, 4} must be refused and so must an empty answer.
  const std::pair<std::vector<int>, bool> answers[] = {
      {{62, 4, 22}, true},    {{63, 1, 2, 3, 4, 6}, true},
      {{64, 4}, true},        {{1, 2}, false},
      {{1, 4}, false},  // a VT100's option bits, not features
      {{63, 1, 2, 6}, false}, {{}, false},
  };
  for (const auto& [attributes, sixel] : answers) EXPECT_EQ(AnnouncesSixel(attributes), sixel) << attributes.size();
  EXPECT_TRUE(SixelTerminalName("mlterm"));
  // The name is accepted with a suffix too, while a general name such as xterm-256color does not
  // tell.
  EXPECT_TRUE(SixelTerminalName("foot-extra"));
  EXPECT_FALSE(SixelTerminalName("xterm-256color"));
  EXPECT_FALSE(SixelTerminalName("tmux-256color"));
}

}  // namespace
}  // namespace kvt
