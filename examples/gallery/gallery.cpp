// The Kiv widget gallery: one window showing the widget set.
//   gallery                      run on $DISPLAY until the window is closed
//   gallery --screenshot FILE    draw once, write a PNG of the window, exit
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <kiv/Form.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PngWriter.h"
#include "Sections.h"

namespace {

const char* kFallbacks[] = {
    "Gallery*background: gray75",
    "Gallery*Simple.borderWidth: 4",
    "Gallery*Simple.width: 120",
    "Gallery*Simple.height: 60",
    nullptr,
};

// Top to bottom.
const GallerySection kSections[] = {
    {"simple", MakeSimpleSection},
    {"labels", MakeLabelsSection},
    {"buttons", MakeButtonsSection},
    {"layout", MakeLayoutSection},
};

// Stacks the sections in a Form, each one below the one before it.
Widget MakeGallery(Widget top) {
  Widget column = XtVaCreateManagedWidget("gallery", formWidgetClass, top, nullptr);
  Widget above = nullptr;
  for (const GallerySection& section : kSections) {
    Widget w = section.make(column);
    if (above) XtVaSetValues(w, XtNfromVert, above, nullptr);
    above = w;
  }
  return column;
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
  std::string screenshot;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];

  XtAppContext app;
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  Widget top = XtOpenApplication(&app, "Gallery", nullptr, 0, &argc, argv,
                                 const_cast<String*>(kFallbacks), applicationShellWidgetClass,
                                 nullptr, 0);
  XtVaSetValues(top, XtNtitle, "Kiv gallery", nullptr);
  MakeGallery(top);
  XtRealizeWidget(top);

  if (!screenshot.empty()) {
    SettleAndShoot(app, top, screenshot);
    return 0;
  }
  XtAppMainLoop(app);
  return 0;
}
