// The program-wide state: the shell's flags, the material tables and the
// results of the last evaluation. One record, passed by reference.
#pragma once

#include <filesystem>

#include "evaluation/hn_types.h"
#include "store/material.h"

namespace kvt {

struct ProgramState {
  // Shell
  bool EscapePressed = false;
  int MenuChoice = 1;
  bool GraphicsAvailable = true;

  // Material tables
  MaterialNameTable MaterialNames;
  MaterialPoints CurrentPoints;
  int MaterialCount = 0;

  // Last evaluation
  HnParameters LastHnParameters;
  ModelCurve LastModelCurve;
  bool FitAccepted = false;

  // Where the data file lives; the swap file goes beside it.
  std::filesystem::path DataFile = "KVT.DAT";
};

}  // namespace kvt
