// SPDX-License-Identifier: MIT
// The wheel, driven as X reports it (presses and releases of buttons 4 to 7,
// Shift with 4 and 5), over every class that scrolls: the position each
// ends at is read back.
#include "KivTest.h"
#include "Reports.h"

#include <X11/Composite.h>
#include <X11/keysym.h>
#include <kiv/AsciiText.h>
#include <kiv/Box.h>
#include <kiv/Command.h>
#include <kiv/List.h>
#include <kiv/PortholeP.h>
#include <kiv/ScrollbarP.h>
#include <kiv/ViewportP.h>

#include <cstdint>
#include <vector>

namespace {

class WheelTest : public kivtest::XTest {
 protected:
  // One notch of `button` over (x, y) of w, with Shift held when asked.
  void Notch(Widget w, int button, bool shift = false, int x = 20, int y = 20) {
    MovePointer(w, x, y);
    if (shift) PressKey(XK_Shift_L);
    PressButton(button);
    ReleaseButton(button);
    if (shift) ReleaseKey(XK_Shift_L);
  }

  Widget Holder(int width = 400, int height = 400) {
    return XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, width, XtNheight,
                                   height, nullptr);
  }

  // A Viewport of 200 x 200 scrolling both ways, over a Box of Command
  // buttons 1000 x 1000.
  Widget ViewportOverButtons(Widget parent, Widget* box, std::vector<Arg> args = {}) {
    args.push_back({const_cast<char*>(XtNwidth), 200});
    args.push_back({const_cast<char*>(XtNheight), 200});
    args.push_back({const_cast<char*>(XtNallowVert), True});
    args.push_back({const_cast<char*>(XtNallowHoriz), True});
    args.push_back({const_cast<char*>(XtNuseRight), True});
    args.push_back({const_cast<char*>(XtNuseBottom), True});
    Widget vp = XtCreateManagedWidget("viewport", viewportWidgetClass, parent, args.data(),
                                      static_cast<Cardinal>(args.size()));
    *box = XtVaCreateManagedWidget("box", compositeWidgetClass, vp, XtNwidth, 1000, XtNheight, 1000,
                                   nullptr);
    for (int i = 0; i < 4; ++i)
      XtVaCreateManagedWidget("button", commandWidgetClass, *box, XtNx, 10 + 60 * i, XtNy, 10,
                              XtNwidth, 50, XtNheight, 50, nullptr);
    return vp;
  }
  static Widget Button(Widget box, int i) {
    return reinterpret_cast<CompositeWidget>(box)->composite.children[i];
  }
};

// A scrollbar: every notch is one call of scrollProc, of a tenth of the
// length or of "wheelStep", backward up and left, forward down and right.
TEST_F(WheelTest, ScrollbarStepsThroughScrollProc) {
  Widget holder = Holder();
  Widget bar = XtVaCreateManagedWidget("bar", scrollbarWidgetClass, holder, XtNlength, 200,
                                       XtNthickness, 20, nullptr);
  Widget stepped = XtVaCreateManagedWidget("stepped", scrollbarWidgetClass, holder, XtNx, 50,
                                           XtNlength, 200, XtNthickness, 20, XtNwheelStep, 7,
                                           XtNorientation, XtorientHorizontal, nullptr);
  std::vector<int> calls;
  for (Widget w : {bar, stepped})
    XtAddCallback(
        w, XtNscrollProc,
        [](Widget, XtPointer list, XtPointer data) {
          static_cast<std::vector<int>*>(list)->push_back(
              static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
        },
        &calls);
  RealizeAndWait();
  struct Case {
    Widget w;
    int button;
    bool shift;
    int expected;
  } cases[] = {{bar, 5, false, 20},    {bar, 4, false, -20},   {bar, 7, false, 20},
               {bar, 6, false, -20},   {bar, 5, true, 20},     {stepped, 4, false, -7},
               {stepped, 5, false, 7}, {stepped, 4, true, -7}, {stepped, 7, false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << XtName(c.w) << " button " << c.button << " shift " << c.shift);
    calls.clear();
    Notch(c.w, c.button, c.shift, 5, 5);
    EXPECT_EQ(calls, std::vector<int>{c.expected});
  }
  // The classic buttons keep their gestures.
  calls.clear();
  Click(bar, 5, 60, 1);
  EXPECT_EQ(calls, std::vector<int>{60});
}

// A Viewport scrolls its child wherever the pointer is over it, Command
// buttons included, by a tenth of the view or by "wheelStep", and reports
// each move; its thumbs follow.
TEST_F(WheelTest, ViewportScrollsOverAnyChild) {
  Widget holder = Holder(600, 400);
  Widget box = nullptr, stepped_box = nullptr;
  Widget vp = ViewportOverButtons(holder, &box);
  Widget stepped =
      ViewportOverButtons(holder, &stepped_box,
                          {{const_cast<char*>(XtNx), 300}, {const_cast<char*>(XtNwheelStep), 33}});
  std::vector<KivPannerReport> reports;
  kivtest::RecordReports(vp, &reports);
  RealizeAndWait();
  Widget clip = reinterpret_cast<ViewportWidget>(vp)->viewport.clip;
  const int step = clip->core.height / 10;
  ASSERT_GT(step, 0);

  Notch(Button(box, 0), 5);  // over a button
  EXPECT_EQ(box->core.y, -step);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().changed, unsigned{KivReportSliderX | KivReportSliderY});
  EXPECT_EQ(reports.back().slider_y, step);
  Notch(clip, 5, false, 150, 150);  // over the box itself
  EXPECT_EQ(box->core.y, -2 * step);
  Notch(clip, 4);
  EXPECT_EQ(box->core.y, -step);
  Notch(clip, 7);
  EXPECT_EQ(box->core.x, -(clip->core.width / 10));
  Notch(clip, 5, true);
  EXPECT_EQ(box->core.x, -2 * (clip->core.width / 10));
  Notch(clip, 6);
  Notch(clip, 6);
  Notch(clip, 6);
  EXPECT_EQ(box->core.x, 0) << "never past the child's edge";
  const float top =
      reinterpret_cast<ScrollbarWidget>(reinterpret_cast<ViewportWidget>(vp)->viewport.vert_bar)
          ->scrollbar.top;
  EXPECT_FLOAT_EQ(top, static_cast<float>(step) / 1000.0f);

  Widget stepped_clip = reinterpret_cast<ViewportWidget>(stepped)->viewport.clip;
  Notch(Button(stepped_box, 1), 5);
  Notch(stepped_clip, 5);
  EXPECT_EQ(stepped_box->core.y, -66);
  // Over the Viewport's own scrollbar the bar takes the notch: a step of the
  // bar's own, the same tenth of the view.
  Widget bar = reinterpret_cast<ViewportWidget>(stepped)->viewport.vert_bar;
  Notch(bar, 5, false, 5, 50);
  EXPECT_EQ(stepped_box->core.y, -66 - bar->core.height / 10);
}

// A notch up or down scrolls sideways when only that way has room; an
// insensitive Viewport does not scroll.
TEST_F(WheelTest, ViewportTurnsANotchSidewaysAndInsensitiveStaysPut) {
  Widget vp = XtVaCreateManagedWidget("viewport", viewportWidgetClass, top_, XtNwidth, 200,
                                      XtNheight, 100, XtNallowHoriz, True, nullptr);
  Widget wide =
      XtVaCreateManagedWidget("wide", widgetClass, vp, XtNwidth, 1000, XtNheight, 100, nullptr);
  RealizeAndWait();
  Widget clip = reinterpret_cast<ViewportWidget>(vp)->viewport.clip;
  ASSERT_LE(wide->core.height, clip->core.height);
  Notch(wide, 5);
  EXPECT_EQ(wide->core.x, -(clip->core.width / 10));
  EXPECT_EQ(wide->core.y, 0);
  XtSetSensitive(vp, False);
  Notch(wide, 5);
  EXPECT_EQ(wide->core.x, -(clip->core.width / 10));
}

// Inside a Viewport, a Text with scrollbars and a List answer the wheel
// themselves; a Text without scrollbars lets the Viewport scroll.
TEST_F(WheelTest, ViewportLeavesTheWheelToChildrenThatScroll) {
  Widget vp = XtVaCreateManagedWidget("viewport", viewportWidgetClass, top_, XtNwidth, 300,
                                      XtNheight, 200, XtNallowVert, True, nullptr);
  Widget box = XtVaCreateManagedWidget("box", compositeWidgetClass, vp, XtNwidth, 300, XtNheight,
                                       2000, nullptr);
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
  Widget scrolled = XtVaCreateManagedWidget("scrolled", asciiTextWidgetClass, box, XtNwidth, 140,
                                            XtNheight, 120, XtNstring, lines.c_str(),
                                            XtNscrollVertical, KivScrollAlways, nullptr);
  Widget plain = XtVaCreateManagedWidget("plain", asciiTextWidgetClass, box, XtNx, 150, XtNwidth,
                                         140, XtNheight, 120, XtNstring, lines.c_str(), nullptr);
  RealizeAndWait();
  Notch(scrolled, 5, false, 70, 60);
  EXPECT_GT(KivTextTopPosition(scrolled), 0) << "the text scrolled itself";
  EXPECT_EQ(box->core.y, 0);
  Notch(plain, 5, false, 70, 60);
  EXPECT_EQ(KivTextTopPosition(plain), 0);
  EXPECT_LT(box->core.y, 0) << "the Viewport scrolled";
}

// A Porthole moves its child a step, keeps it covering the window and
// reports the move.
TEST_F(WheelTest, PortholeMovesItsChild) {
  Widget holder = Holder();
  Widget porthole = XtVaCreateManagedWidget("porthole", portholeWidgetClass, holder, XtNwidth, 200,
                                            XtNheight, 100, nullptr);
  Widget child = XtVaCreateManagedWidget("child", compositeWidgetClass, porthole, XtNwidth, 500,
                                         XtNheight, 300, nullptr);
  Widget button = XtVaCreateManagedWidget("button", commandWidgetClass, child, XtNwidth, 80,
                                          XtNheight, 40, nullptr);
  std::vector<KivPannerReport> reports;
  kivtest::RecordReports(porthole, &reports);
  RealizeAndWait();
  Notch(button, 5);
  EXPECT_EQ(child->core.y, -10);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().changed, unsigned{KivReportSliderX | KivReportSliderY});
  EXPECT_EQ(reports.back().slider_y, 10);
  Notch(porthole, 7, false, 150, 50);
  EXPECT_EQ(child->core.x, -20);
  for (int i = 0; i < 40; ++i) Notch(porthole, 5, false, 150, 50);
  EXPECT_EQ(child->core.y, 100 - 300) << "kept covering the window";
  reports.clear();
  Notch(porthole, 5, false, 150, 50);
  EXPECT_TRUE(reports.empty()) << "no move, no report";
  XtVaSetValues(porthole, XtNwheelStep, 50, nullptr);
  Notch(porthole, 4, false, 150, 50);
  EXPECT_EQ(child->core.y, 100 - 300 + 50);
}

}  // namespace
