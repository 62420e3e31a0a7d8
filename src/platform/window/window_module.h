// The window back end as a module that kvt loads only when it opens a window,
// so that a headless or terminal kvt, and every command-line tool, starts
// without loading the display libraries. Its entry points are plain C
// functions with status codes: no C++ exception or library object crosses
// between the module and the program, which may each carry their own C++
// runtime.
#pragma once

#include <cstddef>

#include "platform/backend.h"
#include "platform/screen.h"

extern "C" {

struct KvtWindow;

enum KvtWindowStatus { kKvtWindowDone = 0, kKvtWindowClosed = 1, kKvtWindowFailed = 2 };

// A new window, or nullptr with the reason written into error. wholeScale 0
// scales the picture sharp to any window size; N opens the window at N times
// its natural size and scales nearest-neighbour (WindowOptions::wholeScale).
using KvtWindowOpenFunction = KvtWindow*(int wholeScale, char* error, std::size_t errorSize);
using KvtWindowFreeFunction = void(KvtWindow* window);
using KvtWindowPresentFunction = int(KvtWindow* window, const kvt::Screen* screen);
using KvtWindowWaitKeyFunction = int(KvtWindow* window, const kvt::Screen* screen, kvt::KeyStroke* key);
using KvtWindowKeyAvailableFunction = int(KvtWindow* window, const kvt::Screen* screen, int* available);
using KvtWindowPauseFunction = int(KvtWindow* window, int milliseconds, const kvt::Screen* screen);
// The message of the last kKvtWindowFailed.
using KvtWindowErrorFunction = const char*(KvtWindow* window);
// Shows a fatal error in a message box (UTF-8), after the window has closed.
using KvtWindowErrorBoxFunction = void(const char* message);

// What the module was built against: the program loads no module whose
// interface version or screen record differs from its own, since both sides
// pass Screen and KeyStroke records by pointer. Raise the version whenever an
// entry point or a record that crosses between them changes.
using KvtWindowInterfaceVersionFunction = int();
using KvtWindowScreenSizeFunction = std::size_t();
}

inline constexpr int kKvtWindowInterfaceVersion = 2;

inline constexpr const char* kWindowModuleFile = "kvt-window.so";
