// The Kiv widget gallery: one window showing the widget set.
//   gallery                      run on $DISPLAY until the window is closed
//   gallery --screenshot FILE    draw once, write a PNG of the window, exit
//   gallery --probe-display      exit 0 when $DISPLAY can be opened, else 1
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Form.h>
#include <kiv/Label.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "Rows.h"
#include "Sections.h"

namespace {

// The window is a calm gray; each section is a lighter panel with a thin
// frame.  Every edge is chained to the top left, so nothing moves or
// stretches when the window is resized, except that the panels and the title
// band keep their right edges at the window's margin.
const char* kFallbacks[] = {
    "Gallery*background: #d9d9d6",
    "Gallery.gallery.background: #c3c5c2",
    "Gallery.gallery.Label.background: #c3c5c2",
    "Gallery.gallery.galleryTitle.background: #4b5a68",
    "Gallery.gallery.galleryTitle.foreground: #f4f4f0",
    "Gallery.gallery.?.borderWidth: 1",
    "Gallery.gallery.?.borderColor: #8c8f8b",
    "Gallery*top: chainTop",
    "Gallery*bottom: chainTop",
    "Gallery*left: chainLeft",
    "Gallery*right: chainLeft",
    "Gallery*Simple.borderWidth: 4",
    "Gallery*Simple.width: 120",
    "Gallery*Simple.height: 60",
    nullptr,
};

// Top to bottom.
const GallerySection kSections[] = {
    {"simple", MakeSimpleSection, "Simple"},
    {"labels", MakeLabelsSection, "Label"},
    {"buttons", MakeButtonsSection, "Command and Toggle"},
    {"layout", MakeLayoutSection, "Layout"},
    {"text", MakeTextSection, "Text"},
};

// Stacks the gallery's title and the sections in a Form, each section below
// its own title; returns the title band and the section containers.
std::vector<Widget> MakeGallery(Widget top) {
  Widget column = XtVaCreateManagedWidget("gallery", formWidgetClass, top, XtNdefaultDistance,
                                          kGap + kGap / 2, nullptr);
  // A band across the top of the window; the largest font of the base X fonts.
  static const char kBannerFont[] = "-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1";
  Widget above = XtVaCreateManagedWidget(
      "galleryTitle", labelWidgetClass, column, XtNlabel, "Kiv widget gallery", XtNborderWidth,
      0, XtNjustify, XtJustifyLeft, XtNinternalWidth, kGap, XtNinternalHeight, kGap,
      XtNresizable, True, XtNright, KivChainRight, XtVaTypedArg, XtNfont, XtRString,
      kBannerFont, sizeof kBannerFont, nullptr);
  std::vector<Widget> panels = {above};
  for (const GallerySection& section : kSections) {
    const std::string title_name = std::string(section.name) + "Title";
    Widget title = MakeTitle(column, title_name.c_str(),
                             section.title ? section.title : section.name, TitleSize::Section);
    XtVaSetValues(title, XtNfromVert, above, XtNvertDistance, 2 * kGap, nullptr);
    Widget w = section.make(column);
    XtVaSetValues(w, XtNfromVert, title, XtNvertDistance, kGap / 2, XtNresizable, True,
                  XtNright, KivChainRight, nullptr);
    panels.push_back(w);
    above = w;
  }
  return panels;
}

// Gives every panel the width of the widest, so their edges line up.  Done
// once the containers have laid themselves out, that is after realizing.
void AlignWidths(const std::vector<Widget>& panels) {
  Dimension widest = 0;
  for (Widget w : panels) widest = std::max(widest, w->core.width);
  for (Widget w : panels)
    if (w->core.width != widest) XtVaSetValues(w, XtNwidth, widest, nullptr);
}

// Moves the pointer to the screen's far corner, clear of the window, so the
// screenshot shows no button highlighted by chance.
void ParkPointer(Widget top) {
  Screen* screen = XtScreen(top);
  XWarpPointer(XtDisplay(top), None, RootWindowOfScreen(screen), 0, 0, 0, 0,
               WidthOfScreen(screen) - 1, HeightOfScreen(screen) - 1);
}

// Processes events until the window has been exposed and the queue is empty.
void SettleAndShoot(XtAppContext app, Widget top, const std::string& path) {
  Display* dpy = XtDisplay(top);
  for (int i = 0; i < 50; ++i) {
    XSync(dpy, False);
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
  }
  XWindowAttributes attributes;
  XGetWindowAttributes(dpy, XtWindow(top), &attributes);
  XImage* image = XGetImage(dpy, XtWindow(top), 0, 0, attributes.width, attributes.height,
                            AllPlanes, ZPixmap);
  if (!image || !WritePng(image, path)) {
    std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  XDestroyImage(image);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--probe-display") == 0) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    XCloseDisplay(dpy);
    return 0;
  }
  std::string screenshot;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];

  XtAppContext app;
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  Widget top = XtOpenApplication(&app, "Gallery", nullptr, 0, &argc, argv,
                                 const_cast<String*>(kFallbacks), applicationShellWidgetClass,
                                 nullptr, 0);
  XtVaSetValues(top, XtNtitle, "Kiv gallery", nullptr);
  if (!screenshot.empty()) ParkPointer(top);
  std::vector<Widget> panels = MakeGallery(top);
  // The window is shown only once the sections have their final widths.
  XtSetMappedWhenManaged(top, False);
  XtRealizeWidget(top);
  AlignWidths(panels);
  XtMapWidget(top);

  if (!screenshot.empty()) {
    SettleAndShoot(app, top, screenshot);
    return 0;
  }
  XtAppMainLoop(app);
  return 0;
}
