/*
 * Shows the program's screen in an SDL window and turns window events into keystrokes. Show copies
 * a changed screen, Render draws it into picture_, Upload brings it to the texture, and Draw
 * composes and presents the frame; redraw_ marks that a frame is due. waitKey, keyAvailable and
 * pause first show the screen, then run HandleEvents, which fills keys_, sets closed_ and blinks
 * the cursor. Screenshot requests share the queue with keystrokes, so they are taken in the order
 * typed. Closing the window surfaces as a WindowClosed exception from those three calls.
 */
#include "platform/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/window/key_mapping.h"
#include "platform/window/picture_texture.h"
#include "platform/window/window_x11.h"

namespace kvt {

namespace {

constexpr const char* kWindowTitle = "kvt – Dielektrická relaxace látek";
bool CursorBlinks(const Screen& screen) { return screen.mode == DisplayMode::Text && screen.cursorVisible(); }

// SDL's own software renderer: the picture is small and scaled here, so an
// OpenGL context (with a software OpenGL, tens of MiB and a dozen threads)
// would buy nothing. A renderer the user picks by name is taken instead.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  if (std::getenv("SDL_RENDER_DRIVER") != nullptr) return SDL_CreateRenderer(window, -1, 0);
  // Keeps SDL from presenting the software renderer's window surface through an accelerated
  // renderer of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Rect ToSdl(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

std::runtime_error CannotOpen(const std::string& why) {
  return std::runtime_error("the window cannot be opened: " + why);
}

// SDL falls back to drivers that show nothing when no display answers; a
// window there would wait unseen, unless such a driver was asked for by name.
bool DriverShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const bool invisible =
      std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // The names are compared without regard to case, so SDL_VIDEODRIVER=Dummy also counts as asking
  // for "dummy".
  return invisible && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0);
}

}  // namespace

WindowBackend::WindowBackend(WindowOptions options) : options_(std::move(options)), shown_(std::make_unique<Screen>()) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw CannotOpen(SDL_GetError());
  if (DriverShowsNothing()) {
    // A constructor that throws gets no destructor call, so the video subsystem is closed here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw CannotOpen("no display answers");
  }

  WindowSize size;
  // A size given outright wins over a whole-number scale; with neither, the first display decides.
  if (options_.size) {
    size = *options_.size;
  } else if (options_.wholeScale > 0) {
    size = WholeScaleWindowSize(options_.wholeScale);
  } else {
    SDL_Rect display{0, 0, 2 * kDisplayWidth, 2 * kDisplayHeight};
    // When the display cannot be measured, one twice the screen's display size is assumed; when
    // its usable area is unknown, the full display stands in.
    if (SDL_GetDisplayBounds(0, &display) != 0) display = {0, 0, 2 * kDisplayWidth, 2 * kDisplayHeight};
    SDL_Rect usable = display;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = display;
    size = FirstWindowSize(display.w, display.h, usable.w, usable.h);
  }
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    SetUtf8Title(window_, kWindowTitle);
    renderer_ = CreateRenderer(window_);
  }
  if (renderer_ == nullptr) {
    // Copied before the clean-up calls, which may replace SDL's error text.
    const std::string why = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw CannotOpen(why);
  }
  SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);
  texture_ = std::make_unique<PictureTexture>(renderer_);
  // The program reads the keyboard only; the mouse would just wake the waits.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERMOTION,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_KEYUP, SDL_TEXTEDITING}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  // Characters reach Handle as SDL_TEXTINPUT events, which SDL sends while text input is on.
  SDL_StartTextInput();
}

WindowBackend::~WindowBackend() {
  // The texture belongs to the renderer and the renderer to the window, so they go in that order.
  texture_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL as a whole is shut down just when no other subsystem is still in use.
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

WindowLayout WindowBackend::layout() const {
  int width = 0, height = 0;
  // Measured in pixels, which on a high-density display are more than the window's own size units.
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return LayoutForWindow(width, height);
}

bool WindowBackend::Sharp() const { return options_.wholeScale <= 0; }

// With a whole-number scale the texture holds the picture at its own size and the renderer
// enlarges it. Otherwise it is scaled here to the exact size of frame.picture, so the copy in
// Compose is one to one.
void WindowBackend::Upload(const WindowLayout& frame) {
  if (!Sharp()) {
    texture_->Upload(picture_);
    return;
  }
  scaler_.Prepare(picture_.width, picture_.height, frame.picture.width, frame.picture.height);
  scaler_.Scale(picture_, scaled_);
  texture_->Upload(scaled_);
}

void WindowBackend::Render() {
  RenderScreen(*shown_, cursorOn_, picture_);
  Upload(layout());
  redraw_ = true;
}

void WindowBackend::Show(const Screen& screen) {
  // An unchanged screen is not rendered again, but a redraw still pending from an event is drawn
  // below.
  if (!haveShown_ || !ScreensLookTheSame(*shown_, screen)) {
    *shown_ = screen;
    haveShown_ = true;
    // A changed screen shows the cursor at once, as a typist expects.
    cursorOn_ = true;
    nextBlink_ = SDL_GetTicks64() + kCursorBlinkMilliseconds;
    Render();
  }
  if (redraw_) Draw();
}

// Paints from back to front: black over the whole window, the border colour over the display area,
// then the picture. It does not present, so ReadWindowPixels can read the frame first.
void WindowBackend::Compose() {
  const WindowLayout frame = layout();
  // A window of another size (resized, fullscreen) needs the picture scaled anew.
  if (haveShown_ && Sharp() &&
      !scaler_.PreparedFor(picture_.width, picture_.height, frame.picture.width, frame.picture.height)) {
    Upload(frame);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Rgb8 border = BorderColor(*shown_);
  SDL_SetRenderDrawColor(renderer_, border.red, border.green, border.blue, 255);
  const SDL_Rect display = ToSdl(frame.display);
  SDL_RenderFillRect(renderer_, &display);
  const SDL_Rect picture = ToSdl(frame.picture);
  if (haveShown_) SDL_RenderCopy(renderer_, texture_->texture(), nullptr, &picture);
}

void WindowBackend::Draw() {
  redraw_ = false;
  Compose();
  SDL_RenderPresent(renderer_);
}

ScreenPicture WindowBackend::ReadWindowPixels() {
  // What follows a present is undefined, so compose the frame again and read
  // it before presenting it.
  Compose();
  ScreenPicture pixels;
  SDL_GetRendererOutputSize(renderer_, &pixels.width, &pixels.height);
  pixels.pixels.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.pixels.data(), pixels.width * 4) != 0) {
    throw std::runtime_error(std::string("the window's pixels cannot be read: ") + SDL_GetError());
  }
  // The top byte of an RGB888 pixel has no meaning; clearing it leaves plain 0x00RRGGBB values.
  for (auto& p : pixels.pixels) p &= 0x00FFFFFF;
  SDL_RenderPresent(renderer_);
  return pixels;
}

void WindowBackend::present(const Screen& screen) { Show(screen); }

// Returns -1 when nothing blinks, which HandleEvents takes as a wait without limit, and 0 when a
// blink is due.
int WindowBackend::MillisecondsToBlink() const {
  if (!haveShown_ || !CursorBlinks(*shown_)) return -1;
  const Uint64 now = SDL_GetTicks64();
  return now >= nextBlink_ ? 0 : static_cast<int>(nextBlink_ - now);
}

void WindowBackend::BlinkIfDue() {
  if (MillisecondsToBlink() != 0) return;
  cursorOn_ = !cursorOn_;
  // Counted from now, not from the missed time, so a late wake-up causes one blink and not a
  // burst.
  nextBlink_ = SDL_GetTicks64() + kCursorBlinkMilliseconds;
  // When the cursor's cell alone was redrawn, just that part goes to the texture; without a cell
  // the whole screen is rendered.
  if (const auto cell = RenderCursorCell(*shown_, cursorOn_, picture_)) {
    const WindowLayout frame = layout();
    if (!Sharp()) {
      texture_->UploadPart(picture_, *cell);
    } else if (scaler_.PreparedFor(picture_.width, picture_.height, frame.picture.width, frame.picture.height)) {
      texture_->UploadPart(scaled_, scaler_.ScalePart(picture_, *cell, scaled_));
    } else {
      Upload(frame);
    }
    redraw_ = true;
  } else {
    Render();
  }
}

void WindowBackend::ThrowIfClosed() const {
  if (closed_) throw WindowClosed();
}

// A negative timeout waits for an event, 0 just polls. Waiting events are all handled before the
// one redraw, so a run of resize events costs a single frame.
void WindowBackend::HandleEvents(int timeoutMs) {
  SDL_Event event;
  const int got = timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs);
  if (got != 0) {
    Handle(event);
    while (SDL_PollEvent(&event) != 0) Handle(event);
  }
  BlinkIfDue();
  if (redraw_) Draw();
}

void WindowBackend::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        // The picture itself is still valid, so a redraw is enough; Compose rescales it if the
        // size changed.
        case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (haveShown_) Render();
      break;
    case SDL_KEYDOWN: {
      const KeyPress press = MapKeyPress(event.key.keysym.sym, event.key.keysym.mod);
      switch (press.action) {
        case KeyAction::Stroke: keys_.push_back({false, press.stroke}); break;
        case KeyAction::Screenshot:
          // A held key repeats its keystrokes, but takes one screenshot and toggles fullscreen
          // once.
          if (event.key.repeat == 0) keys_.push_back({true, {}});
          break;
        case KeyAction::ToggleFullscreen:
          if (event.key.repeat == 0) ToggleFullscreen();
          break;
        case KeyAction::None: break;
      }
      break;
    }
    case SDL_TEXTINPUT: {
      // The length is bounded by the event's buffer in case no terminating zero is found.
      const std::size_t length = strnlen(event.text.text, sizeof event.text.text);
      for (const KeyStroke stroke : KeyStrokesForText({event.text.text, length})) keys_.push_back({false, stroke});
      break;
    }
    default: break;
  }
}

void WindowBackend::TakeScreenshot() {
  if (!haveShown_) return;
  try {
    // Saves picture_, the screen at its own size, not the scaled window with its border.
    lastScreenshot_ = SaveScreenshot(picture_, options_.screenshotFolder, std::time(nullptr));
  } catch (const std::exception& e) {
    // The program goes on; the window has no place for the message.
    std::cerr << "kvt: screenshot: " << e.what() << '\n';
  }
}

bool WindowBackend::fullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP has more than one bit and shares one with plain fullscreen, so
  // the masked value must equal the whole flag.
  return bareFullscreen_ ||
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowBackend::ToggleFullscreen() {
  redraw_ = true;
  // A window enlarged without a window manager must be restored the same way, so bareFullscreen_
  // is tested first.
  if (bareFullscreen_ || (!fullscreen() && !WindowManagerRuns(window_))) {
    // No window manager to ask: the window itself covers the display, and
    // goes back to where it was.
    if (!bareFullscreen_) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect display{};
      // A negative display index signals an error and falls back to the first display. If the
      // bounds fail too, the return leaves bareFullscreen_ unchanged.
      if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) {
        std::cerr << "kvt: fullscreen: " << SDL_GetError() << '\n';
        return;
      }
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
      SDL_RaiseWindow(window_);
    } else {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    bareFullscreen_ = !bareFullscreen_;
    return;
  }
  if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::cerr << "kvt: fullscreen: " << SDL_GetError() << '\n';
  }
}

// Takes screenshots until a keystroke or nothing is at the head. With A, F12, B typed, the first
// call stops at A; once A is removed and the program asks again, the picture is saved with what A
// changed, and B is next.
bool WindowBackend::StrokeWaiting() {
  while (!keys_.empty() && keys_.front().screenshot) {
    TakeScreenshot();
    keys_.pop_front();
  }
  return !keys_.empty();
}

KeyStroke WindowBackend::waitKey(const Screen& screen) {
  Show(screen);
  for (;;) {
    // Tested before the queue, so a closed window ends the wait even when keystrokes are left.
    ThrowIfClosed();
    if (StrokeWaiting()) {
      const KeyStroke key = keys_.front().stroke;
      keys_.pop_front();
      return key;
    }
    HandleEvents(MillisecondsToBlink());
  }
}

// Handles what has already arrived without waiting. The stroke stays in the queue for waitKey to
// take.
bool WindowBackend::keyAvailable(const Screen& screen) {
  Show(screen);
  HandleEvents(0);
  ThrowIfClosed();
  return StrokeWaiting();
}

void WindowBackend::pause(int milliseconds, const Screen& screen) {
  Show(screen);
  // A clock finer than the millisecond ticks, so a pause is never cut short
  // by the part of a tick that had already passed when it began.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (;;) {
    ThrowIfClosed();
    // The result is ignored: screenshots at the head are taken during the pause, while keystrokes
    // stay queued and do not shorten it.
    StrokeWaiting();
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return;
    // Rounded up, so 0.4 ms left waits 1 ms; rounding down would give 0 and spin until the
    // deadline.
    int timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    const int toBlink = MillisecondsToBlink();
    // Wakes early for a due blink; the loop then waits out the rest.
    if (toBlink >= 0) timeout = std::min(timeout, toBlink);
    HandleEvents(timeout);
  }
}

}  // namespace kvt
