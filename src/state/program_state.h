// The program-wide state: the main loop's flags, the material tables with their
// data file, and the results of the last evaluation. One record, passed by reference.
#pragma once

#include "relaxation/hn_types.h"
#include "store/material_store.h"

namespace kvt {

struct ProgramState {
  // The material tables and the data file they come from
  MaterialStore store;

  // Shell
  bool EscapePressed = false;
  int MenuChoice = 1;
  bool GraphicsAvailable = true;
  // A save of the editor was refused (another program changed the material)
  // or failed; a headless run then ends with a failure.
  bool SaveRefused = false;

  // Last evaluation
  HnParameters LastHnParameters;
  ModelCurve LastModelCurve;
  bool FitAccepted = false;
};

}  // namespace kvt
