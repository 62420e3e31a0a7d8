#include "editor/material_editor.h"

namespace kvt {

void MaterialEditor(ProgramState&, Platform&) {}

}  // namespace kvt
