#include "evaluation/evaluation_dialogue.h"

#include "evaluation/evaluation_diagrams.h"
#include "evaluation/evaluation_list.h"
#include "evaluation/evaluation_readings.h"
#include "messages/czech.h"
#include "model/charset.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"
#include "relaxation/hn_readings_check.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "toolkit/file_changed_box.h"
#include "toolkit/toolkit.h"

namespace kvt {

namespace {

constexpr int kListVisibleRows = 10;
constexpr int kBarColumn = 11, kBarRow = 6, kBarWidth = 22;
constexpr int kParameterWidth = 3, kParameterDecimals = 3;

void WriteAt(TextConsole& console, int column, int row, std::string_view text) {
  console.MoveCursor(column, row);
  console.WriteText(text);
  console.EndLine();
}

void ShowMissingFileBox(TextConsole& console) {
  DrawFrame(console, 10, 6, 70, 10, kCyan);
  console.SetTextColor(kLightRed);
  WriteAt(console, 13, 6, czech::kErrorTitle);
  console.SetTextColor(kWhite);
  WriteAt(console, 14, 8, czech::kNoDataFileHere);
  console.Pause(500);
  console.SetTextColor(kLightGreen);
  WriteAt(console, 50, 10, czech::kPressAKey);
  WaitForKey(console);
  console.ClearTextWindow();
}

// The list frame, then the list itself; returns the chosen material, or 0
// when there is none to choose or the user left with Esc.
int ChooseMaterial(ProgramState& state, TextConsole& console) {
  DrawFrame(console, 10, 5, 35, 18, kCyan);
  console.SetTextColor(kLightCyan);
  console.MoveCursor(12, 5);
  console.WriteText(" ");
  console.WriteText(czech::kEvaluatedMaterial);
  console.WriteText(" ");
  console.SetTextColor(kWhite);
  if (state.store.MaterialCount == 0) {
    WriteAt(console, 13, 7, czech::kNoMaterialGiven);
    console.SetTextColor(kLightGreen);
    console.Pause(500);
    WriteAt(console, 17, 18, czech::kPressAKey);
    WaitForKey(console);
    console.ClearTextWindow();
    return 0;
  }
  // 11 lines: ten names and an empty last line that scrolling writes into.
  console.SetTextWindow(13, 7, 34, 17);
  MaterialListPage page{1, state.store.MaterialCount < kListVisibleRows ? state.store.MaterialCount : kListVisibleRows};
  LoadMaterialNames(state.store);
  ShowMaterialNames(state, console, page.first, page.last);
  HighlightBar(console, kBarColumn, kBarRow, kBarWidth);
  const std::optional<int> k = PickFromList(state, console, page, kBarColumn, kBarRow, kBarWidth, kListVisibleRows);
  console.SetTextWindow(1, 1, 80, 25);
  state.EscapePressed = !k;
  return k.value_or(0);
}

void ShowClosingBox(const ProgramState& state, TextConsole& console) {
  console.ClearTextWindow();
  DrawTitleScreen(console);
  DrawFrame(console, 10, 5, 70, 13, kLightCyan);
  console.SetTextColor(kWhite);
  WriteAt(console, 14, 6, "Nyní zkompletujte Havriliak-Negamiho funkci za pomocí"_cp);
  WriteAt(console, 14, 7, "vypočtených hodnot :"_cp);
  console.SetTextColor(kYellow);
  console.MoveCursor(35, 8);
  console.WriteText("alfa = ");
  console.WriteReal(state.LastHnParameters.alpha, kParameterWidth, kParameterDecimals);
  console.EndLine();
  console.MoveCursor(35, 9);
  console.WriteText("beta = ");
  console.WriteReal(state.LastHnParameters.beta, kParameterWidth, kParameterDecimals);
  console.EndLine();
  console.SetTextColor(kWhite);
  WriteAt(console, 30, 11, "Tím je úloha skončena !"_cp);
  console.SetTextColor(kLightGreen);
  WriteAt(console, 52, 13, czech::kPressAKey);
  HideCursor(console);
  WaitForKey(console);
  while (console.KeyAvailable()) console.GetKey();
  console.ClearTextWindow();
}

// The material the user picks, with its rows in CurrentPoints; 0 when there
// is none or the user left. When another program changes the file while the
// list is shown, the user is told and the list is read again.
int ChooseAndLoadMaterial(ProgramState& state, TextConsole& console) {
  for (;;) {
    DrawTitleScreen(console);
    HideCursor(console);
    if (MaterialFileMissing(state.store)) {
      ShowMissingFileBox(console);
      return 0;
    }
    try {
      state.store.MaterialCount = CountMaterials(state.store);
      const int k = ChooseMaterial(state, console);
      if (k != 0) LoadMaterialPoints(state.store, k);
      return k;
    } catch (const MaterialFileChanged&) {
      console.SetTextWindow(1, 1, 80, 25);
      ShowFileChangedBox(console, "Načtu ho znovu; vyber materiál ještě jednou."_cp);
      while (console.KeyAvailable()) console.GetKey();
      state.EscapePressed = false;
      console.SetTextBackground(kBlack);
      console.ClearTextWindow();
    }
  }
}

}  // namespace

void RunEvaluation(ProgramState& state, Platform& platform) {
  TextConsole& console = platform.console;
  const int k = ChooseAndLoadMaterial(state, console);
  if (k == 0) return;

  if (state.GraphicsAvailable) ShowReadingDiagram(state, platform, k);

  const RelaxationLimits limits = FindRelaxationLimits(state.store.CurrentPoints);
  const ReadingBounds bounds = FindReadingBounds(state.store.CurrentPoints);
  for (;;) {
    const Readings readings = AskReadings(console, bounds);
    HideCursor(console);
    // Readings the computation has no result for are refused here, before a
    // meaningless alpha or beta could be shown (the prompts already hold the
    // readings within the measured values and tau off 0).
    const ReadingsProblem problem =
        CheckReadings(state.store.CurrentPoints, readings.epsReal1, readings.epsImag1, readings.tau).problem;
    if (problem != ReadingsProblem::None) {
      const bool liesInMaterial = FindMaterialProblem(state.store.CurrentPoints) != ReadingsProblem::None;
      ShowReadingsProblem(console, problem, liesInMaterial);
      if (liesInMaterial) {
        console.ClearTextWindow();
        return;
      }
      continue;
    }
    state.LastHnParameters = SolveAlphaBeta(readings.epsReal1, readings.epsImag1, limits.epsStatic, limits.epsInfinity);
    console.SetTextWindow(1, 1, 80, 25);
    console.SetTextColor(kLightGreen);
    WriteAt(console, 52, 10, czech::kPressAKey);
    WaitForKey(console);
    state.LastModelCurve = ComputeModelCurve(state.store.CurrentPoints, limits.epsStatic, limits.epsInfinity,
                                             readings.tau, state.LastHnParameters.alpha, state.LastHnParameters.beta);
    // Without a VGA no answer can be asked for: the evaluation ends in the
    // closing box.
    if (!state.GraphicsAvailable) break;
    ShowComparisonDiagram(state, platform, k);
    if (state.FitAccepted) break;
  }
  ShowClosingBox(state, console);
}

}  // namespace kvt
