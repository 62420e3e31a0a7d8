// The iTerm2 images as a module of their own (kvt-iterm.so): libchafa and its
// libraries are loaded only when a terminal shows such an image, not by every
// start. Plain C functions: no C++ object crosses between the module and the
// program, which may each carry their own C++ runtime.
#pragma once

#include <cstddef>

extern "C" {

// The picture `rgba` (width x height pixels, 4 bytes each, opaque) as an
// iTerm2 inline image stretched over columns x rows cells: bytes that
// kvt_iterm_free releases, their number in *length; nullptr when it could
// not be made.
using KvtItermEncodeFunction = char*(const unsigned char* rgba, int width, int height, int columns, int rows,
                                     std::size_t* length);
using KvtItermFreeFunction = void(char* bytes);
// Raise it whenever an entry point changes.
using KvtItermInterfaceVersionFunction = int();
}

inline constexpr int kKvtItermInterfaceVersion = 1;

inline constexpr const char* kItermModuleFile = "kvt-iterm.so";
