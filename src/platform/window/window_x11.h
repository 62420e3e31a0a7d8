// What SDL 2.26 leaves undone on X11.
//
// The window's title in UTF-8 for every window manager. SDL 2.26 on X11 sets
// the title through the C library's locale: in the "C" locale (the program
// sets no other) it writes the UTF-8 bytes into WM_NAME as if they were
// Latin-1 and leaves _NET_WM_NAME out, so the title shows garbled. Here
// _NET_WM_NAME gets the UTF-8 text and WM_NAME the same text converted as
// the X protocol wants it (Latin-1 or compound text), whatever the locale.
#pragma once

struct SDL_Window;

namespace kvt {

// Sets the title (UTF-8); on other video drivers than X11 SDL's own title stands.
void SetUtf8Title(SDL_Window* window, const char* title);

// Whether a window manager runs (one that follows the desktop conventions,
// which fullscreen needs); true on other video drivers than X11. Without one,
// SDL's fullscreen asks for it in vain and leaves the window as it was while
// drawing for the whole display.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace kvt
