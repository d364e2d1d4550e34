// SPDX-License-Identifier: MIT
// Cascading menus: an entry with a "menuName" opens that SimpleMenu beside
// itself (a submenu) when its menu highlights it.  Each menu knows the
// submenu it opened and the menu it was opened from, so that the chain
// closes together.
#pragma once

#include <X11/Intrinsic.h>

namespace kiv::menus {

// Whether the entry opens a submenu (and so calls no callback of its own).
bool OpensSubmenu(Widget entry);
// Pops the entry's submenu up beside it; a menu that is the entry's own or
// one it was opened from is refused with a warning, once.
void OpenSubmenu(Widget entry);
// Whether the entry's submenu is up.
bool SubmenuIsUp(Widget entry);
// Pops down the submenu the menu opened, and the ones that one opened.
void CloseSubmenu(Widget menu);
// For a menu going down: its submenus go, and when it was a submenu that
// its parent did not close (a choice, or a release outside), the parents go
// too.  The menu's popdown callback.
void MenuPoppedDown(Widget menu, XtPointer, XtPointer);

}  // namespace kiv::menus
