// Turning the screen into the window's texture: the picture rendered from the
// cells or the framebuffer, then uploaded. Runs on the X server when DISPLAY is
// set, else on SDL's offscreen driver.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/screen_picture.h"
#include "platform/window/picture_texture.h"

namespace {

// Every cell a different character and colour, as a busy dialogue has them.
kvt::Screen FullTextScreen() {
  kvt::Screen screen;
  for (int i = 0; i < kvt::Screen::Columns * kvt::Screen::Rows; ++i) {
    // Characters run through 200 codes from 0x20 to 0xE7 and start again. The attribute i * 7
    // wraps at 256, so cell 37 gets 259 - 256 = 3.
    screen.cells[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(0x20 + i % 200);
    screen.cells[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(i * 7);
  }
  screen.cursorColumn = 10;
  screen.cursorRow = 10;
  return screen;
}

kvt::Screen FullGraphicsFrame() {
  kvt::Screen screen;
  screen.mode = kvt::DisplayMode::Graphics;
  // The mask keeps colours within 0 to 15. Mixing in i >> 9 alters the pattern every 512 pixels:
  // pixel 0 has colour 0, pixel 512 colour 1.
  for (std::size_t i = 0; i < screen.pixels.size(); ++i)
    screen.pixels[i] = static_cast<std::uint8_t>((i ^ (i >> 9)) & 15);
  screen.backgroundColor = 1;
  return screen;
}

// Owns SDL's video subsystem, a window and a renderer, released in reverse order of creation.
// Failure does not throw: the pointers stay null, so users must check `renderer` first.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  Window() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      // Must come before SDL starts, which reads the variable then. The last argument 0 leaves a
      // driver already chosen in the environment untouched.
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // Hidden, so nothing appears on the desktop while the benchmark runs.
    window = SDL_CreateWindow("bench", 0, 0, 1312, 984, SDL_WINDOW_HIDDEN);
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  }
  ~Window() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

void RenderOnly(benchmark::State& state, const kvt::Screen& screen) {
  // Kept across passes, so the same picture object is rendered into again and again.
  kvt::ScreenPicture picture;
  for (auto _ : state) {
    kvt::RenderScreen(screen, true, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

void RenderAndUpload(benchmark::State& state, const kvt::Screen& screen) {
  Window window;
  if (window.renderer == nullptr) {
    // Without a renderer the benchmark is reported as skipped with SDL's message, and returns
    // before entering the loop.
    state.SkipWithError(SDL_GetError());
    return;
  }
  // Declared after `window`, so the texture is destroyed while its renderer still exists.
  kvt::PictureTexture texture(window.renderer);
  kvt::ScreenPicture picture;
  for (auto _ : state) {
    kvt::RenderScreen(screen, true, picture);
    texture.Upload(picture);
  }
  // The copy and the present happen once, after the loop, and so are not in the measured time.
  SDL_RenderCopy(window.renderer, texture.texture(), nullptr, nullptr);
  SDL_RenderPresent(window.renderer);
}

// The temporary screen lives until the call returns, so the reference stays valid, and building it
// falls outside the timed loop.
void BM_TextScreenToPicture(benchmark::State& state) { RenderOnly(state, FullTextScreen()); }
void BM_GraphicsFrameToPicture(benchmark::State& state) { RenderOnly(state, FullGraphicsFrame()); }
void BM_TextScreenToTexture(benchmark::State& state) { RenderAndUpload(state, FullTextScreen()); }
void BM_GraphicsFrameToTexture(benchmark::State& state) { RenderAndUpload(state, FullGraphicsFrame()); }

BENCHMARK(BM_TextScreenToPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphicsFrameToPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextScreenToTexture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphicsFrameToTexture)->Unit(benchmark::kMicrosecond);

}  // namespace

// This file brings its own `main` and so has to be linked as a separate executable from one that
// already defines it.
BENCHMARK_MAIN();
