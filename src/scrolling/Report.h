// SPDX-License-Identifier: MIT
// The report of a scrolled view, sent by Viewport and Porthole through their
// "reportCallback" lists: where the visible part lies in the child and how
// large both are.
#pragma once

#include <X11/IntrinsicP.h>
#include <kiv/PannerReport.h>

#include "base/CallbackSurvival.h"

namespace kiv {

// Calls the "reportCallback" list of `w` with the view of `child` through a
// window of visible_width x visible_height.  No report is built while the
// list is empty or there is no child.  The exported scrolling functions
// report too, so a callback may destroy `w`.
inline void SendViewReport(Widget w, unsigned changed, Widget child, Dimension visible_width,
                           Dimension visible_height) {
  if (child == nullptr || XtHasCallbacks(w, XtNreportCallback) != XtCallbackHasSome) return;
  KivPannerReport report;
  report.changed = changed;
  report.slider_x = static_cast<Position>(-child->core.x);
  report.slider_y = static_cast<Position>(-child->core.y);
  report.slider_width = visible_width;
  report.slider_height = visible_height;
  report.canvas_width = child->core.width;
  report.canvas_height = child->core.height;
  CallCallbacksAndSurvive(w, XtNreportCallback, &report);
}

}  // namespace kiv
