// SPDX-License-Identifier: MIT
// Finding a menu by name, as the buttons and actions that pop menus up do.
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

}  // namespace kiv::menus
