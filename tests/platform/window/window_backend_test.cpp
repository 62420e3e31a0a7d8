// The window back end under a real SDL video driver: the X server when there
// is a display (xvfb-run in CI), else SDL's offscreen driver. Keys go in as
// SDL events; the window's pixels are read back from the renderer.
#include "platform/window/window_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "app/main_loop.h"
#include "model/charset.h"
#include "platform/fonts/fonts.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/png_file.h"
#include "state/program_state.h"
#include "support/picture_compare.h"
#include "support/scratch_folder.h"
#include "support/x_server_hold.h"

// Last: it brings Xlib, whose macros (None, Bool, ...) would break the headers above.
#include <SDL_syswm.h>
#undef None
#undef Bool
#undef Status

namespace kvt {
namespace {

// Without a display the tests still run, on SDL's offscreen driver.
const bool kDriverChosen = [] {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  return true;
}();

#if defined(__SANITIZE_ADDRESS__)
// Mesa's OpenGL drivers leak and are unloaded before the leak report could
// name them, so sanitized runs keep to SDL's own renderer; the leaks of the X
// and D-Bus client libraries are theirs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libX11.so\n"; }
const bool kSoftwareRenderer = [] {
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  return true;
}();
#endif

void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

void PushKey(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE, std::uint8_t repeat = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  Push(event);
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  Push(event);
}

void PushWindowClose() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  Push(event);
}

// The main menu as the program leaves it after `keys`, taken headless.
Screen MainMenuAfter(const std::string& keys) {
  HeadlessBackend headless(ParseKeyScript(keys + " snap menu Esc"), {});
  Platform platform(headless);
  ProgramState state;
  RunProgram(state, platform);
  return *headless.snapshot("menu");
}

std::string Hex(std::uint32_t colour) {
  std::ostringstream out;
  out << std::hex << colour;
  return out.str();
}

// Empty when every pixel of text cell (column, row) shows in the window as the
// cell's glyph in its colours, else the first pixel that does not.
std::string WindowCellMismatch(const ScreenPicture& window, const WindowLayout& layout, const Screen& screen,
                               int column, int row) {
  const BitmapFont& font = TextModeFont();
  const std::uint8_t attribute = screen.attribute(column, row);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool lit = (font.row(screen.character(column, row), y * font.height / kCellHeight) & (0x80 >> x)) != 0;
      const std::uint32_t want = PackRgb(TextColor(lit ? attribute & 0x0F : attribute >> 4));
      const WindowPoint p = WindowPointOfPicturePixel(layout, kTextPictureWidth, kTextPictureHeight,
                                                      column * kCellWidth + x, row * kCellHeight + y);
      if (window.at(p.x, p.y) != want) {
        return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") pixel (" + std::to_string(x) + ", " +
               std::to_string(y) + ") at window (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "): expected " +
               Hex(want) + ", got " + Hex(window.at(p.x, p.y));
      }
    }
  }
  return {};
}

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::HoldXServer();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL video cannot start: " << SDL_GetError();
    sdlStarted_ = true;
  }
  void TearDown() override {
    backend_.reset();
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  WindowBackend& Open(WindowSize size = {kDisplayWidth, kDisplayHeight}) {
    backend_.reset();
    backend_ = std::make_unique<WindowBackend>(WindowOptions{folder_, size});
    return *backend_;
  }

  test::ScratchFolder scratch_;
  const std::filesystem::path& folder_ = scratch_.path();
  std::unique_ptr<WindowBackend> backend_;
  bool sdlStarted_ = false;
};

TEST_F(WindowBackendTest, ShowsTheMainMenuCellByCellAt43InAnyWindowSize) {
  const Screen menu = MainMenuAfter("");
  // The highlight bar on the first item, a menu letter in it, a letter of the
  // second item, the menu box's corner, a shaded cell of the title screen.
  ASSERT_EQ(menu.attribute(24, 9), 0x5E);
  ASSERT_EQ(menu.character(28, 9), 'T');
  ASSERT_EQ(menu.character(32, 10), 'P');
  struct Cell {
    int column, row;
  };
  const Cell cells[] = {{24, 9}, {28, 9}, {40, 9}, {54, 9}, {32, 10}, {19, 7}, {2, 2}};

  for (const WindowSize size : {WindowSize{656, 492}, WindowSize{1000, 600}, WindowSize{700, 700}}) {
    WindowBackend& window = Open(size);
    window.present(menu);
    const ScreenPicture pixels = window.ReadWindowPixels();
    ASSERT_EQ(pixels.width, size.width);
    ASSERT_EQ(pixels.height, size.height);
    const WindowLayout layout = window.layout();
    ASSERT_EQ(layout.display, LayoutForWindow(size.width, size.height).display);
    for (const Cell c : cells) {
      EXPECT_EQ(WindowCellMismatch(pixels, layout, menu, c.column, c.row), "") << size.width << "x" << size.height;
    }
    // The bar's blank start shows its background magenta; outside the 4:3
    // display the window is black.
    const WindowPoint bar = WindowPointOfPicturePixel(layout, 640, 400, 24 * 8 + 4, 9 * 16 + 8);
    EXPECT_EQ(pixels.at(bar.x, bar.y), PackRgb({170, 0, 170}));
    if (layout.display.x > 0) {
      EXPECT_EQ(pixels.at(layout.display.x / 2, size.height / 2), 0u);
    }
    if (layout.display.y > 0) {
      EXPECT_EQ(pixels.at(size.width / 2, layout.display.y / 2), 0u);
    }
  }
}

TEST_F(WindowBackendTest, ShowsTheGraphicsFrameWithPaletteBackgroundAndBorder) {
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  screen.palette[1] = {63, 0, 0};
  screen.backgroundColor = 1;
  screen.borderColor = 2;
  for (int x = 0; x < Screen::Width; ++x) screen.pixels[static_cast<std::size_t>(240 * Screen::Width + x)] = 14;
  screen.pixels[static_cast<std::size_t>(479 * Screen::Width + 639)] = 15;

  for (const WindowSize size : {WindowSize{656, 492}, WindowSize{1312, 984}}) {
    WindowBackend& window = Open(size);
    window.present(screen);
    const ScreenPicture pixels = window.ReadWindowPixels();
    const WindowLayout layout = window.layout();
    const auto at = [&](int x, int y) {
      const WindowPoint p = WindowPointOfPicturePixel(layout, 640, 480, x, y);
      return pixels.at(p.x, p.y);
    };
    EXPECT_EQ(at(0, 0), PackRgb({255, 0, 0})) << "colour 0 shows the background colour";
    EXPECT_EQ(at(320, 240), PackRgb(TextColor(14)));
    EXPECT_EQ(at(320, 239), PackRgb({255, 0, 0}));
    EXPECT_EQ(at(639, 479), PackRgb(TextColor(15)));
    const std::uint32_t border = PackRgb(TextColor(2));
    EXPECT_EQ(pixels.at(layout.display.x + 1, layout.display.y + 1), border);
    EXPECT_EQ(pixels.at(layout.picture.x - 1, size.height / 2), border);
    EXPECT_EQ(pixels.at(size.width / 2, layout.picture.y + layout.picture.height), border);
  }
}

TEST_F(WindowBackendTest, KeysArriveAsPcKeystrokes) {
  WindowBackend& window = Open();
  const Screen screen;
  PushKey(SDLK_DOWN);
  PushText("a\xC4\x8C");  // "aČ"
  PushKey(SDLK_RETURN);
  PushKey(SDLK_RETURN, KMOD_LALT);  // fullscreen, not a key
  PushKey(SDLK_F1, KMOD_NONE, 1);   // held down: repeats reach the program
  PushText("\xE2\x82\xAC");         // "€": the screen has no such character
  PushKey(SDLK_ESCAPE);

  const KeyStroke want[] = {
      ExtendedKey(scan::Down), CharacterKey('a'),     CharacterKey(static_cast<std::uint8_t>("Č"_cp[0])),
      CharacterKey(13),        ExtendedKey(scan::F1), CharacterKey(27)};
  for (const KeyStroke key : want) {
    const KeyStroke got = window.waitKey(screen);
    EXPECT_EQ(got.character, key.character);
    EXPECT_EQ(got.scanCode, key.scanCode);
  }
  EXPECT_FALSE(window.keyAvailable(screen));
  EXPECT_TRUE(window.fullscreen());

  PushKey(SDLK_RETURN, KMOD_RALT);  // and back
  EXPECT_FALSE(window.keyAvailable(screen));
  EXPECT_FALSE(window.fullscreen());
}

TEST_F(WindowBackendTest, ScreenshotKeySavesTheShownPictureAndIsNotPassedOn) {
  const Screen menu = MainMenuAfter("Down");
  for (const SDL_Keycode key : {SDLK_F12, SDLK_PRINTSCREEN}) {
    WindowBackend& window = Open();
    window.present(menu);
    PushKey(key);
    PushKey(SDLK_UP);
    EXPECT_EQ(window.waitKey(menu), ExtendedKey(scan::Up));
    EXPECT_FALSE(window.keyAvailable(menu));
    ASSERT_TRUE(window.lastScreenshot().has_value());
    const auto file = *window.lastScreenshot();
    EXPECT_EQ(file.parent_path(), folder_);
    EXPECT_EQ(file.filename().string().rfind("kvt-", 0), 0u);

    const ScreenPicture saved = testing::ReadPng(file);
    ASSERT_EQ(saved.width, 640);
    ASSERT_EQ(saved.height, 400);
    EXPECT_TRUE(test::SamePicture(saved, window.shownPicture()));
    // ... and that is what the window shows, sampled across the bar's row.
    const ScreenPicture pixels = window.ReadWindowPixels();
    for (int x = 0; x < 640; x += 3) {
      const WindowPoint p = WindowPointOfPicturePixel(window.layout(), 640, 400, x, 10 * 16 + 7);
      ASSERT_EQ(pixels.at(p.x, p.y), saved.at(x, 10 * 16 + 7)) << "x " << x;
    }
    std::filesystem::remove(file);
  }
}

TEST_F(WindowBackendTest, ScreenshotShowsTheScreenAfterTheKeysTypedBeforeIt) {
  Open();
  Platform platform(*backend_);
  ProgramState state;
  PushKey(SDLK_DOWN);
  PushKey(SDLK_DOWN);
  PushKey(SDLK_F12);
  PushKey(SDLK_ESCAPE);
  EXPECT_EQ(RunProgram(state, platform), 0);
  ASSERT_TRUE(backend_->lastScreenshot().has_value());
  const ScreenPicture saved = testing::ReadPng(*backend_->lastScreenshot());
  EXPECT_TRUE(test::SamePicture(saved, RenderScreen(MainMenuAfter("Down Down"), true)))
      << "the screenshot shows the bar on the third item";
}

TEST_F(WindowBackendTest, ClosingTheWindowEndsEveryWait) {
  const Screen screen;
  const std::pair<const char*, std::function<void(WindowBackend&)>> waits[] = {
      {"waitKey", [&](WindowBackend& w) { w.waitKey(screen); }},
      {"keyAvailable", [&](WindowBackend& w) { w.keyAvailable(screen); }},
      {"pause", [&](WindowBackend& w) { w.pause(10000, screen); }},
  };
  for (const auto& [name, wait] : waits) {
    for (const bool quit : {false, true}) {
      WindowBackend& window = Open();
      PushText("x");  // a key typed before closing does not keep the program alive
      quit ? PushQuit() : PushWindowClose();
      const auto start = std::chrono::steady_clock::now();
      EXPECT_THROW(wait(window), WindowClosed) << name;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;
    }
  }
}

TEST_F(WindowBackendTest, ClosingTheWindowEndsTheProgram) {
  Open();
  Platform platform(*backend_);
  ProgramState state;
  PushKey(SDLK_DOWN);
  PushWindowClose();
  EXPECT_THROW(RunProgram(state, platform), WindowClosed);
}

TEST_F(WindowBackendTest, PauseTakesItsTimeAndKeepsKeysTypedMeanwhile) {
  WindowBackend& window = Open();
  const Screen screen;
  PushText("x");
  const auto start = std::chrono::steady_clock::now();
  window.pause(150, screen);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_TRUE(window.keyAvailable(screen));
  EXPECT_EQ(window.waitKey(screen), CharacterKey('x'));
}

TEST_F(WindowBackendTest, CursorBlinksWhileTheProgramWaits) {
  WindowBackend& window = Open();
  Screen screen;
  screen.cells[Screen::Offset(5, 3) + 1] = 0x0E;  // yellow on black
  screen.cursorColumn = 5;
  screen.cursorRow = 3;
  const std::uint32_t yellow = PackRgb(TextColor(14));
  const auto cursorShown = [&] { return window.shownPicture().at(5 * 8 + 3, 3 * 16 + 14) == yellow; };

  window.present(screen);
  EXPECT_TRUE(cursorShown()) << "a screen just shown has its cursor on";
  window.pause(kCursorBlinkMilliseconds + 60, screen);
  EXPECT_FALSE(cursorShown()) << "half a blink later it is off";

  screen.cursorFirstLine = 6;  // hidden
  screen.cursorLastLine = 0;
  window.present(screen);
  window.pause(kCursorBlinkMilliseconds + 60, screen);
  EXPECT_FALSE(cursorShown());
}

// The X window of an SDL window; 0 on other video drivers (offscreen).
unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

// What a command prints, as the X tools see the display.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The window's size as the X server has it (xwininfo), not as SDL believes.
WindowSize XWindowSize(unsigned long id) {
  const std::string info = Output("xwininfo -id " + std::to_string(id) + " 2>/dev/null");
  const auto field = [&](const char* name) {
    const std::size_t at = info.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(name));
  };
  return {field("Width: "), field("Height: ")};
}

// Window managers show _NET_WM_NAME, in UTF-8; WM_NAME is for the older ones.
TEST_F(WindowBackendTest, TheTitleIsUtf8ForWindowManagers) {
  WindowBackend& window = Open();
  const unsigned long id = XWindowOf(window.window());
  if (id == 0) GTEST_SKIP() << "no X server";
  const std::string names = Output("LC_ALL=C.UTF-8 xprop -id " + std::to_string(id) + " _NET_WM_NAME WM_NAME");
  EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"kvt \u2013 Dielektrick\u00e1 relaxace l\u00e1tek\""),
            std::string::npos)
      << names;
  EXPECT_NE(names.find("Dielektrick\u00e1 relaxace l\u00e1tek\""), names.rfind("Dielektrick\u00e1")) << names;
  EXPECT_EQ(names.find("\u00c3"), std::string::npos) << "no UTF-8 read as Latin-1: " << names;
}

// Without a window manager (xvfb-run has none) the window itself takes the
// whole screen and gives it back, and the picture follows it both ways: whole,
// 4:3, every cell where it belongs.
TEST_F(WindowBackendTest, AltEnterFillsTheScreenAndGivesItBackWithThePictureWhole) {
  const Screen menu = MainMenuAfter("");
  WindowBackend& window = Open();
  const unsigned long id = XWindowOf(window.window());
  if (id == 0) GTEST_SKIP() << "no X server";
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
  window.present(menu);
  const auto settle = [&](WindowSize want) {
    for (int i = 0; i < 40 && !(XWindowSize(id) == want); ++i) window.pause(25, menu);
    window.pause(50, menu);
  };
  const auto shownWhole = [&](const char* when, WindowSize want) {
    SCOPED_TRACE(when);
    EXPECT_EQ(XWindowSize(id), want);
    const ScreenPicture pixels = window.ReadWindowPixels();
    EXPECT_EQ((WindowSize{pixels.width, pixels.height}), want);
    const WindowLayout layout = window.layout();
    EXPECT_EQ(layout.display, LayoutForWindow(want.width, want.height).display);
    for (const auto& [column, row] : {std::pair{24, 9}, std::pair{28, 9}, std::pair{2, 2}, std::pair{79, 24}}) {
      EXPECT_EQ(WindowCellMismatch(pixels, layout, menu, column, row), "");
    }
  };
  const WindowSize windowed{kDisplayWidth, kDisplayHeight}, full{display.w, display.h};
  shownWhole("windowed", windowed);
  PushKey(SDLK_RETURN, KMOD_LALT);
  settle(full);
  EXPECT_TRUE(window.fullscreen());
  shownWhole("fullscreen", full);
  PushKey(SDLK_RETURN, KMOD_LALT);
  settle(windowed);
  EXPECT_FALSE(window.fullscreen());
  shownWhole("back", windowed);
}

}  // namespace
}  // namespace kvt
