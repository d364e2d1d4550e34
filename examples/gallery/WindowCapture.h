// SPDX-License-Identifier: MIT
// Reads what the screen shows of a window: the window's rectangle read from
// the root, so that windows over it (popped-up menus and dialogs) are in the
// picture, cut to the part that lies on the screen.
#pragma once

#include <X11/Xlib.h>

struct WindowCapture {
  XImage* image = nullptr;  // null when nothing of the window is on the screen
  bool cut = false;         // part of the window lies off the screen
};

// The image is the caller's, to free with XDestroyImage.  Returns no image
// when the window does not exist or is not mapped.
WindowCapture CaptureWindow(Display* dpy, Window window);
