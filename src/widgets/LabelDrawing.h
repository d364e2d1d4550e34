// SPDX-License-Identifier: MIT
// Label's drawing for its subclasses: the expose step with the GC to draw
// with, so that a subclass draws the contents through its own GCs while every
// GC stays with the widget part that allocated it.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv {

// Draws a Label's frame through its class's draw_frame method, then, unless
// `region` misses them, its pixmap or its left bitmap and text through `gc`.
void RedisplayLabel(Widget w, XEvent* event, Region region, GC gc);

}  // namespace kiv
