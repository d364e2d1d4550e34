// SPDX-License-Identifier: MIT
// The X errors a piece of test code causes, counted instead of ending the
// test, and whether a pixmap still exists on the server.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace shadingtest {

inline int g_x_errors = 0;

inline int CountXError(Display*, XErrorEvent*) {
  ++g_x_errors;
  return 0;
}

// Runs `requests` and returns how many errors the server answered them with.
inline int XErrorsDuring(Display* dpy, const std::function<void()>& requests) {
  XSync(dpy, False);
  g_x_errors = 0;
  auto previous = XSetErrorHandler(CountXError);
  requests();
  XSync(dpy, False);
  XSetErrorHandler(previous);
  return g_x_errors;
}

inline bool PixmapExists(Display* dpy, Pixmap pixmap) {
  return XErrorsDuring(dpy, [&] {
           Window root;
           int x, y;
           unsigned width, height, border, depth;
           XGetGeometry(dpy, pixmap, &root, &x, &y, &width, &height, &border, &depth);
         }) == 0;
}

}  // namespace shadingtest
