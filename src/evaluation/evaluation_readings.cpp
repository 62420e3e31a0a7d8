/*
 * Reads the three numbers of an evaluation and shows the box that refuses them. AskReadings draws
 * the frame once and then calls AskNumber for each value with its own prompt and test; AskNumber
 * loops until both the parser and the test accept the line. Positions depend on the text window in
 * force, so each step sets its window before it writes.
 */
#include "evaluation/evaluation_readings.h"

#include "messages/czech.h"
#include "model/charset.h"
#include "toolkit/number_entry.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

constexpr int kBoundWidth = 3, kBoundDecimals = 3;

// Clears the prompt's window, writes the prompt and reads lines until one is
// a number that `accept` takes.
template <typename WritePrompt, typename Accept>
double AskNumber(TextConsole& console, WritePrompt writePrompt, Accept accept) {
  for (;;) {
    // The cursor position counts from the window's corner, so (1, 1) is the current prompt's own
    // row.
    console.MoveCursor(1, 1);
    console.ClearTextWindow();
    writePrompt();
    const std::optional<double> value = ParseNumberEntry(console.ReadLine(kMaxEntryLength, LineEntry::Number));
    if (value && accept(*value)) return *value;
  }
}

void WriteBoundedPrompt(TextConsole& console, std::string_view text, double low, double high, std::string_view close) {
  console.WriteText(text);
  console.WriteReal(low, kBoundWidth, kBoundDecimals);
  console.WriteText(",");
  console.WriteReal(high, kBoundWidth, kBoundDecimals);
  console.WriteText(close);
}

void WriteAt(TextConsole& console, int column, int row, std::string_view text) {
  console.MoveCursor(column, row);
  console.WriteText(text);
  console.EndLine();
}

}  // namespace

Readings AskReadings(TextConsole& console, const ReadingBounds& bounds) {
  DrawTitleScreen(console);
  DrawFrame(console, 10, 5, 70, 10, kCyan);
  console.SetTextWindow(12, 6, 69, 9);
  console.SetTextColor(kWhite);
  ShowCursor(console);

  Readings readings;
  readings.epsReal1 = AskNumber(
      console, [&] { WriteBoundedPrompt(console, "Vlož ε' pro (ot)=1 <"_cp, bounds.realMin, bounds.realMax, "> : "); },
      [&](double v) { return RealReadingAllowed(v, bounds); });
  // The window's top moves down a row for each prompt. Clearing it after a refused entry then
  // wipes this prompt and what lies below, while the values already accepted stay on the screen.
  console.SetTextWindow(12, 7, 69, 9);
  readings.epsImag1 = AskNumber(
      console, [&] { WriteBoundedPrompt(console, "Vlož ε\" pro (ot)=1 <"_cp, bounds.imagMin, bounds.imagMax, ">: "); },
      [&](double v) { return ImagReadingAllowed(v, bounds); });
  console.SetTextWindow(12, 8, 69, 9);
  readings.tau = AskNumber(
      console, [&] { console.WriteText("Vlož hodnotu TAU   : "_cp); }, [](double v) { return TauReadingAllowed(v); });
  return readings;
}

void ShowReadingsProblem(TextConsole& console, ReadingsProblem problem, bool liesInMaterial) {
  // The last prompt left a window of two rows; the box is placed in coordinates of the whole
  // screen, so the window has to be widened first.
  console.SetTextWindow(1, 1, 80, 25);
  HideCursor(console);
  DrawFrame(console, 10, 13, 70, 18, kCyan);
  console.SetTextColor(kLightRed);
  WriteAt(console, 13, 13, czech::kErrorTitle);
  console.SetTextColor(kWhite);
  WriteAt(console, 13, 15, czech::ReadingsProblemText(problem));
  if (liesInMaterial) WriteAt(console, 13, 16, czech::kMaterialCannotBeEvaluated);
  console.SetTextColor(kLightGreen);
  console.Pause(500);
  WriteAt(console, 52, 18, czech::kPressAKey);
  WaitForKey(console);
  while (console.KeyAvailable()) console.GetKey();
}

}  // namespace kvt
