// Layout: a small window arranged by a layout description: a title bar
// across the top, a large area that takes all the extra room, and two
// buttons stacked at the right.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Layout.h>
#include <kiv/Simple.h>

#include <cstring>

#include "Sections.h"

namespace {

const char kDescription[] =
    "vertical {"
    "  8"
    "  horizontal { 8 title <+ inf * > 8 }"
    "  8"
    "  horizontal {"
    "    8 area <+ inf * + inf> 8"
    "    vertical { ok 8 cancel 0 <+ inf> }"
    "    8"
    "  }"
    "  8"
    "}";

void AddChild(Widget layout, const char* name, int width, int height, const char* color) {
  XtVaCreateManagedWidget(name, simpleWidgetClass, layout, XtNwidth, width, XtNheight, height,
                          XtNborderWidth, 2, XtVaTypedArg, XtNbackground, XtRString, color,
                          static_cast<int>(std::strlen(color) + 1), nullptr);
}

}  // namespace

Widget MakeLayoutSection(Widget parent) {
  Widget layout = XtVaCreateManagedWidget(
      "layoutSection", layoutWidgetClass, parent, XtNwidth, 420, XtNheight, 200, XtVaTypedArg,
      XtNlayout, XtRString, kDescription, static_cast<int>(sizeof kDescription), nullptr);
  AddChild(layout, "title", 100, 24, "#6f8fb8");
  AddChild(layout, "area", 100, 60, "white");
  AddChild(layout, "ok", 90, 30, "#8fbc8f");
  AddChild(layout, "cancel", 90, 30, "#cd8c8c");
  return layout;
}
