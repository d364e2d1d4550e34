// SPDX-License-Identifier: MIT
// What the Text widget's source files share beyond the exported interface.
#pragma once

#include <X11/Xutil.h>
#include <kiv/TextP.h>

#include <initializer_list>

namespace kiv::text {

// The source position under the window point (x, y).
KivTextPosition PositionAtPoint(Widget w, int x, int y);
// Frees the salted selections (the Intrinsics disown a destroyed widget's).
void FreeSaltedSelections(Widget w);
// The "undo" action, which the class has beside the exported action table.
extern const XtActionsRec kUndoAction;

}  // namespace kiv::text

namespace kiv::text {

// Whether the selection record owns `atom`.
bool Holds(const KivTextSelection& s, Atom atom);
// The values as an XtMalloc'd array of longs, for the numeric targets.
XtPointer Longs(std::initializer_list<long> values);
// The TARGETS answer of a text selection or kill: the text targets, DELETE
// when the source is editable, the standard targets, then UTF8_STRING.
Boolean ConvertTargets(Widget w, Atom* selection, Atom* type, XtPointer* value,
                       unsigned long* length, int* format);
// A NUL-terminated string in the locale's encoding as UTF-8 (XtMalloc'd).
char* Utf8FromLocale(Display* dpy, char* text, unsigned long* length);
// Compound text re-encoded in `style` (XtMalloc'd); null when it does not convert.
char* ReencodedCompound(Display* dpy, const char* bytes, unsigned long length,
                        XICCEncodingStyle style, unsigned long* out_length);

}  // namespace kiv::text
