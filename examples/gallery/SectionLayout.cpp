// SPDX-License-Identifier: MIT
// Layout: a small window arranged by a layout description (shown in the
// window itself): a title across the top, the description beside two
// buttons of one width, a margin of the gallery's gap on every side.  The
// Layout takes its natural height; only the description widens with the
// panel, so the buttons stay at its right edge.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Command.h>
#include <kiv/Label.h>
#include <kiv/Layout.h>

#include <cstring>

#include "Rows.h"
#include "Sections.h"

namespace {

// The numbers are the gallery's gap (kGap) and half of it.
const char kDescription[] =
    "vertical { 10\n"
    "  horizontal { 10 title 0 <+ inf> 10 } 5\n"
    "  horizontal { 10 area <+ inf * > 10\n"
    "    vertical { ok 10 cancel 0 <+ inf> } 10 } 10 }";

// The description's panel: lighter than the section, with the thin frame of
// the gallery's panels.
const char kAreaBackground[] = "#f4f4f0";
const char kAreaFrame[] = "#8c8f8b";

}  // namespace

Widget MakeLayoutSection(Widget parent) {
  Widget layout = XtVaCreateManagedWidget("layoutSection", layoutWidgetClass, parent, XtVaTypedArg,
                                          XtNlayout, XtRString, kDescription,
                                          static_cast<int>(sizeof kDescription), nullptr);
  MakeTitle(layout, "title", "A window arranged by this layout description", TitleSize::Row);
  XtVaCreateManagedWidget("area", labelWidgetClass, layout, XtNlabel, kDescription, XtNjustify,
                          XtJustifyLeft, XtNshadowWidth, 0, XtNborderWidth, 1, XtNinternalWidth,
                          kGap, XtNinternalHeight, kGap / 2, XtVaTypedArg, XtNbackground, XtRString,
                          kAreaBackground, static_cast<int>(std::strlen(kAreaBackground) + 1),
                          XtVaTypedArg, XtNborderColor, XtRString, kAreaFrame,
                          static_cast<int>(std::strlen(kAreaFrame) + 1), nullptr);
  XtVaCreateManagedWidget("ok", commandWidgetClass, layout, XtNlabel, "OK", nullptr);
  XtVaCreateManagedWidget("cancel", commandWidgetClass, layout, XtNlabel, "Cancel", nullptr);
  return layout;
}
