// SPDX-License-Identifier: MIT
// Scrolling: scrollbars in both orientations and both shadow modes, a
// Viewport with both bars over a large picture, and a Panner steering a
// Porthole over the same kind of picture.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Panner.h>
#include <kiv/Porthole.h>
#include <kiv/Scrollbar.h>
#include <kiv/Viewport.h>

#include "Rows.h"
#include "Sections.h"

namespace {

// Width and height are whole multiples of the 50-pixel cells, 18 by 14 of them, so no square is
// cut off at an edge. The Panner's canvas is given the same two numbers.
constexpr int kPictureWidth = 900;
constexpr int kPictureHeight = 700;
// Shared by the bars' length, the Viewport, the Porthole and the Panner's slider, which keeps the
// row even and the slider true to the Porthole's height.
constexpr int kViewHeight = 80;

// A core widget whose background is a drawn picture: a grid of coloured
// squares with diagonals, so that scrolling shows where one is.
Widget MakePicture(Widget parent) {
  Display* dpy = XtDisplay(parent);
  Screen* screen = XtScreen(parent);
  // A window's background pixmap must have the window's depth, and the widget takes its depth from
  // the parent, so the screen's default depth is used. Each call makes a pixmap of its own.
  Pixmap picture = XCreatePixmap(dpy, RootWindowOfScreen(screen), kPictureWidth, kPictureHeight,
                                 DefaultDepthOfScreen(screen));
  GC gc = XCreateGC(dpy, picture, 0, nullptr);
  const char* colours[] = {"lightsteelblue", "wheat", "palegreen", "lightpink"};
  constexpr int kCell = 50;
  // The squares cover the whole pixmap, whose contents are undefined until then.
  for (int y = 0; y < kPictureHeight; y += kCell)
    for (int x = 0; x < kPictureWidth; x += kCell) {
      XColor colour, exact;
      // The index counts cells across plus cells down, so neighbours to the right and below always
      // differ. At x 100, y 50 it is (2 + 1) % 4 = 3, light pink, and the next cell to the right
      // starts again at 0.
      XAllocNamedColor(dpy, DefaultColormapOfScreen(screen), colours[(x / kCell + y / kCell) % 4],
                       &colour, &exact);
      XSetForeground(dpy, gc, colour.pixel);
      XFillRectangle(dpy, picture, gc, x, y, kCell, kCell);
    }
  // The lines are drawn after the squares, which would otherwise paint over them.
  XSetForeground(dpy, gc, BlackPixelOfScreen(screen));
  XSetLineAttributes(dpy, gc, 3, LineSolid, CapRound, JoinRound);
  XDrawLine(dpy, picture, gc, 0, 0, kPictureWidth, kPictureHeight);
  XDrawLine(dpy, picture, gc, kPictureWidth, 0, 0, kPictureHeight);
  // A circle of diameter 300 round the centre (450, 350): its bounding box starts at (300, 200).
  // Arc angles are in 64ths of a degree, so 360 * 64 is the full turn.
  XDrawArc(dpy, picture, gc, kPictureWidth / 2 - 150, kPictureHeight / 2 - 150, 300, 300, 0,
           360 * 64);
  XFreeGC(dpy, gc);
  // The widget is exactly as large as its background pixmap, so the picture appears once and is
  // not tiled. The server repaints it whenever a part comes into view, which is why a plain core
  // widget without an expose method is enough.
  return XtVaCreateManagedWidget("picture", widgetClass, parent, XtNwidth, kPictureWidth, XtNheight,
                                 kPictureHeight, XtNbackgroundPixmap, picture, nullptr);
}

// Length runs along the bar and thickness across it, so the same two values serve both
// orientations.
void MakeBar(Widget row, const char* name, XtOrientation orientation, Boolean be_nice) {
  Widget bar = XtVaCreateManagedWidget(name, scrollbarWidgetClass, row, XtNorientation, orientation,
                                       XtNlength, kViewHeight, XtNthickness, 16,
                                       XtNbeNiceToColormap, be_nice, nullptr);
  // The thumb starts at 0.3 of the length and covers 0.4 of it, so it ends at 0.7: roughly pixels
  // 24 to 56 of 80.
  KivScrollbarSetThumb(bar, 0.3f, 0.4f);
}

// Moves the picture against the slider: with the slider at (300, 200) the picture goes to (-300,
// -200), which brings that point to the Porthole's corner. The client data must be the picture
// widget.
void FollowPanner(Widget, XtPointer picture, XtPointer data) {
  auto* report = static_cast<KivPannerReport*>(data);
  XtVaSetValues(static_cast<Widget>(picture), XtNx, -report->slider_x, XtNy, -report->slider_y,
                nullptr);
}

// The opposite direction: the Porthole's report sets the slider's place and size and the canvas
// size, so the Panner also follows moves it did not start. The client data is the Panner.
void FollowPorthole(Widget, XtPointer panner, XtPointer data) {
  auto* report = static_cast<KivPannerReport*>(data);
  XtVaSetValues(static_cast<Widget>(panner), XtNsliderX, report->slider_x, XtNsliderY,
                report->slider_y, XtNsliderWidth, report->slider_width, XtNsliderHeight,
                report->slider_height, XtNcanvasWidth, report->canvas_width, XtNcanvasHeight,
                report->canvas_height, nullptr);
}

}  // namespace

Widget MakeScrollingSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "scrollingSection");
  // One row, kept low so that the gallery fits on a screen.
  Widget row = MakeRow(section, nullptr, "scrolling",
                       "Scrollbars (stippled, computed); a Viewport; a Panner steering a Porthole");
  MakeBar(row, "stippledVertical", XtorientVertical, True);
  MakeBar(row, "computedVertical", XtorientVertical, False);
  MakeBar(row, "stippledHorizontal", XtorientHorizontal, True);
  MakeBar(row, "computedHorizontal", XtorientHorizontal, False);

  // At 200 by 80 the view is far smaller than the picture both ways, so there is something to
  // scroll for each bar.
  Widget viewport = XtVaCreateManagedWidget(
      "viewport", viewportWidgetClass, row, XtNwidth, 200, XtNheight, kViewHeight, XtNallowHoriz,
      True, XtNallowVert, True, XtNuseBottom, True, XtNuseRight, True, nullptr);
  MakePicture(viewport);

  Widget porthole = XtVaCreateManagedWidget("porthole", portholeWidgetClass, row, XtNwidth, 150,
                                            XtNheight, kViewHeight, nullptr);
  Widget picture = MakePicture(porthole);
  // The slider stands for the visible part, so its 150 by kViewHeight must match the Porthole's
  // size above.
  Widget panner =
      XtVaCreateManagedWidget("panner", pannerWidgetClass, row, XtNcanvasWidth, kPictureWidth,
                              XtNcanvasHeight, kPictureHeight, XtNsliderWidth, 150, XtNsliderHeight,
                              kViewHeight, XtNdefaultScale, 11, XtNlineWidth, 1, nullptr);
  XtAddCallback(panner, XtNreportCallback, FollowPanner, picture);
  // Both callbacks are in place before the picture is moved below, so that the Porthole's report
  // of that move can bring the slider to (300, 200).
  XtAddCallback(porthole, XtNreportCallback, FollowPorthole, panner);
  // Start off the origin, so the knob shows where the view is.
  XtVaSetValues(picture, XtNx, -300, XtNy, -200, nullptr);
  return section;
}
