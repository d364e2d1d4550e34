// SPDX-License-Identifier: MIT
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
    {"timed", MakeTimedSection, "Repeater and StripChart"},
    {"layout", MakeLayoutSection, "Layout", true},
    {"scrolling", MakeScrollingSection, "Scrolling"},
    {"menus", MakeMenusSection, "Menus"},
    {"panes", MakePanesSection, "Paned, List and Tree", true},
    {"text", MakeTextSection, "Text"},
    {"dialog", MakeDialogSection, "Dialog"},
    {"international", MakeInternationalSection, "International text"},
};

// The title band across the top and the section containers, column by column.
struct GalleryPanels {
  Widget banner;
  std::vector<std::vector<Widget>> columns;  // the section containers
  std::vector<std::vector<Widget>> titles;   // and their titles
};

// Stacks the gallery's sections in a Form, each below its own title, in
// columns under a title band.
GalleryPanels MakeGallery(Widget top) {
  Widget form = XtVaCreateManagedWidget("gallery", formWidgetClass, top, XtNdefaultDistance,
                                        kGap + kGap / 2, nullptr);
  // A band across the top of the window; the largest font of the base X fonts.
  static const char kBannerFont[] = "-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1";
  GalleryPanels panels;
  panels.banner = XtVaCreateManagedWidget(
      "galleryTitle", labelWidgetClass, form, XtNlabel, "Kiv widget gallery", XtNborderWidth, 0,
      XtNjustify, XtJustifyLeft, XtNinternalWidth, kGap, XtNinternalHeight, kGap, XtNresizable,
      True, XtNright, KivChainRight, XtVaTypedArg, XtNfont, XtRString, kBannerFont,
      sizeof kBannerFont, nullptr);
  Widget above = panels.banner;
  for (const GallerySection& section : kSections) {
    if (section.new_column) above = panels.banner;
    if (above == panels.banner) {
      panels.columns.emplace_back();
      panels.titles.emplace_back();
    }
    const std::string title_name = std::string(section.name) + "Title";
    Widget title = MakeTitle(form, title_name.c_str(), section.title ? section.title : section.name,
                             TitleSize::Section);
    XtVaSetValues(title, XtNfromVert, above, XtNvertDistance, 2 * kGap, nullptr);
    Widget w = section.make(form);
    XtVaSetValues(w, XtNfromVert, title, XtNvertDistance, kGap / 2, XtNresizable, True, nullptr);
    panels.columns.back().push_back(w);
    panels.titles.back().push_back(title);
    above = w;
  }
  return panels;
}

// Gives every panel of a column the width of the column's widest, so their
// edges line up, places each column right of the widest panel of the one
// before, and stretches the title band over all of them.  Done once the
// containers have laid themselves out, that is after realizing.
void AlignColumns(const GalleryPanels& panels) {
  Widget widest_of_previous = nullptr;
  for (size_t c = 0; c < panels.columns.size(); ++c) {
    const std::vector<Widget>& column = panels.columns[c];
    Widget widest = *std::max_element(column.begin(), column.end(), [](Widget a, Widget b) {
      return a->core.width < b->core.width;
    });
    const Dimension width = widest->core.width;
    for (Widget w : column)
      if (w->core.width != width) XtVaSetValues(w, XtNwidth, width, nullptr);
    if (widest_of_previous) {
      for (Widget w : column) XtVaSetValues(w, XtNfromHoriz, widest_of_previous, nullptr);
      for (Widget w : panels.titles[c]) XtVaSetValues(w, XtNfromHoriz, widest_of_previous, nullptr);
    }
    widest_of_previous = widest;
  }
  const Widget last = panels.columns.back().front();
  const int banner_width = last->core.x + last->core.width + 2 * last->core.border_width -
                           panels.banner->core.x - 2 * panels.banner->core.border_width;
  if (banner_width > 0 && banner_width != panels.banner->core.width)
    XtVaSetValues(panels.banner, XtNwidth, banner_width, nullptr);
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
  // Read from the root window, so that the popped-up menus over the window
  // are in the picture.
  // The part of the window off the screen cannot be read.
  Screen* screen = XtScreen(top);
  Window root = RootWindowOfScreen(screen), child;
  int x, y;
  XTranslateCoordinates(dpy, XtWindow(top), root, 0, 0, &x, &y, &child);
  x = std::max(x, 0);
  y = std::max(y, 0);
  const int width = std::min(attributes.width, WidthOfScreen(screen) - x);
  const int height = std::min(attributes.height, HeightOfScreen(screen) - y);
  if (width < attributes.width || height < attributes.height)
    std::fprintf(stderr, "gallery: the window is larger than the screen; the picture is cut\n");
  XImage* image = width > 0 && height > 0
                      ? XGetImage(dpy, root, x, y, width, height, AllPlanes, ZPixmap)
                      : nullptr;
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
  Widget top =
      XtOpenApplication(&app, "Gallery", nullptr, 0, &argc, argv, const_cast<String*>(kFallbacks),
                        applicationShellWidgetClass, nullptr, 0);
  XtVaSetValues(top, XtNtitle, "Kiv gallery", XtNallowShellResize, True, nullptr);
  if (!screenshot.empty()) ParkPointer(top);
  GalleryPanels panels = MakeGallery(top);
  // The window is shown only once the sections have their final widths.
  XtSetMappedWhenManaged(top, False);
  XtRealizeWidget(top);
  AlignColumns(panels);
  XtMapWidget(top);

  if (!screenshot.empty()) {
    // Menus come up on a press: for the screenshot the gallery pops them up.
    ShowMenusSection(app);
    SettleAndShoot(app, top, screenshot);
    return 0;
  }
  XtAppMainLoop(app);
  return 0;
}
