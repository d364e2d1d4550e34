// Layout: a small window arranged by a layout description (shown in the
// window itself): a title across the top, an area that takes all the extra
// room, and two buttons of one width stacked at the right.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Command.h>
#include <kiv/Label.h>
#include <kiv/Layout.h>

#include "Sections.h"

namespace {

const char kDescription[] =
    "vertical {\n"
    "  8\n"
    "  horizontal { 8 title <+ inf * > 8 }\n"
    "  8\n"
    "  horizontal {\n"
    "    8 area <+ inf * + inf> 8\n"
    "    vertical { ok 8 cancel 0 <+ inf> }\n"
    "    8\n"
    "  }\n"
    "  8\n"
    "}";

}  // namespace

Widget MakeLayoutSection(Widget parent) {
  Widget layout = XtVaCreateManagedWidget(
      "layoutSection", layoutWidgetClass, parent, XtNwidth, 520, XtNheight, 260, XtVaTypedArg,
      XtNlayout, XtRString, kDescription, static_cast<int>(sizeof kDescription), nullptr);
  XtVaCreateManagedWidget("title", labelWidgetClass, layout, XtNlabel,
                          "A window arranged by this layout description:", XtNjustify,
                          XtJustifyLeft, nullptr);
  XtVaCreateManagedWidget("area", labelWidgetClass, layout, XtNlabel, kDescription, XtNjustify,
                          XtJustifyLeft, nullptr);
  XtVaCreateManagedWidget("ok", commandWidgetClass, layout, XtNlabel, "OK", nullptr);
  XtVaCreateManagedWidget("cancel", commandWidgetClass, layout, XtNlabel, "Cancel", nullptr);
  return layout;
}
