// SPDX-License-Identifier: MIT
// Finding a menu by name, as the buttons and actions that pop menus up do,
// and popping one up from the keyboard.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv::menus {

// The first widget that XtNameToWidget finds under `w` or one of its
// ancestors, nearest first; null when none does (or `name` is null).
inline Widget FindMenu(Widget w, const char* name) {
  if (name == nullptr) return nullptr;
  for (Widget ancestor = w; ancestor != nullptr; ancestor = XtParent(ancestor))
    if (Widget menu = XtNameToWidget(ancestor, name)) return menu;
  return nullptr;
}

// Pops `menu` up to stay up with the pointer and keyboard grabbed (as after
// a click, see SimpleMenu's "stayUpOnClick"), its first entry highlighted;
// `time` is the time of the key that opened it.  A menu of another class
// is only popped up.
void PopupStayingUp(Widget menu, Time time);

}  // namespace kiv::menus
