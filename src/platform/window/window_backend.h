// The back end for a desktop: an SDL2 window showing the text screen or the
// graphics screen as a 4:3 picture in a resizable window, drawn by SDL's
// software renderer, and the keyboard.
// The picture is shown only when the program waits (waitKey, keyAvailable,
// pause) or the window needs it; waiting blocks on the window's events, woken
// only for the cursor's blink. F12 (or Print Screen) saves a screenshot of what
// the window shows once the keys typed before it are handled; Alt+Enter toggles
// fullscreen; neither reaches the program. Closing the window
// makes the next wait throw WindowClosed.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/backend.h"
#include "platform/screen_picture.h"
#include "platform/window/sharp_scale.h"
#include "platform/window/window_closed.h"
#include "platform/window/window_layout.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace kvt {

class PictureTexture;

struct WindowOptions {
  std::filesystem::path screenshotFolder = ".";
  std::optional<WindowSize> size;  // the first size; fitted to the display when not given
  // 0: the picture scaled sharp to any size (see sharp_scale.h); N: the window
  // opens at N times the natural size and the picture is scaled
  // nearest-neighbour, whole pixels at whole multiples.
  int wholeScale = 0;
};

class WindowBackend : public Backend {
 public:
  // Throws std::runtime_error with a message for the user when no window opens.
  explicit WindowBackend(WindowOptions options = {});
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  void present(const Screen& screen) override;
  KeyStroke waitKey(const Screen& screen) override;
  bool keyAvailable(const Screen& screen) override;
  void pause(int milliseconds, const Screen& screen) override;
  GraphicsAdapter graphicsAdapter() const override { return GraphicsAdapter::Vga; }

  // The picture the window shows now (the cursor in its present blink phase).
  const ScreenPicture& shownPicture() const { return picture_; }
  SDL_Window* window() const { return window_; }
  // The window's pixels as the renderer draws them, at the window's size.
  ScreenPicture ReadWindowPixels();
  WindowLayout layout() const;
  bool fullscreen() const;
  // The file the last screenshot went to, if one was saved.
  const std::optional<std::filesystem::path>& lastScreenshot() const { return lastScreenshot_; }

 private:
  void Show(const Screen& screen);
  bool Sharp() const;
  void Upload(const WindowLayout& frame);  // the picture into the texture, scaled for the frame
  void Render();
  void Compose();  // the frame in the back buffer
  void Draw();     // composed and presented
  // Waits up to timeoutMs (negative: until an event) for events and handles them all.
  void HandleEvents(int timeoutMs);
  void Handle(const SDL_Event& event);
  void BlinkIfDue();
  int MillisecondsToBlink() const;
  void ThrowIfClosed() const;
  void TakeScreenshot();
  // Takes the screenshots at the head of the line; whether a keystroke follows.
  bool StrokeWaiting();
  void ToggleFullscreen();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<PictureTexture> texture_;
  SharpScaler scaler_;
  ScreenPicture scaled_;           // the picture at the window's picture size
  bool bareFullscreen_ = false;    // covering the display without a window manager
  SDL_Rect windowed_{};            // where the window was before
  std::unique_ptr<Screen> shown_;  // the screen last shown
  bool haveShown_ = false;
  ScreenPicture picture_;
  bool cursorOn_ = true;
  std::uint64_t nextBlink_ = 0;  // SDL ticks
  bool redraw_ = false;
  bool closed_ = false;
  // Keys not yet read. A screenshot key waits in line too, so that it shows
  // the screen after the program has handled the keys typed before it.
  struct QueuedKey {
    bool screenshot = false;
    KeyStroke stroke{};
  };
  std::deque<QueuedKey> keys_;
  std::optional<std::filesystem::path> lastScreenshot_;
};

}  // namespace kvt
