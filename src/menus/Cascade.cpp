// SPDX-License-Identifier: MIT
// Cascading menus: the submenus of SmeBSB entries with a "menuName", placed
// beside their entries, and the chain of menus they make, which closes as
// one.
#include "menus/Cascade.h"

#include <kiv/SimpleMenuP.h>
#include <kiv/SmeBSBP.h>

#include <algorithm>

#include "init/Messages.h"
#include "menus/MenuLookup.h"

namespace {

SimpleMenuPart& MenuPart(Widget menu) {
  return reinterpret_cast<SimpleMenuWidget>(menu)->simple_menu;
}

bool IsMenu(Widget w) { return w && XtIsSubclass(w, simpleMenuWidgetClass); }

const char* SubmenuName(Widget entry) {
  if (!entry || !XtIsSubclass(entry, smeBSBObjectClass)) return nullptr;
  return reinterpret_cast<SmeBSBObject>(entry)->sme_bsb.menu_name;
}

// Warns once per entry (and name) about a submenu it cannot open.
void Refuse(Widget entry, const char* name, const char* message_name, const char* text) {
  SmeBSBPart& part = reinterpret_cast<SmeBSBObject>(entry)->sme_bsb;
  if (part.submenu_refused) return;
  part.submenu_refused = True;
  kiv::Warning(entry, {message_name, "smeBSB", kiv::kWarningClass}, text, {XtName(entry), name});
}

// The menu's highlighted entry loses its highlight (its menu went down).
void ClearHighlight(Widget menu) {
  SimpleMenuPart& part = MenuPart(menu);
  Widget entry = reinterpret_cast<Widget>(part.active_entry);
  if (!entry) return;
  part.active_entry = nullptr;
  reinterpret_cast<SmeObjectClass>(XtClass(entry))->sme_class.unhighlight(entry);
}

// Where the submenu goes: its top beside the entry's, right of the menu, or
// left of it when the screen ends there; kept on the screen.
void Place(Widget sub, Widget menu, Widget entry) {
  const int border = menu->core.border_width;
  const int width = sub->core.width + 2 * sub->core.border_width;
  const int height = sub->core.height + 2 * sub->core.border_width;
  const int screen_width = WidthOfScreen(XtScreen(sub));
  const int screen_height = HeightOfScreen(XtScreen(sub));
  int x = menu->core.x + menu->core.width + 2 * border;
  if (x + width > screen_width) x = menu->core.x - width;
  x = std::clamp(x, 0, std::max(screen_width - width, 0));
  int y = menu->core.y + border + entry->core.y - sub->core.border_width;
  y = std::clamp(y, 0, std::max(screen_height - height, 0));
  XtVaSetValues(sub, XtNx, x, XtNy, y, nullptr);
}

}  // namespace

bool kiv::menus::OpensSubmenu(Widget entry) { return SubmenuName(entry) != nullptr; }

bool kiv::menus::SubmenuIsUp(Widget entry) {
  Widget menu = XtParent(entry);
  return IsMenu(menu) && MenuPart(menu).submenu && MenuPart(menu).submenu_entry == entry;
}

void kiv::menus::OpenSubmenu(Widget entry) {
  const char* name = SubmenuName(entry);
  Widget menu = XtParent(entry);
  // A menu gone down may still hear the pointer enter it (the release that
  // closed it ended the grab): nothing opens from it.
  if (!name || !IsMenu(menu) || SubmenuIsUp(entry) ||
      !reinterpret_cast<ShellWidget>(menu)->shell.popped_up)
    return;
  Widget sub = FindMenu(entry, name);
  if (!IsMenu(sub)) {
    Refuse(entry, name, "noSubmenu", "SmeBSB: entry %s could not find the menu named %s.");
    return;
  }
  for (Widget above = menu; above; above = MenuPart(above).parent_menu) {
    if (above == sub) {
      Refuse(entry, name, "submenuLoop",
             "SmeBSB: entry %s cannot open %s, a menu it is in or opens from.");
      return;
    }
  }
  // A menu up already elsewhere stays where it is.
  auto* shell = reinterpret_cast<ShellWidget>(sub);
  if (shell->shell.popped_up) return;
  CloseSubmenu(menu);
  XtRealizeWidget(sub);  // so that its size is known
  Place(sub, menu, entry);
  SimpleMenuPart& part = MenuPart(menu);
  part.submenu = sub;
  part.submenu_entry = entry;
  MenuPart(sub).parent_menu = menu;
  // Its events come the way its parent's do.
  const XtGrabKind grab = reinterpret_cast<ShellWidget>(menu)->shell.grab_kind == XtGrabNone
                              ? XtGrabNone
                              : XtGrabNonexclusive;
  XtPopup(sub, grab);
}

void kiv::menus::CloseSubmenu(Widget menu) {
  SimpleMenuPart& part = MenuPart(menu);
  Widget sub = part.submenu;
  if (!sub) return;
  part.submenu = part.submenu_entry = nullptr;
  MenuPart(sub).parent_menu = nullptr;
  CloseSubmenu(sub);
  ClearHighlight(sub);
  XtPopdown(sub);
}

void kiv::menus::MenuPoppedDown(Widget menu, XtPointer, XtPointer) {
  CloseSubmenu(menu);
  SimpleMenuPart& part = MenuPart(menu);
  Widget parent = part.parent_menu;
  if (!parent) return;
  part.parent_menu = nullptr;
  MenuPart(parent).submenu = MenuPart(parent).submenu_entry = nullptr;
  ClearHighlight(parent);
  XtPopdown(parent);
}
