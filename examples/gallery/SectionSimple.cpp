// Simple widgets: two with named cursors (move the pointer over them) and an
// insensitive one with its stippled border.
#include <X11/Intrinsic.h>
#include <X11/Composite.h>
#include <X11/StringDefs.h>
#include <kiv/Simple.h>

#include "Sections.h"

Widget MakeSimpleSection(Widget parent) {
  Widget area = XtVaCreateManagedWidget("simpleSection", compositeWidgetClass, parent, XtNwidth,
                                        420, XtNheight, 100, nullptr);
  XtVaCreateManagedWidget("crosshair", simpleWidgetClass, area, XtNx, 10, XtNy, 20,
                          XtNcursorName, "crosshair", nullptr);
  XtVaCreateManagedWidget("hand", simpleWidgetClass, area, XtNx, 150, XtNy, 20, XtNcursorName,
                          "hand2", nullptr);
  XtVaCreateManagedWidget("insensitive", simpleWidgetClass, area, XtNx, 290, XtNy, 20,
                          XtNsensitive, False, nullptr);
  return area;
}
