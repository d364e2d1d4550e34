// SPDX-License-Identifier: MIT
// The mouse wheel.  X reports each notch as a press (and release) of
// button 4 (up), 5 (down), 6 (left) or 7 (right); Shift turns 4 and 5
// sideways.  Widgets that scroll themselves bind the wheel in their class
// translations; containers that scroll a child (Viewport, Porthole) take the
// wheel over everything inside them with a passive grab, and hand a notch to
// the widget under the pointer when that widget scrolls itself.
#pragma once

#include <X11/Intrinsic.h>

#include <optional>

namespace kiv::wheel {

// One notch: dx, dy are -1, 0 or 1; positive goes right or down, showing
// what lies further on.
struct Notch {
  int dx = 0, dy = 0;
};

// The notch of a button press of buttons 4 to 7; none for other events.
std::optional<Notch> NotchOf(const XEvent* event);

// A step of `extent` pixels for a wheel notch when no step is set: a tenth
// of the view, at least one pixel.
int DefaultStep(int extent);

// A container's answer to a notch, and the widget whose window lies in the
// window that takes the wheel (the scrolled child), or null.
using ScrollProc = void (*)(Widget owner, Notch notch);
using ContentProc = Widget (*)(Widget owner);

// Makes `window_widget` (the container's own window, or its clip) take
// buttons 4 to 7 over everything in it.  A notch over a widget inside that
// scrolls itself (a Text with scrollbars, a List, a Scrollbar, or another
// container taking the wheel) goes to that widget; any other calls
// scroll(owner, notch).  The grab ends with `window_widget`.  A notch costs
// a walk down the widgets under the pointer, without a server round trip.
void TakeWheel(Widget window_widget, Widget owner, ScrollProc scroll, ContentProc content);

}  // namespace kiv::wheel
