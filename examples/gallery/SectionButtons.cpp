// Buttons: push buttons (rectangular, oval, rounded, insensitive, and one
// held pressed) and a radio group of toggles, once with stippled shadows that
// spare the colormap and once with shadow colours computed from the
// background.
#include <X11/Intrinsic.h>
#include <X11/Composite.h>
#include <X11/StringDefs.h>
#include <kiv/Command.h>
#include <kiv/Label.h>
#include <kiv/Toggle.h>

#include "Sections.h"

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 34;
constexpr int kGap = 10;
constexpr int kCaptionHeight = 20;
constexpr int kRowHeight = kCaptionHeight + kButtonHeight + 18;

Widget Caption(Widget area, const char* name, const char* text, int x, int y, int width) {
  return XtVaCreateManagedWidget(name, labelWidgetClass, area, XtNx, x, XtNy, y, XtNwidth, width,
                                 XtNheight, kCaptionHeight, XtNborderWidth, 0, XtNjustify,
                                 XtJustifyLeft, XtNinternalWidth, 0, XtNlabel, text, nullptr);
}

Widget Button(Widget area, WidgetClass wc, const char* name, const char* text, int x, int y,
              Boolean be_nice, int shape = XmuShapeRectangle) {
  return XtVaCreateManagedWidget(name, wc, area, XtNx, x, XtNy, y, XtNwidth, kButtonWidth,
                                 XtNheight, kButtonHeight, XtNlabel, text, XtNbeNiceToColormap,
                                 be_nice, XtNshapeStyle, shape, nullptr);
}

// One row: a caption, five push buttons, then three toggles in a radio group
// with the middle one set.
void MakeRow(Widget area, int y, Boolean be_nice, const char* caption) {
  const int step = kButtonWidth + kGap;
  Caption(area, be_nice ? "stippleCaption" : "colourCaption", caption, kMargin, y,
          8 * step - kGap);
  y += kCaptionHeight + 6;
  int x = kMargin;
  Button(area, commandWidgetClass, "rectangle", "Rectangle", x, y, be_nice);
  x += step;
  Button(area, commandWidgetClass, "oval", "Oval", x, y, be_nice, XmuShapeOval);
  x += step;
  Button(area, commandWidgetClass, "rounded", "Rounded", x, y, be_nice,
         XmuShapeRoundedRectangle);
  x += step;
  Widget pressed = Button(area, commandWidgetClass, "pressed", "Pressed", x, y, be_nice);
  XtCallActionProc(pressed, "set", nullptr, nullptr, 0);
  x += step;
  Widget insensitive =
      Button(area, commandWidgetClass, "insensitive", "Insensitive", x, y, be_nice);
  XtSetSensitive(insensitive, False);

  x += step + 2 * kGap;
  Widget first = Button(area, toggleWidgetClass, "small", "Small", x, y, be_nice);
  x += step;
  Widget middle = Button(area, toggleWidgetClass, "medium", "Medium", x, y, be_nice);
  XtVaSetValues(middle, XtNradioGroup, first, XtNstate, True, nullptr);
  x += step;
  Widget last = Button(area, toggleWidgetClass, "large", "Large", x, y, be_nice);
  XtVaSetValues(last, XtNradioGroup, first, nullptr);
}

}  // namespace

Widget MakeButtonsSection(Widget parent) {
  const int width = 2 * kMargin + 8 * (kButtonWidth + kGap) + kGap;
  Widget area = XtVaCreateManagedWidget("buttonsSection", compositeWidgetClass, parent, XtNwidth,
                                        width, XtNheight, 2 * kRowHeight + kMargin, nullptr);
  MakeRow(area, kMargin, True, "Push buttons and a radio group: stippled shadows (beNiceToColormap True)");
  MakeRow(area, kMargin + kRowHeight, False, "Push buttons and a radio group: computed shadow colours (beNiceToColormap False)");
  return area;
}
