// Simple widgets in a row (a horizontal Box): two with named cursors (move
// the pointer over them) and an insensitive one with its stippled border.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Box.h>
#include <kiv/Simple.h>

#include "Sections.h"

Widget MakeSimpleSection(Widget parent) {
  Widget row = XtVaCreateManagedWidget("simpleSection", boxWidgetClass, parent, XtNorientation,
                                       XtorientHorizontal, XtNhSpace, 16, XtNvSpace, 16, nullptr);
  XtVaCreateManagedWidget("crosshair", simpleWidgetClass, row, XtNcursorName, "crosshair",
                          nullptr);
  XtVaCreateManagedWidget("hand", simpleWidgetClass, row, XtNcursorName, "hand2", nullptr);
  XtVaCreateManagedWidget("insensitive", simpleWidgetClass, row, XtNsensitive, False, nullptr);
  return row;
}
