// The entry points of the window back end as a module that kvt loads only
// when it opens a window, so that a headless or terminal kvt, and every
// command-line tool, starts without loading the display libraries.
#pragma once

#include <string>

namespace kvt {
class Backend;
}

extern "C" {
// A new window back end, or nullptr with the reason in *error.
using MakeWindowBackendFunction = kvt::Backend*(std::string* error);
}

inline constexpr const char* kWindowModuleFile = "kvt-window.so";
inline constexpr const char* kMakeWindowBackendSymbol = "kvt_make_window_backend";
