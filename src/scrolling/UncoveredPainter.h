// SPDX-License-Identifier: MIT
// Painting what a move uncovers, at the move.  A container that scrolls a
// child by moving its window (the Viewport) tells the child's class which
// part of the child was visible before the move and which part is visible
// after it; a class that registered a painter draws the difference at once,
// in the same batch of requests as the move, instead of waiting for the
// server's Expose events.  The Expose events still come; the painter is told
// the move's request serial so that it can pass over them.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv {

// before and after: the visible rectangle in the child's own coordinates.
using UncoveredPainter = void (*)(Widget child, unsigned long move_request,
                                  const XRectangle& before, const XRectangle& after);

// Called by a class's class initialization; subclasses inherit the painter.
void SetUncoveredPainter(WidgetClass widget_class, UncoveredPainter painter);
// The painter of w's class or nearest superclass, or null.  Cost: a walk up
// the class chain over the few registered classes.
UncoveredPainter UncoveredPainterOf(Widget w);

}  // namespace kiv
