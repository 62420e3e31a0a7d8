// The framebuffer as an inline image of the iTerm2 protocol, made by the
// iTerm2 module (iterm_module.h), which is loaded on first use.
#pragma once

#include <filesystem>
#include <string>

#include "platform/screen.h"
#include "platform/terminal/iterm_module.h"

namespace kvt {

// The module's entry points, or why it cannot be used.
struct ItermModule {
  std::string error;  // "" when it can
  KvtItermEncodeFunction* encode = nullptr;
  KvtItermFreeFunction* free = nullptr;
};

// Opens the module file; one that lacks an entry point or states another
// interface version is refused (and closed again).
ItermModule OpenItermModule(const std::filesystem::path& file);

// The module beside the program (or in its installed folder), opened on the
// first call and kept for the whole run.
const ItermModule& ProgramItermModule();

// OSC 1337 File=inline=1;width=columns;height=rows;... : <image> BEL, the
// picture about 640x480 pixels, stretched by the terminal over columns x rows
// cells at the cursor. Throws std::runtime_error when the module cannot be
// used or the image not made.
std::string EncodeItermImage(const ItermModule& module, const Screen& screen, int columns, int rows);

}  // namespace kvt
