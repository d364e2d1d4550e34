// SPDX-License-Identifier: MIT
// What the Text widget's source files share beyond the exported interface.
#pragma once

#include <X11/Xutil.h>
#include <kiv/TextP.h>

namespace kiv::text {

// The source position under the window point (x, y).
KivTextPosition PositionAtPoint(Widget w, int x, int y);
// Frees the salted selections (the Intrinsics disown a destroyed widget's).
void FreeSaltedSelections(Widget w);
// The "undo" action, which the class has beside the exported action table.
extern const XtActionsRec kUndoAction;

}  // namespace kiv::text

namespace kiv::text {

// A NUL-terminated string in the locale's encoding as UTF-8 (XtMalloc'd).
char* Utf8FromLocale(Display* dpy, char* text, unsigned long* length);
// Compound text re-encoded in `style` (XtMalloc'd); null when it does not convert.
char* ReencodedCompound(Display* dpy, const char* bytes, unsigned long length,
                        XICCEncodingStyle style, unsigned long* out_length);

}  // namespace kiv::text
