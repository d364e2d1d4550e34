// SPDX-License-Identifier: MIT
// Simple and ThreeD in one row: two Simple widgets with named cursors (move
// the pointer over them) and an insensitive one with its stippled border,
// then bare ThreeD frames in the shadow widths that look different, drawn
// with stippled shadows and with shadow colours computed from the
// background.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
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
  for (const Boolean be_nice : {True, False})
    for (const int width : {1, 2, 4, 8}) {
      const std::string name = (be_nice ? "stippled" : "computed") + std::to_string(width);
      XtVaCreateManagedWidget(name.c_str(), threeDWidgetClass, row, XtNshadowWidth, width,
                              XtNbeNiceToColormap, be_nice, XtNwidth, 48, XtNheight, 48,
                              XtNborderWidth, 0, nullptr);
    }
  return section;
}
