// SPDX-License-Identifier: MIT
// Simple and ThreeD in one row: two Simple widgets with named cursors (move
// the pointer over them) and an insensitive one with its stippled border,
// then bare ThreeD frames in the shadow widths that look different, drawn
// with stippled shadows and with shadow colours computed from the
// background.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Box.h>
#include <kiv/Simple.h>
#include <kiv/ThreeD.h>

#include <string>

#include "Rows.h"
#include "Sections.h"

Widget MakeSimpleSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "simpleSection");
  Widget row = MakeRow(section, nullptr, "simple",
                       "Simple: cursors crosshair and hand2, insensitive.  "
                       "ThreeD: shadow widths 1, 2, 4, 8 stippled, then computed");
  XtVaCreateManagedWidget("crosshair", simpleWidgetClass, row, XtNcursorName, "crosshair", nullptr);
  XtVaCreateManagedWidget("hand", simpleWidgetClass, row, XtNcursorName, "hand2", nullptr);
  XtVaCreateManagedWidget("insensitive", simpleWidgetClass, row, XtNsensitive, False, nullptr);
  // Each shadow mode in a Box of its own, whose gap sets the groups apart.
  for (const Boolean be_nice : {True, False}) {
    Widget group = XtVaCreateManagedWidget(be_nice ? "stippled" : "computed", boxWidgetClass, row,
                                           XtNorientation, XtorientHorizontal, XtNhSpace, kGap,
                                           XtNvSpace, 0, XtNborderWidth, 0, nullptr);
    for (const int width : {1, 2, 4, 8})
      XtVaCreateManagedWidget(("width" + std::to_string(width)).c_str(), threeDWidgetClass, group,
                              XtNshadowWidth, width, XtNbeNiceToColormap, be_nice, XtNwidth, 44,
                              XtNheight, 44, XtNborderWidth, 0, nullptr);
  }
  return section;
}
