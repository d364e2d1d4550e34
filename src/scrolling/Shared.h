// SPDX-License-Identifier: MIT
// What the scrolling classes share: the pointer position of an event.
#pragma once

#include <X11/IntrinsicP.h>

namespace kiv {

// The x and y of key, button, motion and crossing events; false for events
// without a position (and for no event).
inline bool EventPosition(const XEvent* event, int& x, int& y) {
  if (event == nullptr) return false;
  switch (event->type) {
    case KeyPress:
    case KeyRelease: x = event->xkey.x, y = event->xkey.y; return true;
    case ButtonPress:
    case ButtonRelease: x = event->xbutton.x, y = event->xbutton.y; return true;
    case MotionNotify: x = event->xmotion.x, y = event->xmotion.y; return true;
    case EnterNotify:
    case LeaveNotify: x = event->xcrossing.x, y = event->xcrossing.y; return true;
  }
  return false;
}

}  // namespace kiv
