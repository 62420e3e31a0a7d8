// The back end for a web page: the screen drawn into the page's canvas, keys
// from the page's keyboard (mapped by MapBrowserKey in the page's handler).
// Waiting for a key suspends the program until the page delivers one, so an
// idle page does nothing but blink the text cursor. F12 saves a PNG of the
// screen once the keys typed before it are handled.
//
// With a key script (the headless back end's language, from the page's
// address) the script is played first: its snapshots record the canvas for
// tests, pauses take no time and the cursor does not blink; when the script
// is used up the keyboard takes over.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/key_script.h"
#include "platform/screen_picture.h"

namespace kvt {

class WebBackend : public Backend {
 public:
  explicit WebBackend(std::optional<std::vector<ScriptItem>> script = std::nullopt);

  void present(const Screen& screen) override;
  KeyStroke waitKey(const Screen& screen) override;
  bool keyAvailable(const Screen& screen) override;
  void pause(int milliseconds, const Screen& screen) override;
  GraphicsAdapter graphicsAdapter() const override { return GraphicsAdapter::Vga; }

 private:
  void Show(const Screen& screen);
  void Draw();
  void Convert(const CellRect& area);  // that part of the picture into rgba_
  bool Scripted() const { return script_.has_value(); }
  // The next keystroke of the script, taking its snapshots; none once it is used up.
  std::optional<KeyStroke> NextScriptedKey(const Screen& screen);
  void PressTypedAhead();
  // Takes the screenshots at the head of the page's line; whether a keystroke follows.
  bool StrokeWaiting();
  int MillisecondsToBlink() const;
  void BlinkIfDue();

  std::optional<std::vector<ScriptItem>> script_;
  std::size_t next_ = 0;
  std::size_t typedPos_ = 0;  // in the ScriptTyped at next_
  std::deque<KeyStroke> typedAhead_;

  std::unique_ptr<Screen> shown_;
  bool haveShown_ = false;
  ScreenPicture picture_;
  std::vector<std::uint8_t> rgba_;
  bool cursorOn_ = true;
  double nextBlink_ = 0;  // ms, the page's clock
};

}  // namespace kvt
