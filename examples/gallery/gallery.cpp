// SPDX-License-Identifier: MIT
// The Kiv widget gallery: one window showing the widget set.
//   gallery                      run on $DISPLAY until the window is closed
//   gallery --screenshot FILE    draw once with the menus popped up, write a
//                                PNG of the window, exit
//   gallery --list-classes       build the window, print the registry label
//                                of every class in it, exit
//   gallery --probe-display      exit 0 when $DISPLAY can be opened, else 1
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Registry.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "GalleryWindow.h"
#include "PngWriter.h"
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

void Shoot(Widget top, const std::string& path) {
  const WindowCapture capture = CaptureWindow(XtDisplay(top), XtWindow(top));
  if (capture.cut)
    std::fprintf(stderr, "gallery: the window is larger than the screen; the picture is cut\n");
  if (!capture.image || !WritePng(capture.image, path)) {
    std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  XDestroyImage(capture.image);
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
  std::string screenshot;
  bool list_classes = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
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
    Shoot(top, screenshot);
    return 0;
  }
  XtAppMainLoop(app);
  return 0;
}
