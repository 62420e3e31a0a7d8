/*
 * Reaches past SDL to Xlib, through the display and window handles SDL gives out, to write the
 * title properties and to look for a window manager. Without X11, SetUtf8Title stops after SDL's
 * own title and WindowManagerRuns answers true.
 */
#include "platform/window/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <cstring>
#include <initializer_list>

namespace kvt {

void SetUtf8Title(SDL_Window* window, const char* title) {
  SDL_SetWindowTitle(window, title);
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version to know which record layout the caller was built with, so it must be
  // filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const int length = static_cast<int>(std::strlen(title));
  const auto* bytes = reinterpret_cast<const unsigned char*>(title);
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    XChangeProperty(display, xwindow, XInternAtom(display, name, False), utf8, 8, PropModeReplace, bytes, length);
  }
  char* list[] = {const_cast<char*>(title)};
  XTextProperty text{};
  // A positive result counts characters that could not be converted; the text is still usable, so
  // only negative results are turned away.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(display, xwindow, &text);
    XSetWMIconName(display, xwindow, &text);
    XFree(text.value);
  }
  // Xlib buffers requests; flushing sends the title now.
  XFlush(display);
#endif
}

bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // A window manager names its own window on the root window.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                         0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
  // A property that does not exist also returns Success, with no type and a count of 0, so the
  // status alone proves nothing.
  const bool found = status == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

}  // namespace kvt
