// SPDX-License-Identifier: MIT
// What the Text widget's source files share beyond the exported interface.
#pragma once

#include <kiv/TextP.h>

namespace kiv::text {

// The source position under the window point (x, y).
KivTextPosition PositionAtPoint(Widget w, int x, int y);
// Frees the salted selections (the Intrinsics disown a destroyed widget's).
void FreeSaltedSelections(Widget w);

}  // namespace kiv::text
