// SPDX-License-Identifier: MIT
// What the Text widget's source files share beyond the exported interface.
#pragma once

#include <kiv/TextP.h>

namespace kiv::text {

// The source position under the window point (x, y).
KivTextPosition PositionAtPoint(Widget w, int x, int y);
// Frees the salted selections (the Intrinsics disown a destroyed widget's).
void FreeSaltedSelections(Widget w);
// The "undo" action, which the class has beside the exported action table.
extern const XtActionsRec kUndoAction;

}  // namespace kiv::text
