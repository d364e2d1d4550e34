// SPDX-License-Identifier: MIT
// The Kiv widget gallery: one window showing the widget set.
//   gallery                      run on $DISPLAY until the window is closed
//   gallery --screenshot FILE    draw once with the menus popped up, write a
//                                PNG of the window, exit
//   ... --section NAME           with --screenshot: of that section and its
//                                title only ("faces", "text", ...)
//   gallery --list-classes       build the window, print the registry label
//                                of every class in it, exit
//   gallery --probe-display      exit 0 when $DISPLAY can be opened, else 1
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Registry.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "GalleryWindow.h"
#include "PngWriter.h"
#include "Rows.h"
#include "WindowCapture.h"

namespace {

// Moves the pointer to the screen's far corner, clear of the window, so the
// screenshot shows no button highlighted by chance.
void ParkPointer(Widget top) {
  Screen* screen = XtScreen(top);
  XWarpPointer(XtDisplay(top), None, RootWindowOfScreen(screen), 0, 0, 0, 0,
               WidthOfScreen(screen) - 1, HeightOfScreen(screen) - 1);
}

// Processes events until the window has been exposed and the queue is empty.
void Settle(XtAppContext app, Widget top) {
  for (int i = 0; i < 50; ++i) {
    XSync(XtDisplay(top), False);
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
  }
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "gallery: %s\n", why.c_str());
  std::exit(1);
}

// The part of the window that shows the section `name` and its title, with
// a gap around them.
XRectangle SectionArea(Widget top, const std::string& name) {
  Widget panel = XtNameToWidget(top, ("gallery." + name).c_str());
  Widget title = XtNameToWidget(top, ("gallery." + name + "Title").c_str());
  if (!panel || !title) Fail("no section " + name);
  int left = title->core.x, upper = title->core.y, right = 0, lower = 0;
  for (Widget w : {panel, title}) {
    left = std::min<int>(left, w->core.x);
    upper = std::min<int>(upper, w->core.y);
    right = std::max<int>(right, w->core.x + w->core.width + 2 * w->core.border_width);
    lower = std::max<int>(lower, w->core.y + w->core.height + 2 * w->core.border_width);
  }
  left = std::max(0, left - kGap);
  upper = std::max(0, upper - kGap);
  right = std::min<int>(top->core.width, right + kGap);
  lower = std::min<int>(top->core.height, lower + kGap);
  return {static_cast<short>(left), static_cast<short>(upper),
          static_cast<unsigned short>(right - left), static_cast<unsigned short>(lower - upper)};
}

// A PNG of the window, or of one section of it.
void Shoot(Widget top, const std::string& path, const std::string& section) {
  const WindowCapture capture = CaptureWindow(XtDisplay(top), XtWindow(top));
  if (!capture.image) Fail("the window is not on the screen");
  if (capture.cut)
    std::fprintf(stderr, "gallery: the window is larger than the screen; the picture is cut\n");
  XImage* image = capture.image;
  if (!section.empty()) {
    const XRectangle r = SectionArea(top, section);
    image = XSubImage(capture.image, r.x, r.y, r.width, r.height);
    if (image) {  // (the copy does not take the colour masks)
      image->red_mask = capture.image->red_mask;
      image->green_mask = capture.image->green_mask;
      image->blue_mask = capture.image->blue_mask;
    }
    XDestroyImage(capture.image);
  }
  const bool written = image && WritePng(image, path);
  if (image) XDestroyImage(image);
  if (!written) Fail("cannot write " + path);
}

// One line per registry row whose class some object of the window has.
void ListClasses(Widget top) {
  std::set<WidgetClass> present;
  for (Widget w : GalleryObjects(top)) present.insert(XtClass(w));
  for (int i = 0; i < KivWidgetCount; ++i)
    if (present.count(*KivWidgetArray[i].widget_class_ptr))
      std::printf("%s\n", KivWidgetArray[i].label);
}

// The international text needs a UTF-8 locale: when the environment names
// another, the gallery takes one that the C library has.
void PreferUtf8Locale() {
  if (std::setlocale(LC_ALL, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  for (const char* name : {"C.UTF-8", "en_US.UTF-8"})
    if (std::setlocale(LC_ALL, name)) {
      setenv("LC_ALL", name, 1);
      return;
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--probe-display") == 0) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    XCloseDisplay(dpy);
    return 0;
  }
  std::string screenshot, section;
  bool list_classes = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    if (std::strcmp(argv[i], "--section") == 0 && i + 1 < argc) section = argv[++i];
    if (std::strcmp(argv[i], "--list-classes") == 0) list_classes = true;
  }

  XtAppContext app;
  PreferUtf8Locale();
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  Widget top = XtOpenApplication(&app, "Gallery", nullptr, 0, &argc, argv,
                                 const_cast<String*>(kGalleryFallbacks),
                                 applicationShellWidgetClass, nullptr, 0);
  XtVaSetValues(top, XtNtitle, "Kiv gallery", nullptr);
  const bool once = !screenshot.empty() || list_classes;
  if (once) ParkPointer(top);
  MakeGalleryWindow(top);
  Settle(app, top);  // until the window is placed and exposed
  ShowGalleryPopups(app, once);
  Settle(app, top);
  if (list_classes) {
    ListClasses(top);
    return 0;
  }
  if (!screenshot.empty()) {
    Shoot(top, screenshot, section);
    return 0;
  }
  XtAppMainLoop(app);
  return 0;
}
