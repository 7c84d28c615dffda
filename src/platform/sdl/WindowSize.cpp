// The size a window really has on screen. SDL takes a full-screen request as granted at
// once; on an X server without a window manager nobody grants it, and the window keeps
// the size it had while SDL reports the whole screen. The X server itself is asked here.
// Kept apart from the rest of the backend: the X11 headers define names of their own.

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include "platform/sdl/WindowSize.h"

bool RealWindowPixels(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL opened the library itself; it is looked up, not loaded again, so the game needs no
  // X library of its own to run on other displays.
  using Geometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
  static Geometry geometry = [] {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return lib ? (Geometry)dlsym(lib, "XGetGeometry") : (Geometry) nullptr;
  }();
  if (!geometry) return false;
  Window root;
  int x, y;
  unsigned w = 0, h = 0, border, depth;
  if (!geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) || w == 0 ||
      h == 0)
    return false;
  width = (int)w;
  height = (int)h;
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}
