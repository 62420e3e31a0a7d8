// The back end for a web page: the screen drawn into the page's canvas, keys
// from the page's keyboard (mapped by MapBrowserKey in the page's handler).
// Waiting for a key suspends the program until the page delivers one, so an
// idle page does nothing but blink the text cursor. F12 saves a PNG of the
// screen once the keys typed before it are handled.
//
// A tap on a text screen chooses the line of a menu or list it falls on (see
// TapKeys). While the program waits for a key the page is told the screen as
// text and its prompt (the line being typed, else the menu's chosen line) for
// its screen reader region;
// and whether a line is being typed, for its on-screen keys.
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
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/key_script.h"
#include "platform/screen_picture.h"

namespace kvt {

class WebBackend : public Backend {
 public:
  // `barAttribute`: the colours of the menus' highlight bar, which taps look for.
  explicit WebBackend(std::uint8_t barAttribute, std::optional<std::vector<ScriptItem>> script = std::nullopt);

  void present(const Screen& screen) override;
  KeyStroke waitKey(const Screen& screen) override;
  bool keyAvailable(const Screen& screen) override;
  void pause(int milliseconds, const Screen& screen) override;
  GraphicsAdapter graphicsAdapter() const override { return GraphicsAdapter::Vga; }
  void setLineEntry(LineEntry entry) override;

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
  // Tells the page the screen as text when it changed.
  void Announce(const Screen& screen);

  std::optional<std::vector<ScriptItem>> script_;
  std::size_t next_ = 0;
  std::size_t typedPos_ = 0;  // in the ScriptTyped at next_
  std::deque<KeyStroke> typedAhead_;
  std::uint8_t barAttribute_;
  std::deque<KeyStroke> tapped_;  // the keys of a tap, not yet read
  LineEntry lineEntry_ = LineEntry::None;
  std::string announced_;  // the text and prompt the page was told last

  std::unique_ptr<Screen> shown_;
  bool haveShown_ = false;
  ScreenPicture picture_;
  std::vector<std::uint8_t> rgba_;
  bool cursorOn_ = true;
  double nextBlink_ = 0;  // ms, the page's clock
};

}  // namespace kvt
