// The framebuffer as an inline image of the iTerm2 protocol, made by libchafa.
#pragma once

#include <string>

#include "platform/screen.h"

namespace kvt {

// OSC 1337 File=inline=1;width=columns;height=rows;... : <image> BEL, the
// picture about 640x480 pixels, stretched by the terminal over columns x rows
// cells at the cursor.
std::string EncodeItermImage(const Screen& screen, int columns, int rows);

}  // namespace kvt
