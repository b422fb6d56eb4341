// A panel along the bottom of an X screen that reserves its height, as a taskbar does: a dock
// window with _NET_WM_STRUT_PARTIAL, from which the window manager computes the work area
// (_NET_WORKAREA) that Qt and wine read. Runs until it is ended.
// Usage: workarea_dock HEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  const long height = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || height <= 0) {
    std::fprintf(stderr, "usage: workarea_dock HEIGHT (with DISPLAY set)\n");
    return 2;
  }
  const int screen = DefaultScreen(display);
  const long width = DisplayWidth(display, screen);
  const long screenHeight = DisplayHeight(display, screen);
  const Window root = RootWindow(display, screen);
  const Window dock = XCreateSimpleWindow(display, root, 0, static_cast<int>(screenHeight - height),
                                          static_cast<unsigned>(width),
                                          static_cast<unsigned>(height), 0, 0, 0x303030);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dockType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, dock, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dockType), 1);
  // left, right, top, bottom, then the start and end of each along its edge.
  const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
  XChangeProperty(display, dock, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(display, dock, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
  XStoreName(display, dock, "workarea-dock");
  XMapWindow(display, dock);
  XFlush(display);
  XEvent event;
  while (true) XNextEvent(display, &event);
}
