/*
 * Checks the base64 encoder and the kitty image built with it. The image test takes the output
 * apart escape by escape, joins the data of the chunks and compares it with the base64 of the same
 * screen's PNG, so a byte lost or doubled at a chunk's edge shows.
 */
#include "platform/terminal/kitty_image.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/framebuffer_png.h"

namespace kvt {
namespace {

// A view only: the characters must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(KittyImage, Base64PadsTheLastGroup) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string_view("\xff\xfe\xfd\x00", 4), "//79AA=="}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Base64(Bytes(in)), out) << in;
}

TEST(KittyImage, ALargePictureGoesInChunksOfAtMost4096WithTheKeysInTheFirst) {
  Screen screen;
  // Noise compresses badly, which makes the PNG large enough for many chunks.
  unsigned state = 99;
  for (auto& pixel : screen.pixels) {
    state = state * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>((state >> 16) & 15);
  }
  const std::string out = EncodeKittyImage(screen, 80, 30);
  std::string data;
  std::size_t at = 0;
  int chunks = 0;
  bool last = false;
  while (at < out.size()) {
    ASSERT_FALSE(last) << "nothing after the last chunk";
    ASSERT_EQ(out.compare(at, 3, "\x1b_G"), 0) << at;
    const std::size_t semicolon = out.find(';', at);
    const std::size_t end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    // The keys lie between the three bytes ESC _ G and the semicolon.
    const std::string keys = out.substr(at + 3, semicolon - at - 3);
    if (chunks == 0) {
      EXPECT_EQ(keys, "a=T,f=100,i=1,p=1,q=2,C=1,c=80,r=30,m=1");
    } else {
      EXPECT_TRUE(keys == "m=1" || keys == "m=0") << keys;
    }
    last = keys.ends_with("m=0");
    EXPECT_LE(end - semicolon - 1, 4096u);
    data += out.substr(semicolon + 1, end - semicolon - 1);
    at = end + 2;
    ++chunks;
  }
  EXPECT_TRUE(last);
  EXPECT_GT(chunks, 10);
  EXPECT_EQ(data.substr(0, 12), "iVBORw0KGgoA") << "a PNG";
  EXPECT_EQ(data, Base64(Bytes(EncodeFramebufferPng(screen))));
}

}  // namespace
}  // namespace kvt
