// SPDX-License-Identifier: MIT
// Helpers of the sink and Text widget tests: a Text widget showing an
// AsciiSrc through an AsciiSink in the "fixed" font, black on white, with tab
// stops every eight columns, and a reference drawing of the same characters
// made directly with XDrawImageString in the same font and colours.
#pragma once

#include "KivTest.h"

#include <X11/Composite.h>
#include <X11/Xutil.h>
#include <kiv/AsciiSinkP.h>
#include <kiv/AsciiSrc.h>
#include <kiv/TextP.h>

#include <string>
#include <vector>

namespace kivtest {

class TextTest : public XTest {
 public:
  // One run of a reference drawing: characters drawn at a pixel x.
  struct Run {
    int x;
    std::string chars;
    bool highlight = false;
    int top = -1;  // the line's top when not the one Reference is given
  };

 protected:
  void SetUp() override {
    XTest::SetUp();
    white_ = NamedPixel("white");
    black_ = NamedPixel("black");
    font_ = XLoadQueryFont(dpy_, "fixed");
    ASSERT_NE(font_, nullptr);
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 400,
                                      XtNheight, 300, nullptr);
  }
  void TearDown() override {
    if (font_) XFreeFont(dpy_, font_);
    XTest::TearDown();
  }

  // A Text widget with `text`; `args` go to the widget at creation.
  Widget Make(const std::string& text, std::vector<Arg> args = {}, int width = 300,
              int height = 130, Widget parent = nullptr) {
    args.push_back(A(XtNwidth, width));
    args.push_back(A(XtNheight, height));
    args.push_back(A(XtNbackground, static_cast<XtArgVal>(white_)));
    args.push_back(A(XtNborderWidth, 0));
    text_ = XtCreateManagedWidget("text", textWidgetClass, parent ? parent : holder_, args.data(),
                                  static_cast<Cardinal>(args.size()));
    text_string_ = text;
    source_ = XtVaCreateWidget("source", asciiSrcObjectClass, text_, XtNstring,
                               text_string_.c_str(), XtNeditType, KivEditModeEdit, nullptr);
    sink_ = XtVaCreateWidget("sink", asciiSinkObjectClass, text_, XtNfont, font_, XtNforeground,
                             black_, XtNbackground, white_, nullptr);
    std::vector<int> tabs;
    for (int i = 1; i <= 32; ++i) tabs.push_back(8 * i);
    KivTextSinkSetTabs(sink_, static_cast<int>(tabs.size()), tabs.data());
    XtVaSetValues(text_, XtNtextSource, source_, XtNtextSink, sink_, nullptr);
    return text_;
  }

  static Arg A(const char* name, XtArgVal value) {
    Arg a;
    XtSetArg(a, const_cast<char*>(name), value);
    return a;
  }

  static TextPart& Ctx(Widget w) { return reinterpret_cast<TextWidget>(w)->text; }
  int LineHeight() const { return font_->ascent + font_->descent; }
  int CharWidth() const { return font_->max_bounds.width; }

  // The start positions of the valid lines of the table (those with text).
  std::vector<KivTextPosition> LineStarts(Widget w) {
    std::vector<KivTextPosition> starts;
    const TextPart& ctx = Ctx(w);
    for (int i = 0; i < ctx.line_table.lines; ++i) {
      KivTextPosition p = ctx.line_table.info[i].position;
      if ((i > 0 && p == 0) || p > ctx.text_length) break;
      starts.push_back(p);
    }
    return starts;
  }

  // A window-sized white pixmap holding the runs drawn on the line whose top
  // is y, read back as an image.
  std::unique_ptr<XImage, int (*)(XImage*)> Reference(Widget w, int y,
                                                      const std::vector<Run>& runs) {
    Pixmap pixmap = XCreatePixmap(dpy_, XtWindow(w), w->core.width, w->core.height,
                                  DefaultDepthOfScreen(XtScreen(w)));
    XGCValues v;
    v.foreground = white_;
    v.background = black_;
    v.font = font_->fid;
    v.graphics_exposures = False;
    GC inverse = XCreateGC(dpy_, pixmap, GCForeground | GCBackground | GCFont, &v);
    XFillRectangle(dpy_, pixmap, inverse, 0, 0, w->core.width, w->core.height);
    v.foreground = black_;
    v.background = white_;
    GC normal = XCreateGC(dpy_, pixmap, GCForeground | GCBackground | GCFont, &v);
    for (const Run& run : runs)
      XDrawImageString(dpy_, pixmap, run.highlight ? inverse : normal, run.x,
                       (run.top >= 0 ? run.top : y) + font_->ascent, run.chars.data(),
                       static_cast<int>(run.chars.size()));
    XImage* image =
        XGetImage(dpy_, pixmap, 0, 0, w->core.width, w->core.height, AllPlanes, ZPixmap);
    XFreeGC(dpy_, normal);
    XFreeGC(dpy_, inverse);
    XFreePixmap(dpy_, pixmap);
    return {image, [](XImage* i) { return XDestroyImage(i); }};
  }

  // The first pixel where the rows top..top+height-1 of the two images differ
  // (from column x0 on), as "x,y", or "" when they agree.
  static std::string FirstDifference(XImage* a, XImage* b, int top, int height, int x0 = 0) {
    for (int y = top; y < top + height && y < a->height; ++y)
      for (int x = x0; x < a->width; ++x)
        if (XGetPixel(a, x, y) != XGetPixel(b, x, y))
          return std::to_string(x) + "," + std::to_string(y);
    return "";
  }

  Widget holder_ = nullptr;
  Widget text_ = nullptr;
  Widget source_ = nullptr;
  Widget sink_ = nullptr;
  XFontStruct* font_ = nullptr;
  std::string text_string_;
  unsigned long white_ = 0, black_ = 0;
};

}  // namespace kivtest
