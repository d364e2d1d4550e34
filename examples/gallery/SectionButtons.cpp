// SPDX-License-Identifier: MIT
// Buttons: push buttons (rectangular, oval, rounded, insensitive, and one
// held pressed) and a radio group of toggles, once with stippled shadows that
// spare the colormap and once with shadow colours computed from the
// background.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Box.h>
#include <kiv/Command.h>
#include <kiv/Toggle.h>

#include "Rows.h"
#include "Sections.h"

namespace {

// Every button has one size, so the shapes compare at a glance.
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 30;

Widget Button(Widget parent, WidgetClass wc, const char* name, const char* text, Boolean be_nice,
              int shape = XmuShapeRectangle) {
  return XtVaCreateManagedWidget(name, wc, parent, XtNwidth, kButtonWidth, XtNheight, kButtonHeight,
                                 XtNlabel, text, XtNbeNiceToColormap, be_nice, XtNshapeStyle, shape,
                                 nullptr);
}

// One row below `above`: five push buttons, then three toggles in a radio
// group of their own Box with the middle one set.  Returns the row.
Widget MakeButtonRow(Widget section, Widget above, Boolean be_nice) {
  Widget row = MakeRow(section, above, be_nice ? "stippled" : "computed",
                       be_nice ? "Stippled shadows (beNiceToColormap True)"
                               : "Computed shadow colours (beNiceToColormap False)");
  Button(row, commandWidgetClass, "rectangle", "Rectangle", be_nice);
  Button(row, commandWidgetClass, "oval", "Oval", be_nice, XmuShapeOval);
  Button(row, commandWidgetClass, "rounded", "Rounded", be_nice, XmuShapeRoundedRectangle);
  Widget pressed = Button(row, commandWidgetClass, "pressed", "Pressed", be_nice);
  XtCallActionProc(pressed, "set", nullptr, nullptr, 0);
  Widget insensitive = Button(row, commandWidgetClass, "insensitive", "Insensitive", be_nice);
  XtSetSensitive(insensitive, False);

  // The group's Box adds its own gap on the left, which sets it apart from
  // the push buttons; no gap above, so all buttons share one line.
  Widget group =
      XtVaCreateManagedWidget("radioGroup", boxWidgetClass, row, XtNorientation, XtorientHorizontal,
                              XtNhSpace, kGap, XtNvSpace, 0, XtNborderWidth, 0, nullptr);
  Widget first = Button(group, toggleWidgetClass, "small", "Small", be_nice);
  Widget middle = Button(group, toggleWidgetClass, "medium", "Medium", be_nice);
  XtVaSetValues(middle, XtNradioGroup, first, XtNstate, True, nullptr);
  Widget last = Button(group, toggleWidgetClass, "large", "Large", be_nice);
  XtVaSetValues(last, XtNradioGroup, first, nullptr);
  return row;
}

}  // namespace

Widget MakeButtonsSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "buttonsSection");
  Widget stippled = MakeButtonRow(section, nullptr, True);
  MakeButtonRow(section, stippled, False);
  return section;
}
