// SPDX-License-Identifier: MIT
// What the scrolling classes share: the pointer position of an event, and
// the query-geometry answer of a widget that prefers one size.
#pragma once

#include <X11/IntrinsicP.h>

namespace kiv {

// The x and y of key, button, motion and crossing events; false for events
// without a position (and for no event).
inline bool EventPosition(const XEvent* event, int& x, int& y) {
  if (event == nullptr) return false;
  switch (event->type) {
    case KeyPress:
    case KeyRelease:
      x = event->xkey.x, y = event->xkey.y;
      return true;
    case ButtonPress:
    case ButtonRelease:
      x = event->xbutton.x, y = event->xbutton.y;
      return true;
    case MotionNotify:
      x = event->xmotion.x, y = event->xmotion.y;
      return true;
    case EnterNotify:
    case LeaveNotify:
      x = event->xcrossing.x, y = event->xcrossing.y;
      return true;
  }
  return false;
}

// Replies width x height: Yes when the request names exactly that size, No
// when the widget already has it, else Almost.
inline XtGeometryResult AnswerPreferredSize(Widget w, const XtWidgetGeometry* request,
                                            XtWidgetGeometry* reply, Dimension width,
                                            Dimension height) {
  reply->request_mode = CWWidth | CWHeight;
  reply->width = width;
  reply->height = height;
  if ((request->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
      request->width == width && request->height == height)
    return XtGeometryYes;
  if (width == w->core.width && height == w->core.height) return XtGeometryNo;
  return XtGeometryAlmost;
}

}  // namespace kiv
