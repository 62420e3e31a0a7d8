// Filling the in-memory tables from content already read.
#pragma once

#include <string_view>

#include "store/material_store.h"

namespace kvt {

// MaterialNames 1, 2, ... := the names of the content's first MaxMaterials
// header lines; later entries keep what they held.
void SetNamesFromContent(MaterialStore& store, std::string_view bytes);

}  // namespace kvt
