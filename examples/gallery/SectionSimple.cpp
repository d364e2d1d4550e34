// SPDX-License-Identifier: MIT
// Simple widgets in a row: two with named cursors (move the pointer over
// them) and an insensitive one with its stippled border.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Simple.h>

#include "Rows.h"
#include "Sections.h"

Widget MakeSimpleSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "simpleSection");
  Widget row = MakeRow(section, nullptr, "simple",
                       "Named cursors (crosshair, hand2) and an insensitive stippled border");
  XtVaCreateManagedWidget("crosshair", simpleWidgetClass, row, XtNcursorName, "crosshair", nullptr);
  XtVaCreateManagedWidget("hand", simpleWidgetClass, row, XtNcursorName, "hand2", nullptr);
  XtVaCreateManagedWidget("insensitive", simpleWidgetClass, row, XtNsensitive, False, nullptr);
  return section;
}
