/*
 * Draws a Screen on the terminal and turns terminal input into keys. present() composes a cell
 * frame, sends its difference from the last frame and adds an image when one is in use. waitKey,
 * keyAvailable and pause all present first, then go through WaitOnce, which polls the input and
 * the signal pipe, and HandleEvents, which acts on signals and decoded input and may present
 * again. The terminal's answers arrive mixed with the keys, so the choice of image can change
 * during any wait. shown_, shownPixels_ and shownArea_ must match what the terminal displays, or
 * later updates leave stale cells.
 */
#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/screen_picture.h"
#include "platform/terminal/frame_update.h"
#include "platform/terminal/half_block_frame.h"
#include "platform/terminal/iterm_image.h"
#include "platform/terminal/kitty_image.h"
#include "platform/terminal/mosaic_frame.h"
#include "platform/terminal/sixel_image.h"
#include "platform/terminal/terminal_interrupted.h"
#include "platform/terminal/text_frame.h"

namespace kvt {

namespace {
constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr std::chrono::milliseconds kDefaultEscapeDelay{100};
constexpr std::chrono::milliseconds kAttributesGrace{200};  // how long the end waits for a late answer
constexpr const char* kDeviceAttributesQuery = "\x1b[c";

// An unset variable and an empty one give the same result, so NO_COLOR="" does not turn colours
// off and an empty LC_ALL falls through to LC_CTYPE.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string Lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// ESCDELAY as terminal programs know it, in milliseconds.
std::chrono::milliseconds EscapeDelay() {
  const std::string text = Environment("ESCDELAY");
  if (text.empty()) return kDefaultEscapeDelay;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "250" gives 250 ms, "25ms" the default of 100. The clamp then
  // turns "-5" into 0 and "99999" into 10000.
  if (end == text.c_str() || *end != '\0') return kDefaultEscapeDelay;
  return std::chrono::milliseconds(std::clamp(value, 0L, 10000L));
}

// Runs in the constructor's initializer list ahead of modes_, so its errors are thrown while the
// terminal is still in its normal state and the message can be read.
TerminalDescription Describe() {
  if (isatty(kInput) == 0 || isatty(kOutput) == 0) {
    throw std::runtime_error("the terminal back end needs a terminal on standard input and output");
  }
  const std::string lcAll = Environment("LC_ALL"), lcCtype = Environment("LC_CTYPE"), lang = Environment("LANG");
  if (!LocaleAllowsUtf8(lcAll, lcCtype, lang)) {
    throw std::runtime_error("the terminal back end writes UTF-8, but the locale is not UTF-8; set LANG=C.UTF-8");
  }
  const std::string colourTerm = Lowercase(Environment("COLORTERM"));
  TerminalDescription description =
      DescribeTerminal(Environment("TERM"), kOutput, colourTerm == "truecolor" || colourTerm == "24bit");
  // NO_COLOR set to anything: the screen without colours (no-color.org).
  if (!Environment("NO_COLOR").empty()) description.controls.depth = ColourDepth::Monochrome;
  return description;
}

int MillisecondsUntil(KeyDecoder::Clock::time_point when, KeyDecoder::Clock::time_point now) {
  if (when <= now) return 0;
  // Rounded up, since 0.4 ms cut to 0 would make poll return at once and the callers spin until
  // the time came. The cap of a minute also keeps the value within int; a pause of 90 s simply
  // takes a second round in its caller's loop.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
  return static_cast<int>(std::min<long long>(wait, 60'000));
}
}  // namespace

std::optional<TerminalGraphics> ParseTerminalGraphics(std::string_view name) {
  if (name == "auto") return TerminalGraphics::Auto;
  if (name == "kitty") return TerminalGraphics::Kitty;
  if (name == "sixel") return TerminalGraphics::Sixel;
  if (name == "braille") return TerminalGraphics::Braille;
  if (name == "blocks") return TerminalGraphics::Blocks;
  return std::nullopt;
}

// TERM is not looked up here, so the constructor can still throw for a name that terminfo does not
// have.
bool TerminalAvailable() { return isatty(kInput) != 0 && isatty(kOutput) != 0 && !Environment("TERM").empty(); }

bool LocaleAllowsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  // The first variable that is not empty decides alone: with LC_ALL=de_DE.ISO-8859-1 the answer is
  // false even when LANG names UTF-8, and with LC_ALL=C it is true whatever LANG says.
  const std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  if (locale.empty() || locale == "C" || locale == "POSIX") return true;
  const std::string lower = Lowercase(locale);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The members are initialized in the order the class declares them: the signal watch first, then
// the description, which the decoder and modes_ both read. Moving description_ below either of
// them would hand them an object not yet constructed.
TerminalBackend::TerminalBackend(TerminalGraphics graphics)
    : description_(Describe()),
      decoder_(description_.keys, EscapeDelay()),
      modes_(kInput, kOutput, description_.enter, description_.leave),
      choice_(graphics) {
  // A named choice is taken at its word and sends no query. Braille and Blocks leave pixels_ at
  // None, and present() tells the two apart by choice_.
  switch (choice_) {
    case TerminalGraphics::Kitty: pixels_ = Pixels::Kitty; break;
    case TerminalGraphics::Sixel: pixels_ = Pixels::Sixel; break;
    case TerminalGraphics::Braille:
    case TerminalGraphics::Blocks: break;
    case TerminalGraphics::Auto: {
      const std::string term = Environment("TERM");
      if (SixelTerminalName(term)) {
        pixels_ = Pixels::Sixel;
      } else if (Environment("TERM_PROGRAM") == "iTerm.app" && ProgramItermModule().error.empty()) {
        // Without its module (libchafa) iTerm2 gets what other terminals get.
        pixels_ = Pixels::Iterm;
      }
      // The answers come in with the keys; until they have, graphics are
      // braille. The console would print the graphics query as text.
      std::string queries;
      // The order of the queries matters: the graphics answer is expected before the attributes,
      // so once the attributes arrive HandleEvents can settle on sixel without overruling kitty.
      if (term != "linux") queries += kKittyGraphicsQuery;
      queries += kDeviceAttributesQuery;
      WriteToTerminal(kOutput, queries);
      awaitingAttributes_ = true;
      break;
    }
  }
  UpdateSize();
}

// This body runs before modes_ is destroyed, so input is still raw while the late answer is read
// and is not echoed. The wait ends with the attributes, a hang-up, a poll that fails or times out,
// or after 200 ms; keys decoded meanwhile are discarded.
TerminalBackend::~TerminalBackend() {
  if (shownPixels_ == Pixels::Kitty) WriteToTerminal(kOutput, kKittyDeleteImage);
  // An answer still on its way would land in the shell as typed text.
  const auto end = Clock::now() + kAttributesGrace;
  while (awaitingAttributes_ && !hungUp_ && Clock::now() < end) {
    pollfd input{kInput, POLLIN, 0};
    if (poll(&input, 1, MillisecondsUntil(end, Clock::now())) <= 0) break;
    ReadInput();
    while (const auto decoded = decoder_.Next(Clock::now())) {
      if (std::holds_alternative<DeviceAttributes>(*decoded)) awaitingAttributes_ = false;
    }
  }
}

// Takes the size from the terminal driver, or from terminfo when the driver reports none. It draws
// nothing, so callers that change a visible screen follow it with present().
void TerminalBackend::UpdateSize() {
  winsize size{};
  int columns = 0, rows = 0;
  if (ioctl(kOutput, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
    pixelWidth_ = size.ws_xpixel;
    pixelHeight_ = size.ws_ypixel;
  } else {
    columns = description_.terminfoColumns;
    rows = description_.terminfoRows;
    pixelWidth_ = pixelHeight_ = 0;
  }
  // Drawn at most at the largest size, with a note; the cells keep their size.
  columns_ = std::clamp(columns, 1, kMaxTerminalColumns);
  rows_ = std::clamp(rows, 1, kMaxTerminalRows);
  tooLarge_ = columns > kMaxTerminalColumns || rows > kMaxTerminalRows;
  // The pixel size shrinks in step with the clamped cell count, so pixels per cell stay the same:
  // half the columns keep half the width. The product is formed in 64 bits before the division.
  pixelWidth_ = static_cast<int>(static_cast<long long>(pixelWidth_) * columns_ / std::max(columns, 1));
  pixelHeight_ = static_cast<int>(static_cast<long long>(pixelHeight_) * rows_ / std::max(rows, 1));
  tooSmall_ = !FitsTextScreen(columns_, rows_);
}

TerminalBackend::SixelPlace TerminalBackend::PlaceSixel() const {
  if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return {};  // size unknown: top left
  // Cell sizes round down and the image's cell counts round up, so the space needed is not
  // underestimated. With 800x600 pixels on 100x30 cells a cell is 8x20 and the image takes 80
  // columns and 24 rows, which fits; on a terminal of exactly 24 such rows it would not.
  const int cellWidth = std::max(pixelWidth_ / columns_, 1);
  const int cellHeight = std::max(pixelHeight_ / rows_, 1);
  const int imageColumns = (Screen::Width + cellWidth - 1) / cellWidth;
  const int imageRows = (Screen::Height + cellHeight - 1) / cellHeight;
  // The row below the image must exist, or the terminal scrolls.
  if (imageColumns > columns_ || imageRows >= rows_) return {false, 0, 0};
  return {true, CentredOffset(columns_, imageColumns), CentredOffset(rows_, imageRows)};
}

// Serves all three image kinds despite its name. The shown colours are compared as well as the
// pixels, because a palette change alters the picture while every pixel index stays the same.
// Before the first image the remembered pixels are empty, so the lengths differ and the result is
// true.
bool TerminalBackend::SixelPictureChanged(const Screen& screen) const {
  if (!std::equal(screen.pixels.begin(), screen.pixels.end(), sixelPicture_.pixels.begin(),
                  sixelPicture_.pixels.end())) {
    return true;
  }
  for (int i = 0; i < 16; ++i) {
    if (screen.ShownColor(static_cast<std::uint8_t>(i)) != sixelPicture_.colours[static_cast<std::size_t>(i)]) {
      return true;
    }
  }
  return false;
}

void TerminalBackend::RememberSixelPicture(const Screen& screen) {
  sixelPicture_.pixels.assign(screen.pixels.begin(), screen.pixels.end());
  for (int i = 0; i < 16; ++i) {
    sixelPicture_.colours[static_cast<std::size_t>(i)] = screen.ShownColor(static_cast<std::uint8_t>(i));
  }
}

TerminalBackend::ImageArea TerminalBackend::PlaceScaledImage(bool freeRowBelow) const {
  const int usableRows = std::max(rows_ - (freeRowBelow ? 1 : 0), 1);
  ImageArea area;
  if (pixelWidth_ <= 0 || pixelHeight_ <= 0) {
    // Cells of unknown size: taken as twice as tall as wide.
    const PixelSize size = HalfBlockPictureSize(columns_, usableRows);
    area.columns = size.width;
    area.rows = std::max(size.height / 2, 1);
  } else {
    const double cellWidth = static_cast<double>(pixelWidth_) / columns_;
    const double cellHeight = static_cast<double>(pixelHeight_) / rows_;
    // The tighter direction sets the scale, which keeps the picture's shape. With 1000x600 pixels
    // on 100x30 cells and no free row, width allows 1.5625 and height 1.25; at 1.25 the image is
    // 800x600 pixels, or 80 columns by 30 rows.
    const double scale = std::min(columns_ * cellWidth / Screen::Width, usableRows * cellHeight / Screen::Height);
    area.columns = std::clamp(static_cast<int>(Screen::Width * scale / cellWidth), 1, columns_);
    area.rows = std::clamp(static_cast<int>(Screen::Height * scale / cellHeight), 1, usableRows);
  }
  area.column = CentredOffset(columns_, area.columns);
  area.row = CentredOffset(usableRows, area.rows);
  return area;
}

// Decides on the image kind, composes the cells, removes an image of another kind, then appends
// cell changes and image to one string. Cells must precede the image, since writing them
// afterwards would wipe sixel or iTerm2 pixels.
void TerminalBackend::present(const Screen& screen) {
  const bool graphics = screen.mode == DisplayMode::Graphics && !tooSmall_;
  Pixels pixels = graphics ? pixels_ : Pixels::None;
  const SixelPlace sixelPlace = pixels == Pixels::Sixel ? PlaceSixel() : SixelPlace{false, 0, 0};
  // Changes the local copy alone: this frame falls back to the mosaic, while pixels_ keeps Sixel
  // so that the image returns once the terminal is large enough.
  if (pixels == Pixels::Sixel && !sixelPlace.fits) pixels = Pixels::None;
  const ImageArea area = pixels == Pixels::Kitty   ? PlaceScaledImage(false)
                         : pixels == Pixels::Iterm ? PlaceScaledImage(true)
                                                   : ImageArea{};
  const Mosaic mosaic = choice_ == TerminalGraphics::Blocks ? Mosaic::HalfBlocks : Mosaic::Braille;

  // Under an image the cells are still composed, as blanks in the border colour, so the difference
  // clears any text or mosaic shown before.
  CellFrame frame = tooSmall_   ? ComposeTooSmallFrame(columns_, rows_)
                    : !graphics ? ComposeTextFrame(screen, columns_, rows_)
                    : pixels != Pixels::None
                        ? CellFrame(columns_, rows_, BlankCell(Expand(screen.palette[screen.borderColor & 0x0F])))
                        : ComposeMosaicFrame(screen, columns_, rows_, mosaic);

  if (tooLarge_) AddOversizeNote(frame);

  std::string out;
  if (shownPixels_ != Pixels::None && shownPixels_ != pixels) {
    // A kitty image lies over the cells and is taken away; the others are in
    // the cells, and cells that did not change would keep their pixels.
    if (shownPixels_ == Pixels::Kitty) {
      out += kKittyDeleteImage;
    } else {
      out += description_.clearScreen;
      // The screen was just cleared, so the old frame no longer describes it; without the reset,
      // unchanged cells would be skipped and stay blank.
      shown_.reset();
    }
    shownPixels_ = Pixels::None;
  }
  const std::string cells = FrameUpdate(shown_ ? &*shown_ : nullptr, frame, description_.controls);
  out += cells;
  // Writing cells wipes sixel and iTerm2 pixels, not a kitty image.
  const bool cellsWipe = pixels != Pixels::Kitty && !cells.empty();
  if (pixels != Pixels::None &&
      (shownPixels_ != pixels || area != shownArea_ || cellsWipe || SixelPictureChanged(screen))) {
    switch (pixels) {
      case Pixels::Sixel:
        out += description_.controls.moveCursor(sixelPlace.column, sixelPlace.row);
        out += EncodeSixel(screen);
        break;
      case Pixels::Kitty:
        out += description_.controls.moveCursor(area.column, area.row);
        out += EncodeKittyImage(screen, area.columns, area.rows);
        break;
      case Pixels::Iterm:
        out += description_.controls.moveCursor(area.column, area.row);
        out += EncodeItermImage(ProgramItermModule(), screen, area.columns, area.rows);
        break;
      case Pixels::None: break;
    }
    shownPixels_ = pixels;
    shownArea_ = area;
    // Remembered just when an image is sent, so the next comparison is with what the terminal
    // received, not with the last screen passed in.
    RememberSixelPicture(screen);
  }
  if (!out.empty()) WriteToTerminal(kOutput, out);
  shown_ = std::move(frame);
}

// Called after poll has reported something on the input, and returns after one successful read;
// bytes left over make the next poll return at once. Feed gets the arrival time so that the
// decoder can time incomplete sequences.
void TerminalBackend::ReadInput() {
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(kInput, buffer, sizeof buffer);
    if (count > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(count)), Clock::now());
      return;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    hungUp_ = true;  // end of input or an error: the terminal is gone
    return;
  }
}

// Ending comes before everything else, so no redraw is attempted on the way out. A stop is handled
// before a continue because StopNow returns when the process goes on, and the same pass can then
// restore the screen.
void TerminalBackend::HandleEvents(const Screen& screen) {
  if (const int signal = signals_.EndingSignal()) throw TerminalInterrupted(signal);
  // A lost terminal is reported as SIGHUP even when no signal came, which gives exit code 129.
  if (hungUp_) throw TerminalInterrupted(SIGHUP);
  if (signals_.TakeStop()) {
    // Job control: the shell gets its terminal back while the program stops.
    modes_.Leave();
    SignalWatch::StopNow();
  }
  if (signals_.TakeContinue()) {
    // Going on after a stop (ours or anyone's): the shell may have changed
    // the modes and the cells, so raw input and every cell again.
    modes_.Enter();
    if (shownPixels_ == Pixels::Kitty) WriteToTerminal(kOutput, kKittyDeleteImage);
    WriteToTerminal(kOutput, description_.clearScreen);
    shown_.reset();
    shownPixels_ = Pixels::None;
    UpdateSize();
    present(screen);
  }
  if (signals_.TakeResize()) {
    UpdateSize();
    present(screen);  // a new size: every cell again
  }
  while (const auto input = decoder_.Next(Clock::now())) {
    if (const auto* key = std::get_if<KeyStroke>(&*input)) {
      if (!tooSmall_) keys_.push_back(*key);
    } else if (std::holds_alternative<InterruptKey>(*input)) {
      // Raw input produces no signals from keys, so Ctrl+C arrives here as input and is turned
      // into the same exception as a real SIGINT.
      throw TerminalInterrupted(SIGINT);
    } else if (const auto* answer = std::get_if<GraphicsAnswer>(&*input)) {
      // Asked only when the choice is automatic; it comes before the attributes.
      if (answer->ok && pixels_ != Pixels::Kitty) {
        // This also replaces a sixel or iTerm2 choice guessed from the environment, since the
        // terminal's own answer is firmer. The test for Kitty avoids a second redraw.
        pixels_ = Pixels::Kitty;
        present(screen);
      }
    } else {
      awaitingAttributes_ = false;
      // The attributes decide only while nothing better is known. The test of choice_ keeps an
      // explicit Braille or Blocks, whose pixels_ is None too, from turning into sixel.
      if (pixels_ == Pixels::None && choice_ == TerminalGraphics::Auto &&
          AnnouncesSixel(std::get<DeviceAttributes>(*input).parameters)) {
        pixels_ = Pixels::Sixel;
        present(screen);
      }
    }
  }
}

void TerminalBackend::WaitOnce(const Screen& screen, std::optional<Clock::time_point> until) {
  std::optional<Clock::time_point> wake = until;
  // The decoder may hold bytes that become a key merely by time passing, such as a lone Escape, so
  // its deadline can end the wait before until does.
  if (const auto deadline = decoder_.Deadline()) wake = wake ? std::min(*wake, *deadline) : *deadline;
  const int timeout = wake ? MillisecondsUntil(*wake, Clock::now()) : -1;

  pollfd watched[2] = {{kInput, POLLIN, 0}, {signals_.wakeDescriptor(), POLLIN, 0}};
  const int ready = poll(watched, 2, timeout);
  if (ready > 0) {
    // Emptied before HandleEvents reads the flags: a signal that lands in between leaves its byte
    // in the pipe and wakes the next poll, whereas draining afterwards could swallow it.
    if ((watched[1].revents & POLLIN) != 0) signals_.Drain();
    // Waiting input is read even when a hang-up is reported with it; a hang-up without input is
    // noted directly.
    if ((watched[0].revents & POLLIN) != 0) {
      ReadInput();
    } else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      hungUp_ = true;
    }
  }
  // Runs after a timeout or failed poll as well, because a deadline that has passed may have
  // completed a key.
  HandleEvents(screen);
}

bool TerminalBackend::KeyWaiting(const Screen& screen) {
  // Looks at the front of the queue alone, so an F12 typed after another key waits until that key
  // is taken. With F12, F12, A queued, two screenshots are taken and A remains.
  while (!keys_.empty() && keys_.front() == ExtendedKey(scan::F12)) {
    keys_.pop_front();
    try {
      SaveScreenshot(RenderScreen(screen, false), ".", std::time(nullptr));
    } catch (const std::exception&) {
      // The terminal shows the program; a message would break its picture.
    }
  }
  return !keys_.empty();
}

KeyStroke TerminalBackend::waitKey(const Screen& screen) {
  present(screen);
  HandleEvents(screen);
  while (!KeyWaiting(screen)) WaitOnce(screen, std::nullopt);
  // KeyWaiting has just returned true, so the queue is not empty and its front is not F12.
  const KeyStroke key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminalBackend::keyAvailable(const Screen& screen) {
  present(screen);
  HandleEvents(screen);
  // With the present moment as the limit poll gets a timeout of 0, so this looks for input once
  // without blocking. The key stays queued for waitKey.
  if (!KeyWaiting(screen)) WaitOnce(screen, Clock::now());
  return KeyWaiting(screen);
}

void TerminalBackend::pause(int milliseconds, const Screen& screen) {
  present(screen);
  HandleEvents(screen);
  // The time starts after drawing, and a negative pause counts as 0. Input or a signal ends a
  // WaitOnce early, hence the loop: a key 40 ms into a 150 ms pause is queued and about 110 ms are
  // still waited.
  const auto end = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  while (Clock::now() < end) WaitOnce(screen, end);
}

}  // namespace kvt
