// SPDX-License-Identifier: MIT
#include "WindowCapture.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace {

// Xlib reports a failed request through one process-wide handler, so the capture briefly installs
// its own, which only raises this flag, and then reads the window's rectangle, clipped to the
// screen, from the root.
bool g_failed = false;

int NoteError(Display*, XErrorEvent*) {
  g_failed = true;
  return 0;
}

}  // namespace

WindowCapture CaptureWindow(Display* dpy, Window window) {
  WindowCapture capture;
  // A window id from the command line may name nothing: the request fails
  // with an X error, which must not end the program.
  XSync(dpy, False);
  g_failed = false;
  XErrorHandler previous = XSetErrorHandler(NoteError);
  XWindowAttributes attributes{};
  const bool known = XGetWindowAttributes(dpy, window, &attributes) != 0;
  // Any error of the query must arrive while NoteError is still installed; the earlier XSync left
  // errors of older requests to the previous handler.
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (!known || g_failed || attributes.map_state != IsViewable) return capture;

  Screen* screen = attributes.screen;
  Window root = RootWindowOfScreen(screen), child;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child);
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + attributes.width, WidthOfScreen(screen));
  const int bottom = std::min(y + attributes.height, HeightOfScreen(screen));
  if (right <= left || bottom <= top) return capture;
  // With x = -20 and width 300, left is 0 and right 280: 280 columns are read and cut is set.
  capture.cut =
      left != x || top != y || right - left < attributes.width || bottom - top < attributes.height;
  capture.image = XGetImage(dpy, root, left, top, unsigned(right - left), unsigned(bottom - top),
                            AllPlanes, ZPixmap);
  return capture;
}
