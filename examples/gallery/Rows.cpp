// SPDX-License-Identifier: MIT
#include "Rows.h"

#include <X11/StringDefs.h>
#include <kiv/Box.h>
#include <kiv/Form.h>
#include <kiv/Label.h>

#include <cstring>
#include <string>

namespace {

// Fonts of the base X fonts package, which every server here has.
const char* FontOf(TitleSize size) {
  switch (size) {
    case TitleSize::Section: return "-misc-fixed-bold-r-normal--15-*-*-*-*-*-iso8859-1";
    case TitleSize::Row: break;
  }
  return "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1";
}

}  // namespace

Widget MakeTitle(Widget parent, const char* name, const char* text, TitleSize size) {
  const char* font = FontOf(size);
  return XtVaCreateManagedWidget(name, labelWidgetClass, parent, XtNlabel, text, XtNborderWidth, 0,
                                 XtNshadowWidth, 0, XtNjustify, XtJustifyLeft, XtNinternalWidth, 0,
                                 XtNinternalHeight, 0, XtVaTypedArg, XtNfont, XtRString, font,
                                 std::strlen(font) + 1, nullptr);
}

Widget MakeSectionForm(Widget parent, const char* name) {
  return XtVaCreateManagedWidget(name, formWidgetClass, parent, XtNdefaultDistance, kGap, nullptr);
}

Widget MakeRow(Widget section, Widget above, const char* name, const char* title) {
  const std::string title_name = std::string(name) + "Title";
  Widget heading = MakeTitle(section, title_name.c_str(), title, TitleSize::Row);
  if (above) XtVaSetValues(heading, XtNfromVert, above, XtNvertDistance, kGap + kGap / 2, nullptr);
  // The Box's gap on the left stands in for the Form's distance, so its first
  // child is flush with the title; it has no gap above or below, so the
  // section's margin is the Form's distance on every side.
  return XtVaCreateManagedWidget(name, boxWidgetClass, section, XtNorientation, XtorientHorizontal,
                                 XtNhSpace, kGap, XtNvSpace, 0, XtNfromVert, heading,
                                 XtNhorizDistance, 0, XtNvertDistance, kGap / 2, XtNborderWidth, 0,
                                 nullptr);
}
