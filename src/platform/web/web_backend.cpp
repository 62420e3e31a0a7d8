/*
 * Draws the program's screen on a web page's canvas and takes its keystrokes from a key script or
 * from the page's keyboard and taps. present, waitKey, keyAvailable and pause each begin with
 * Show, which keeps a copy of the screen; blinking and tap handling then work from that copy.
 * While a script is held, waitKey asks NextScriptedKey first. Otherwise it announces the text and
 * loops over StrokeWaiting, a suspended wait and BlinkIfDue until a stroke turns up.
 */
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <variant>

#include "platform/web/browser_keys.h"
#include "platform/web/screen_taps.h"
#include "platform/web/screen_text.h"

// The page's side (kvt-page.js defines kvtPage). JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(void, kvt_page_draw, (const std::uint8_t* rgba, int width, int height, int border), {
  kvtPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, border);
});
// The buffer holds only the part's own rows, packed without gaps, so its length comes from the
// part's size and not the picture's.
EM_JS(void, kvt_page_draw_part, (const std::uint8_t* rgba, int x, int y, int width, int height), {
  kvtPage.drawPart(HEAPU8.subarray(rgba, rgba + width * height * 4), x, y, width, height);
});
// Looks at the head of the page's queue without taking it; a negative result means nothing waits.
EM_JS(int, kvt_page_peek_key, (), { return kvtPage.peekKey(); });
EM_JS(void, kvt_page_drop_key, (), { kvtPage.dropKey(); });
EM_ASYNC_JS(void, kvt_page_wait, (int timeoutMs), { await kvtPage.waitForKey(timeoutMs); });
EM_JS(void, kvt_page_screenshot, (const char* name), { kvtPage.saveScreenshot(UTF8ToString(name)); });
EM_JS(void, kvt_page_snapshot, (const char* name), { kvtPage.recordSnapshot(UTF8ToString(name)); });
EM_JS(void, kvt_page_script_used_up, (), { kvtPage.scriptUsedUp(); });
EM_JS(void, kvt_page_screen_text, (const char* text, const char* prompt), {
  kvtPage.screenText(UTF8ToString(text), UTF8ToString(prompt));
});
EM_JS(void, kvt_page_line_entry, (int entry), { kvtPage.lineEntry(entry); });
// clang-format on

namespace kvt {

namespace {
bool CursorBlinks(const Screen& screen) { return screen.mode == DisplayMode::Text && screen.cursorVisible(); }

void TakeScreenshot() {
  const std::time_t now = std::time(nullptr);
  kvt_page_screenshot(ScreenshotFileName(now, 0).c_str());
}
}  // namespace

WebBackend::WebBackend(std::uint8_t barAttribute, std::optional<std::vector<ScriptItem>> script)
    : script_(std::move(script)), barAttribute_(barAttribute), shown_(std::make_unique<Screen>()) {}

// The page gets the enumerator's number, so renumbering LineEntry changes what its script
// receives.
void WebBackend::setLineEntry(LineEntry entry) {
  lineEntry_ = entry;
  kvt_page_line_entry(static_cast<int>(entry));
}

void WebBackend::Announce(const Screen& screen) {
  const std::string text = ReaderText(screen);
  const std::string prompt = lineEntry_ == LineEntry::None ? ChosenLineText(screen, barAttribute_) : PromptText(screen);
  // The NUL keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise compare
  // equal. It also makes the first call differ from the empty announced_.
  std::string both = text + '\0' + prompt;
  if (both == announced_) return;
  announced_ = std::move(both);
  kvt_page_screen_text(text.c_str(), prompt.c_str());
}

void WebBackend::Show(const Screen& screen) {
  // Before the first call shown_ is only a default screen, so haveShown_ forces that first
  // drawing.
  if (haveShown_ && ScreensLookTheSame(*shown_, screen)) return;
  *shown_ = screen;
  haveShown_ = true;
  // A changed screen shows the cursor at once, as a typist expects.
  cursorOn_ = true;
  nextBlink_ = emscripten_get_now() + kCursorBlinkMilliseconds;
  RenderScreen(*shown_, cursorOn_, picture_);
  Draw();
}

// Fills rgba_ with just this area. Whole and partial drawings share the buffer, so it must be sent
// before the next Convert.
void WebBackend::Convert(const CellRect& area) {
  rgba_.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4);
  std::uint8_t* out = rgba_.data();
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      // Red sits in bits 16 to 23: 0xAA5500 becomes the bytes AA, 55, 00 and an opaque 255.
      const std::uint32_t p = picture_.at(x, y);
      *out++ = static_cast<std::uint8_t>(p >> 16);
      *out++ = static_cast<std::uint8_t>(p >> 8);
      *out++ = static_cast<std::uint8_t>(p);
      *out++ = 255;
    }
  }
}

void WebBackend::Draw() {
  Convert({0, 0, picture_.width, picture_.height});
  kvt_page_draw(rgba_.data(), picture_.width, picture_.height, static_cast<int>(PackRgb(BorderColor(*shown_))));
}

void WebBackend::present(const Screen& screen) { Show(screen); }

// Queues the run of type-ahead groups at next_, stopping at any other item. script_ must hold a
// value.
void WebBackend::PressTypedAhead() {
  while (next_ < script_->size()) {
    const auto* group = std::get_if<ScriptTypeAhead>(&(*script_)[next_]);
    if (group == nullptr) break;
    typedAhead_.insert(typedAhead_.end(), group->keys.begin(), group->keys.end());
    ++next_;
  }
}

std::optional<KeyStroke> WebBackend::NextScriptedKey(const Screen& screen) {
  PressTypedAhead();
  while (typedAhead_.empty() && next_ < script_->size()) {
    if (const auto* typed = std::get_if<ScriptTyped>(&(*script_)[next_])) {
      // One character a call: for "ab" the first call leaves typedPos_ at 1, the second returns b,
      // resets it to 0 and moves next_ on.
      const auto c = static_cast<std::uint8_t>(typed->characters[typedPos_++]);
      if (typedPos_ >= typed->characters.size()) {
        typedPos_ = 0;
        ++next_;
      }
      return CharacterKey(c);
    }
    const ScriptItem& item = (*script_)[next_++];
    if (const auto* snap = std::get_if<ScriptSnap>(&item)) {
      // The canvas and the text must be up to date before the page records them.
      Show(screen);
      Announce(screen);
      kvt_page_snapshot(snap->name.c_str());
    } else if (const auto* key = std::get_if<ScriptKey>(&item)) {
      return key->key;
    } else {
      const auto& group = std::get<ScriptTypeAhead>(item);
      typedAhead_.insert(typedAhead_.end(), group.keys.begin(), group.keys.end());
    }
  }
  if (!typedAhead_.empty()) {
    const KeyStroke key = typedAhead_.front();
    typedAhead_.pop_front();
    return key;
  }
  // Used up: from here on the keyboard.
  script_.reset();
  // With script_ empty, the same waitKey call goes on to the keyboard. This is reached only when a
  // key is asked for past the last one; until then keyAvailable answers false and pause returns at
  // once.
  kvt_page_script_used_up();
  return std::nullopt;
}

// Leaves the stroke it finds in place for waitKey to take. Keys left from a tap come before
// anything in the page's queue.
bool WebBackend::StrokeWaiting() {
  if (!tapped_.empty()) return true;
  for (int packed = kvt_page_peek_key(); packed >= 0; packed = kvt_page_peek_key()) {
    const BrowserKeyPress press = UnpackBrowserKey(packed);
    if (press.action == BrowserKeyAction::Stroke) return true;
    kvt_page_drop_key();
    if (press.action == BrowserKeyAction::Screenshot) TakeScreenshot();
    if (press.action == BrowserKeyAction::Tap && haveShown_) {
      // A tap is matched against the screen last shown; one that gives no keys is dropped and the
      // loop goes on.
      const auto keys = TapKeys(*shown_, press.stroke.character, press.stroke.scanCode, barAttribute_);
      tapped_.assign(keys.begin(), keys.end());
      if (!tapped_.empty()) return true;
    }
  }
  return false;
}

// Returns -1 when nothing blinks and 0 when a blink is due. Rounding up turns 0.3 ms left into 1,
// so 0 never comes early.
int WebBackend::MillisecondsToBlink() const {
  if (Scripted() || !haveShown_ || !CursorBlinks(*shown_)) return -1;
  const double left = nextBlink_ - emscripten_get_now();
  return left <= 0 ? 0 : static_cast<int>(std::ceil(left));
}

void WebBackend::BlinkIfDue() {
  if (MillisecondsToBlink() != 0) return;
  cursorOn_ = !cursorOn_;
  // Counted from now rather than from the missed time, so a long delay causes one flip and not a
  // burst.
  nextBlink_ = emscripten_get_now() + kCursorBlinkMilliseconds;
  if (const auto cell = RenderCursorCell(*shown_, cursorOn_, picture_)) {
    Convert(*cell);
    kvt_page_draw_part(rgba_.data(), cell->x, cell->y, cell->width, cell->height);
  } else {
    RenderScreen(*shown_, cursorOn_, picture_);
    Draw();
  }
}

KeyStroke WebBackend::waitKey(const Screen& screen) {
  Show(screen);
  if (Scripted()) {
    if (const auto key = NextScriptedKey(screen)) return *key;
  }
  Announce(screen);
  for (;;) {
    if (StrokeWaiting()) {
      if (!tapped_.empty()) {
        const KeyStroke stroke = tapped_.front();
        tapped_.pop_front();
        return stroke;
      }
      // The head is still the stroke StrokeWaiting saw, since it drops only other presses.
      const KeyStroke stroke = UnpackBrowserKey(kvt_page_peek_key()).stroke;
      kvt_page_drop_key();
      return stroke;
    }
    kvt_page_wait(MillisecondsToBlink());
    BlinkIfDue();
  }
}

bool WebBackend::keyAvailable(const Screen& screen) {
  Show(screen);
  if (Scripted()) {
    PressTypedAhead();
    return !typedAhead_.empty();
  }
  return StrokeWaiting();
}

void WebBackend::pause(int milliseconds, const Screen& screen) {
  Show(screen);
  if (Scripted() || milliseconds <= 0) return;
  const double end = emscripten_get_now() + milliseconds;
  for (double now = emscripten_get_now(); now < end; now = emscripten_get_now()) {
    int step = static_cast<int>(std::ceil(end - now));
    // Sleeps to the nearer of the end and the blink: with 500 ms left and a blink in 120, the step
    // is 120. The minimum of 1 keeps a blink already due from asking for a zero sleep.
    if (const int toBlink = MillisecondsToBlink(); toBlink >= 0) step = std::min(step, std::max(toBlink, 1));
    emscripten_sleep(static_cast<unsigned>(step));
    BlinkIfDue();
  }
}

}  // namespace kvt
