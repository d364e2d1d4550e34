// SPDX-License-Identifier: MIT
// Menus and dialogs: a MenuButton for each shadow mode, each with its
// SimpleMenu: a label entry, entries with a check mark in the left margin,
// an insensitive entry, separator lines and blank Sme and SmeThreeD
// entries as gaps.  Below each button the section keeps room for its menu,
// which the screenshot shows popped up.  Right of the menus, two Dialogs.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/Box.h>
#include <kiv/Form.h>
#include <kiv/MenuButton.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSB.h>
#include <kiv/SmeLine.h>
#include <kiv/SmeThreeD.h>

#include <string>
#include <vector>

#include "Rows.h"
#include "Sections.h"

namespace {

// A 9x9 check mark, X bitmap order (least significant bit leftmost).
constexpr unsigned char kCheckBits[] = {0x00, 0x01, 0x80, 0x01, 0xc0, 0x00, 0x60, 0x00, 0x31,
                                        0x00, 0x1b, 0x00, 0x0e, 0x00, 0x04, 0x00, 0x00, 0x00};

struct ShownMenu {
  Widget button, menu, highlighted;
};

std::vector<ShownMenu>& ShownMenus() {
  static std::vector<ShownMenu> menus;
  return menus;
}

Pixmap CheckMark(Widget w) {
  Display* dpy = XtDisplay(w);
  return XCreateBitmapFromData(dpy, RootWindowOfScreen(XtScreen(w)),
                               reinterpret_cast<const char*>(kCheckBits), 9, 9);
}

// One column of the section: a title, the button, and below it a blank
// area as large as the menu, where the menu comes down.  Returns the wider
// of the title and the area, for the next column to stand right of it.
Widget MakeMenuColumn(Widget section, Widget left_of, const char* name, const char* title,
                      Boolean be_nice) {
  Widget heading = MakeTitle(section, (std::string(name) + "Title").c_str(), title, TitleSize::Row);
  Widget button = XtVaCreateManagedWidget(name, menuButtonWidgetClass, section, XtNlabel, "Options",
                                          XtNmenuName, "optionsMenu", XtNbeNiceToColormap, be_nice,
                                          XtNfromVert, heading, XtNvertDistance, kGap / 2, nullptr);
  if (left_of) {
    XtVaSetValues(heading, XtNfromHoriz, left_of, XtNhorizDistance, 3 * kGap, nullptr);
    XtVaSetValues(button, XtNfromHoriz, left_of, XtNhorizDistance, 3 * kGap, nullptr);
  }

  Widget menu = XtVaCreatePopupShell("optionsMenu", simpleMenuWidgetClass, button, XtNlabel,
                                     "View options", nullptr);
  const Pixmap check = CheckMark(section);
  auto entry = [&](const char* entry_name, const char* text, Pixmap left) {
    return XtVaCreateManagedWidget(entry_name, smeBSBObjectClass, menu, XtNlabel, text,
                                   XtNleftMargin, 18, XtNleftBitmap, left, XtNbeNiceToColormap,
                                   be_nice, nullptr);
  };
  XtVaCreateManagedWidget("line", smeLineObjectClass, menu, nullptr);
  XtVaCreateManagedWidget("gap", smeObjectClass, menu, XtNheight, 4, nullptr);
  entry("toolbar", "Show the toolbar", check);
  Widget status = entry("status", "Show the status bar", check);
  entry("wrap", "Wrap long lines", None);
  XtVaCreateManagedWidget("line", smeLineObjectClass, menu, XtNlineWidth, 2, XtNheight, 8, nullptr);
  XtVaCreateManagedWidget("shadedGap", smeThreeDObjectClass, menu, XtNheight, 4, nullptr);
  Widget print = entry("print", "Print preview", None);
  XtSetSensitive(print, False);
  entry("reset", "Reset to defaults", None);

  XtRealizeWidget(menu);  // so that its size is known
  Widget room =
      XtVaCreateManagedWidget((std::string(name) + "Room").c_str(), widgetClass, section, XtNwidth,
                              menu->core.width + 2 * menu->core.border_width, XtNheight,
                              menu->core.height + 2 * menu->core.border_width, XtNborderWidth, 0,
                              XtNfromVert, button, XtNvertDistance, 0, nullptr);
  if (left_of) XtVaSetValues(room, XtNfromHoriz, left_of, XtNhorizDistance, 3 * kGap, nullptr);
  ShownMenus().push_back({button, menu, status});
  return heading->core.width > room->core.width ? heading : room;
}

}  // namespace

Widget MakeMenusSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "menusSection");
  Widget stippled = MakeMenuColumn(section, nullptr, "stippled", "Stippled shadows", True);
  Widget computed = MakeMenuColumn(section, stippled, "computed", "Computed colours", False);

  Widget heading = MakeTitle(section, "dialogsTitle", "Dialogs: a field; an icon", TitleSize::Row);
  XtVaSetValues(heading, XtNfromHoriz, computed, XtNhorizDistance, 3 * kGap, nullptr);
  Widget dialogs = XtVaCreateManagedWidget(
      "dialogs", boxWidgetClass, section, XtNorientation, XtorientVertical, XtNhSpace, 0, XtNvSpace,
      kGap, XtNborderWidth, 0, XtNfromVert, heading, XtNvertDistance, 0, XtNfromHoriz, computed,
      XtNhorizDistance, 3 * kGap, nullptr);
  AddDialogs(dialogs);
  return section;
}

void ShowMenusSection(XtAppContext app) {
  for (const ShownMenu& shown : ShownMenus()) {
    XtCallActionProc(shown.button, "PopupMenu", nullptr, nullptr, 0);
    // The pointer is parked away: highlight one entry as if it were over it.
    XEvent motion{};
    motion.type = MotionNotify;
    motion.xmotion.x = 5;
    motion.xmotion.y = shown.highlighted->core.y + shown.highlighted->core.height / 2;
    Display* dpy = XtDisplay(shown.menu);
    for (int i = 0; i < 20; ++i) {
      XSync(dpy, False);
      while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    }
    XtCallActionProc(shown.menu, "highlight", &motion, nullptr, 0);
  }
}
