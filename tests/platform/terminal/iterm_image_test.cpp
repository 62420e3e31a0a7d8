// The iTerm2 images come from their module, opened on first use; a module
// that is missing or of another version is refused with a reason.
#include "platform/terminal/iterm_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kvt {
namespace {

const std::filesystem::path kBuiltModule = std::filesystem::path(KVT_BINARY_DIR) / kItermModuleFile;

TEST(ItermImage, TheBuiltModuleMakesAnInlineImageOfTheCells) {
  const ItermModule module = OpenItermModule(kBuiltModule);
  // A refused module has no encoder and encoding with it throws, so the test stops here instead of
  // going on.
  ASSERT_EQ(module.error, "");
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  // The division comes before the remainder, so a pixel row has a single colour and the colours
  // repeat after 16 rows: row 17 gets index 1.
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = static_cast<std::uint8_t>(i / 640 % 16);
  const std::string image = EncodeItermImage(module, screen, 80, 30);
  EXPECT_TRUE(image.starts_with("\x1b]1337;File=")) << image.substr(0, 40);
  EXPECT_NE(image.find("inline=1"), std::string::npos);
  EXPECT_NE(image.find("width=80"), std::string::npos) << image.substr(0, 80);
  EXPECT_NE(image.find("height=30"), std::string::npos) << image.substr(0, 80);
  // An operating system command may end with BEL or with Esc and a backslash; both are accepted.
  EXPECT_TRUE(image.ends_with("\a") || image.ends_with("\x1b\\")) << "the sequence is closed";
  EXPECT_GT(image.size(), 1000u);
}

TEST(ItermImage, AModuleThatCannotBeUsedIsRefusedWithItsReason) {
  // The first file does not exist; the second is another module of the build, refused for the
  // version symbol it lacks.
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {"/nonexistent/kvt-iterm.so", "cannot be loaded (/nonexistent/kvt-iterm.so)"},
      {std::filesystem::path(KVT_BINARY_DIR) / "kvt-window.so", "lack kvt_iterm_interface_version"},
  };
  for (const auto& [file, reason] : cases) {
    const ItermModule module = OpenItermModule(file);
    EXPECT_NE(module.error.find(reason), std::string::npos) << module.error;
    EXPECT_EQ(module.encode, nullptr);
    // A refused module may still be handed to the encoder: the null function pointer turns into an
    // exception, not a call.
    EXPECT_THROW(EncodeItermImage(module, Screen{}, 80, 30), std::runtime_error) << file;
  }
}

}  // namespace
}  // namespace kvt
