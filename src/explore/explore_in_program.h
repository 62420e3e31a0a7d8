// The explore screen started from inside the program (the web page's
// "Průzkum"): material K of the program's data file.
#pragma once

#include <string>

#include "platform/platform.h"
#include "relaxation/hn_readings_check.h"
#include "store/material_store.h"

namespace kvt {

// Runs the screen on material k of `store`'s data file until Esc and returns
// an empty text; or, with nothing drawn, why it cannot (UTF-8): the
// evaluation's messages for a missing or empty file and a material it cannot
// evaluate. A data file that cannot be read throws MaterialFileError.
std::string ExploreStoredMaterial(Platform& platform, MaterialStore& store, int k);

}  // namespace kvt
