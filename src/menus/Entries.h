// SPDX-License-Identifier: MIT
// What the menu entries share: the menu they draw into and the preference
// for a width of 1 that leaves the menu's width to the widest entry.
#pragma once

#include <X11/IntrinsicP.h>

namespace kiv::menus {

// The menu an entry lives in: its parent, whose window the entry draws into.
inline Widget MenuOf(Widget entry) { return XtParent(entry); }

// An entry's query geometry when it has no size of its own to ask for: a
// width of 1, the height unconstrained.
inline XtGeometryResult PreferWidthOne(Widget entry, XtWidgetGeometry* intended,
                                       XtWidgetGeometry* preferred) {
  if ((intended->request_mode & CWWidth) && intended->width == 1) return XtGeometryYes;
  preferred->request_mode = CWWidth;
  preferred->width = 1;
  return entry->core.width == 1 ? XtGeometryNo : XtGeometryAlmost;
}

}  // namespace kiv::menus
