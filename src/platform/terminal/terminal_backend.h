// The program in a text terminal: the 80x25 screen centred in it, graphics as
// a kitty, sixel or iTerm2 image, or as braille dots or half blocks with the
// texts written as characters; keys decoded through terminfo.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/terminal/cell_frame.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/signal_watch.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminfo_description.h"

namespace kvt {

// Whether standard input and output are a terminal and TERM is set.
bool TerminalAvailable();

// Whether the locale of the environment (LC_ALL, else LC_CTYPE, else LANG)
// lets the program write UTF-8: one that names UTF-8, or none at all (unset,
// C, POSIX), which says nothing about the terminal.
bool LocaleAllowsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

// How the graphics screen shows. Auto: a kitty image where the terminal
// answers the kitty graphics query, else sixels where its device attributes
// (or TERM) announce them, else an iTerm2 image in iTerm2 (TERM_PROGRAM),
// else braille; until an answer has come, braille.
enum class TerminalGraphics { Auto, Kitty, Sixel, Braille, Blocks };

// "auto", "kitty", "sixel", "braille" or "blocks"; nothing for anything else.
std::optional<TerminalGraphics> ParseTerminalGraphics(std::string_view name);

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on standard input and output. Throws
  // std::runtime_error with a message for the user when they are no terminal,
  // the locale is not UTF-8 or TERM is unknown.
  explicit TerminalBackend(TerminalGraphics graphics = TerminalGraphics::Auto);
  // The terminal as it was: cursor, colours, modes, normal screen.
  ~TerminalBackend() override;

  void present(const Screen& screen) override;
  // These three show the screen first and throw TerminalInterrupted on
  // Ctrl+C, SIGINT, SIGTERM or SIGHUP. While the terminal is smaller than
  // 80x25 it shows a message instead and keys typed meanwhile are dropped.
  KeyStroke waitKey(const Screen& screen) override;
  bool keyAvailable(const Screen& screen) override;
  void pause(int milliseconds, const Screen& screen) override;
  GraphicsAdapter graphicsAdapter() const override { return GraphicsAdapter::Vga; }

 private:
  using Clock = KeyDecoder::Clock;

  // The kinds of image the terminal may show the graphics screen as.
  enum class Pixels { None, Sixel, Kitty, Iterm };

  struct SixelPlace {
    bool fits = true;
    int column = 0;
    int row = 0;
  };
  // The cells an image scaled to the cell grid covers.
  struct ImageArea {
    int column = 0;
    int row = 0;
    int columns = 1;
    int rows = 1;
    friend bool operator==(const ImageArea&, const ImageArea&) = default;
  };
  // What the last image showed, to send it again only when it changed.
  struct SixelPicture {
    std::vector<std::uint8_t> pixels;
    std::array<Rgb8, 16> colours{};
  };

  // One round of waiting: for input, a signal, or `until` (never when none).
  void WaitOnce(const Screen& screen, std::optional<Clock::time_point> until);
  // Acts on signals and a new size, and decodes the input that is complete.
  void HandleEvents(const Screen& screen);
  // Takes the screenshot keys at the front of the queue: F12 saves what the
  // screen shows as a PNG in the current folder and never reaches the program.
  bool KeyWaiting(const Screen& screen);
  void ReadInput();
  void UpdateSize();
  SixelPlace PlaceSixel() const;
  // The largest 4:3 area of cells, centred; `freeRowBelow` keeps the last row
  // out of it, for images after which the terminal moves the cursor down.
  ImageArea PlaceScaledImage(bool freeRowBelow) const;
  bool SixelPictureChanged(const Screen& screen) const;
  void RememberSixelPicture(const Screen& screen);

  SignalWatch signals_;
  TerminalDescription description_;
  KeyDecoder decoder_;
  TerminalModes modes_;

  int columns_ = 80;
  int rows_ = 25;
  int pixelWidth_ = 0;  // of the text area, when the terminal reports it
  int pixelHeight_ = 0;
  bool tooSmall_ = false;
  bool tooLarge_ = false;  // drawn at kMaxTerminalColumns x kMaxTerminalRows
  bool hungUp_ = false;

  TerminalGraphics choice_;
  Pixels pixels_ = Pixels::None;
  bool awaitingAttributes_ = false;
  Pixels shownPixels_ = Pixels::None;  // the image on the terminal now
  ImageArea shownArea_;
  SixelPicture sixelPicture_;

  std::optional<CellFrame> shown_;
  std::deque<KeyStroke> keys_;
};

}  // namespace kvt
