// SPDX-License-Identifier: MIT
// Calling an application's callbacks from a timer.  A callback may destroy
// the widget that calls it; outside event dispatch the Intrinsics then free
// the widget before the call returns, so the caller must not touch it again.
#pragma once

#include <X11/IntrinsicP.h>

namespace kiv {

// Calls `list` with `call_data` and tells whether the widget is still alive
// and not being destroyed afterwards.
inline bool CallCallbacksAndSurvive(Widget w, XtCallbackList list, XtPointer call_data) {
  if (list == nullptr) return true;
  bool destroyed = false;
  XtCallbackProc mark = [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; };
  XtAddCallback(w, XtNdestroyCallback, mark, &destroyed);
  XtCallCallbackList(w, list, call_data);
  if (destroyed) return false;
  XtRemoveCallback(w, XtNdestroyCallback, mark, &destroyed);
  return !w->core.being_destroyed;
}

}  // namespace kiv
