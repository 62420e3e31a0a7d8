// The program-wide state: the shell's flags, the material tables and the
// results of the last evaluation. One record, passed by reference.
#pragma once

#include "evaluation/hn_types.h"
#include "store/material.h"

namespace kvt {

struct ProgramState : MaterialStore {
  // Shell
  bool EscapePressed = false;
  int MenuChoice = 1;
  bool GraphicsAvailable = true;

  // Last evaluation
  HnParameters LastHnParameters;
  ModelCurve LastModelCurve;
  bool FitAccepted = false;
};

}  // namespace kvt
