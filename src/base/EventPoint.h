// SPDX-License-Identifier: MIT
// Where and when an event happened, whatever its type: the one reading of an
// event's pointer position and time that the actions of every class share.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace kiv {

struct EventPoint {
  int x, y;            // in the event's window
  int x_root, y_root;  // on the root window
  Time time;
  bool key;  // a key event: the position is the pointer's as the key went
};

// The pointer position and time of a key, button, motion or crossing event;
// none for other events and for no event (an action called through
// XtCallActionProc may be given none).
inline std::optional<EventPoint> PointOf(const XEvent* event) {
  auto point = [](const auto& e, bool key) {
    return EventPoint{e.x, e.y, e.x_root, e.y_root, e.time, key};
  };
  switch (event ? event->type : 0) {
    case KeyPress:
    case KeyRelease: return point(event->xkey, true);
    case ButtonPress:
    case ButtonRelease: return point(event->xbutton, false);
    case MotionNotify: return point(event->xmotion, false);
    case EnterNotify:
    case LeaveNotify: return point(event->xcrossing, false);
    default: return std::nullopt;
  }
}

}  // namespace kiv
