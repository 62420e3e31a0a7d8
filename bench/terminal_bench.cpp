// What one present costs in the terminal: composing a frame, the output that
// brings the terminal up to date, a sixel image; and decoding typed input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/terminal/frame_update.h"
#include "platform/terminal/half_block_frame.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/mosaic_frame.h"
#include "platform/terminal/sixel_image.h"
#include "platform/terminal/text_frame.h"

namespace {

// Supplies fixed escape sequences in place of a real terminal's, so the output sizes do not depend
// on where the benchmark runs.
kvt::TerminalControls Controls() {
  kvt::TerminalControls controls;
  // Takes positions counted from 0, while the terminal counts from 1 and wants the row first:
  // column 4, row 2 becomes ESC[3;5H.
  controls.moveCursor = [](int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  };
  controls.showCursor = "\x1b[?25h";
  controls.hideCursor = "\x1b[?25l";
  return controls;
}

// A screen like a diagram: frame, axes, a curve, some text-like noise.
kvt::Screen DiagramScreen() {
  kvt::Screen screen;
  screen.mode = kvt::DisplayMode::Graphics;
  // Does no range check: x must stay within 0 to 639 and y within 0 to 479, as the loops below do.
  auto put = [&](int x, int y, std::uint8_t c) { screen.pixels[static_cast<std::size_t>(y * 640 + x)] = c; };
  for (int x = 0; x < 640; ++x) {
    put(x, 0, 15);
    put(x, 479, 15);
    put(x, 400, 14);
  }
  for (int y = 0; y < 480; ++y) {
    put(0, y, 15);
    put(639, y, 15);
    put(60, y, 14);
  }
  // A parabola in integer arithmetic, resting on the axis at y = 400 and highest in the middle: at
  // x = 340 it rises 280 * 280 / 900 = 87 pixels, to y = 313.
  for (int x = 60; x < 620; ++x) put(x, 400 - static_cast<int>((x - 60) * (620 - x) / 900), 12);
  for (int y = 20; y < 40; ++y) {
    for (int x = 200; x < 440; ++x) {
      // Lights one pixel in five along a row and shifts by one from row to row: x = 200, 205 and
      // so on at y = 20, then 201, 206 at y = 21.
      if ((x * 7 + y * 3) % 5 == 0) put(x, y, 11);
    }
  }
  return screen;
}

// Texts where a diagram has them: title, parameters, tick labels, legend.
void DiagramTexts(kvt::Screen& screen) {
  // Records a text's place without drawing pixels, counting 8 by 8 pixels for a character: the 12
  // characters of "Alfa = 0.150" at x = 504 end at x1 = 600. The text must fit `run.characters`,
  // since the copy does not check.
  const auto add = [&](int x0, int y0, std::string_view text, std::uint8_t colour) {
    kvt::TextRun run;
    run.x0 = static_cast<std::int16_t>(x0);
    run.y0 = static_cast<std::int16_t>(y0);
    run.x1 = static_cast<std::int16_t>(x0 + 8 * static_cast<int>(text.size()));
    run.y1 = static_cast<std::int16_t>(y0 + 8);
    run.colour = colour;
    run.length = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), run.characters.begin());
    screen.textRuns.Add(run);
  };
  add(240, 10, "Material 01", 14);
  add(504, 16, "Alfa = 0.150", 15);
  add(504, 36, "Beta = 0.603", 15);
  // Tick labels: 0 to 90 along the bottom, 56 pixels apart, then 36 down to 8 along the left side,
  // 40 pixels apart.
  for (int i = 0; i < 10; ++i) add(70 + 56 * i, 430, std::to_string(10 * i), 7);
  for (int i = 0; i < 8; ++i) add(30, 80 + 40 * i, std::to_string(36 - 4 * i), 7);
  add(100, 460, "vypoctene hodnoty", 7);
  add(300, 460, "namerene hodnoty", 7);
  add(504, 466, "O.K. ? [A/N]", 10);
}

// Fills all 80 by 25 cells, two bytes each: the character, then its attribute. The character
// changes from each cell to its neighbour while the attribute stays 0x1E.
void TextScreen(kvt::Screen& screen) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      screen.cells[kvt::Screen::Offset(column, row)] = static_cast<std::uint8_t>(0xB0 + (row + column) % 3);
      screen.cells[kvt::Screen::Offset(column, row) + 1] = 0x1E;
    }
  }
}

void BM_HalfBlockFrame(benchmark::State& state) {
  const kvt::Screen screen = DiagramScreen();
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(kvt::ComposeHalfBlockFrame(screen, columns, rows));
}
BENCHMARK(BM_HalfBlockFrame)->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMicrosecond);

// A diagram in braille at 160x50: composing the frame, and all of it sent to
// a terminal whose content is unknown (the largest update).
void BM_BrailleDiagramFrame(benchmark::State& state) {
  kvt::Screen screen = DiagramScreen();
  DiagramTexts(screen);
  const auto controls = Controls();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const kvt::CellFrame frame = kvt::ComposeMosaicFrame(screen, 160, 50, kvt::Mosaic::Braille);
    benchmark::DoNotOptimize(frame);
    // The update is built with the clock stopped, so the time covers composing alone; the update
    // contributes only its size to the `bytes` counter.
    state.PauseTiming();
    bytes = kvt::FrameUpdate(nullptr, frame, controls).size();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BrailleDiagramFrame)->Unit(benchmark::kMicrosecond);

void BM_TextFrameFullRedraw(benchmark::State& state) {
  kvt::Screen screen;
  TextScreen(screen);
  const auto controls = Controls();
  for (auto _ : state) {
    const kvt::CellFrame frame = kvt::ComposeTextFrame(screen, 120, 40);
    // With no previous frame the whole screen is put out, and here composing and output are timed
    // together.
    benchmark::DoNotOptimize(kvt::FrameUpdate(nullptr, frame, controls));
  }
}
BENCHMARK(BM_TextFrameFullRedraw)->Unit(benchmark::kMicrosecond);

// The common case: a highlight bar moves one row.
void BM_TextFrameBarMoves(benchmark::State& state) {
  kvt::Screen screen;
  TextScreen(screen);
  const auto controls = Controls();
  const kvt::CellFrame before = kvt::ComposeTextFrame(screen, 120, 40);
  // Changes only the attribute byte of 31 cells in row 9, after `before` was composed. `before` is
  // never replaced, so each pass finds the same difference.
  for (int column = 24; column < 55; ++column) screen.cells[kvt::Screen::Offset(column, 9) + 1] = 0x5E;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const kvt::CellFrame after = kvt::ComposeTextFrame(screen, 120, 40);
    const std::string out = kvt::FrameUpdate(&before, after, controls);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TextFrameBarMoves)->Unit(benchmark::kMicrosecond);

void BM_EncodeSixel(benchmark::State& state) {
  const kvt::Screen screen = DiagramScreen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = kvt::EncodeSixel(screen);
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSixel)->Unit(benchmark::kMicrosecond);

void BM_KeyDecoder(benchmark::State& state) {
  std::string input;
  // Mixes escape sequences, plain letters, two-byte UTF-8 letters and a carriage return, so the
  // decoder has to switch between them throughout.
  for (int i = 0; i < 100; ++i) input += "\x1b[A\x1b[B\x1b[5~ahoj čř\r\x1bOP";
  // One instant serves for feeding and for reading, so no time passes for the decoder and its 100
  // ms limit cannot run out, however slow the machine.
  const auto now = kvt::KeyDecoder::Clock::now();
  for (auto _ : state) {
    // A new decoder each pass starts with no leftover input; its construction is therefore part of
    // the measured time.
    kvt::KeyDecoder decoder(kvt::CommonKeySequences(), std::chrono::milliseconds(100));
    decoder.Feed(input, now);
    int keys = 0;
    while (decoder.Next(now)) ++keys;
    benchmark::DoNotOptimize(keys);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_KeyDecoder)->Unit(benchmark::kMicrosecond);

}  // namespace
