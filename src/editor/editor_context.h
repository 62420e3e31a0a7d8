// The state of one run of the material editor, shared by its procedures.
#pragma once

#include <array>
#include <cstdint>

#include "editor/editor_layout.h"
#include "platform/text_console.h"
#include "state/program_state.h"

namespace kvt {

// Rows 6 to 10, columns 20 to 60 of the screen: what the confirmation box covers.
inline constexpr int kDialogAreaLeft = 20, kDialogAreaTop = 6, kDialogAreaRight = 60, kDialogAreaBottom = 10;
inline constexpr int kDialogAreaBytes =
    (kDialogAreaRight - kDialogAreaLeft + 1) * (kDialogAreaBottom - kDialogAreaTop + 1) * 2;

struct EditorContext {
  ProgramState& state;
  TextConsole& console;

  int n = 1;               // the material on the screen
  int field = kNameField;  // the selected field
  int row = 1;             // the selected row, kept while the name is selected

  // The current material has been edited in memory since it was loaded or written.
  bool Modified = false;
  // The last write kept another program's changes, and MaterialCount and the
  // names were read from the file again (editor_saving.h).
  bool CountReadAgain = false;
  // What NewMaterialDialog has seen entered.
  bool NameEntered = false;
  bool FrequencyEntered = false;
  bool EpsRealEntered = false;
  bool EpsImagEntered = false;

  // The cells under the confirmation box, character and attribute each.
  std::array<std::uint8_t, kDialogAreaBytes> dialogArea{};
};

}  // namespace kvt
