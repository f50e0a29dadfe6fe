// HasWindowManager: the window manager check of the EWMH convention.
#include "platform/sdl/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool HasWindowManager() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return true;
  // With True the atom is looked up, not created; None means that no client has ever named it, so
  // no window can carry the property.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  bool found = false;
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A property of another type still returns Success, with its real type and a count of 0, hence
    // both tests.
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success)
      found = type == XA_WINDOW && count == 1;
    if (data) XFree(data);
  }
  XCloseDisplay(display);
  return found;
}

int DisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  // The subsystem is tested first because info.info is a union.
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return -1;
  return ConnectionNumber(info.info.x11.display);
}
