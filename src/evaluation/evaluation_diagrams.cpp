/*
 * Draws the measured points, alone or together with the model curve, and returns to the text mode
 * afterwards. Both diagrams take the same path: points into a PlotBuffer, their extremes into a
 * ValueWindow, then the base layer drawn with that window. The reading diagram comes first, since
 * it finds out whether there is a VGA; the comparison relies on that result and leaves the user's
 * verdict in FitAccepted.
 */
#include "evaluation/evaluation_diagrams.h"

#include <string_view>

#include "diagram/diagram_layout.h"
#include "diagram/diagram_screen.h"
#include "messages/czech.h"
#include "model/charset.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

// Runs in the text mode, so graphics must be closed before the call.
void ShowNoVgaBox(TextConsole& console) {
  HideCursor(console);
  DrawTitleScreen(console);
  DrawFrame(console, 14, 17, 65, 21, kCyan);
  console.SetTextColor(kLightRed);
  console.MoveCursor(17, 17);
  console.WriteText(czech::kErrorTitle);
  console.EndLine();
  console.SetTextColor(kWhite);
  console.MoveCursor(19, 19);
  console.WriteText(czech::kGraphOnlyOnVga);
  console.EndLine();
  console.SetTextColor(kLightGreen);
  console.Pause(500);
  console.MoveCursor(45, 21);
  console.WriteText(czech::kPressAKey);
  console.EndLine();
  WaitForKey(console);
  console.ClearTextWindow();
}

constexpr std::uint8_t kAnswerYes = 'A', kAnswerNo = 'N';

// Changes only a to z, so 'a' (97) becomes 'A' (65); other codes, including those above 127, pass
// unchanged.
std::uint8_t UpperCase(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c; }

// The name of material k as the diagram's title, none for a number outside the tables.
std::string_view TitleOf(const ProgramState& state, int k) {
  // The check comes before the indexing, so k = 0 or MaxMaterials + 1 gives an empty title and no
  // access outside the table.
  return k >= 1 && k <= MaxMaterials ? std::string_view(state.store.MaterialNames[k]) : std::string_view();
}

}  // namespace

// Esc and other keys are ignored; the question has no way out but an answer.
bool AwaitFitAnswer(TextConsole& console) {
  // Only a key pressed once the question is shown counts.
  while (console.KeyAvailable()) console.GetKey();
  for (;;) {
    const std::uint8_t key = UpperCase(console.GetKey());
    if (key == kAnswerYes) return true;
    if (key == kAnswerNo) return false;
  }
}

void ShowReadingDiagram(ProgramState& state, Platform& platform, int k) {
  TextConsole& console = platform.console;
  GraphicsDevice& graphics = platform.graphics;
  console.SetTextWindow(1, 1, 80, 25);
  if (graphics.OpenGraphics().driver != kDriverVga) {
    // RunEvaluation tests this flag later and then skips the comparison and its question.
    state.GraphicsAvailable = false;
    graphics.CloseGraphics();
    ShowNoVgaBox(console);
    return;
  }
  graphics.ClearViewport();
  PlotBuffer buffer;
  FillPlotBuffer(buffer, state.store.CurrentPoints);
  const ValueWindow window = FormValueWindow(ExtremesOf(buffer, RowsPerMaterial));
  DrawBaseLayer(graphics, buffer, window, RowsPerMaterial, TitleOf(state, k));
  // In the font and alignment the base layer leaves: it ends at x = 600.
  graphics.SetDrawColor(diagram_layout::kComputedColour);
  graphics.DrawText(diagram_layout::kPromptX, diagram_layout::kPromptY, "Stiskni klávesu"_cp);
  WaitForKey(console);
  graphics.CloseGraphics();
}

void ShowComparisonDiagram(ProgramState& state, Platform& platform, int k) {
  platform.console.SetTextWindow(1, 1, 80, 25);
  PlotBuffer buffer;
  FillPlotBuffer(buffer, state.store.CurrentPoints);
  // The window covers both curves before anything is drawn, because both layers share one scale; a
  // model point beyond the measured range would otherwise fall outside it.
  const ValueWindow window = FormValueWindow(WidenedByModel(ExtremesOf(buffer, RowsPerMaterial), state.LastModelCurve));
  GraphicsDevice& graphics = platform.graphics;
  graphics.OpenGraphics();
  DrawBaseLayer(graphics, buffer, window, RowsPerMaterial, TitleOf(state, k));
  // The buffer can be reused, as the measured points are already drawn and the window no longer
  // depends on it.
  FillPlotBuffer(buffer, state.LastModelCurve);
  DrawOverlayLayer(graphics, buffer, window, RowsPerMaterial, state.LastHnParameters);
  DrawFitQuestion(graphics);
  // Asked while the diagram is still on the screen; on false RunEvaluation asks for new readings.
  state.FitAccepted = AwaitFitAnswer(platform.console);
  graphics.CloseGraphics();
}

}  // namespace kvt
