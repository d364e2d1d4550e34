// SPDX-License-Identifier: MIT
// Panner: the knob and its shadow read back from the server, dragging with
// real pointer input live and in rubber-band mode, paging by keys, "allowOff",
// the preferred size, set_values, the background stipple, bad canvas and
// slider sizes, and a Panner steering a Porthole.
#include "KivTest.h"
#include "Reports.h"

#include <X11/Composite.h>
#include <X11/keysym.h>
#include <kiv/PannerP.h>
#include <kiv/PortholeP.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks a Panner from three sides: its private part, the pixels on the server and the reports it
// gives. Tests build the widget with MakePanner, realize it when they need pixels or real input,
// then drive it by pointer, keys, direct actions or XtSetValues. With the sizes of MakePanner, a
// knob position is the slider position times 0.08, inside an area of 80 x 80 pixels. Reports
// gather in reports_ from creation on, so a test reads the last entry or the count.
class PannerTest : public kivtest::XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    white_ = NamedPixel("white");
    blue_ = NamedPixel("blue");
    black_ = NamedPixel("black");
  }
  // Canvas 1000 x 1000 seen through 250 x 250: 88 x 88 with a 20 x 20 knob
  // (scale 0.08) in blue with a black shadow on white.
  Widget MakePanner(Widget parent, std::vector<Arg> extra = {}) {
    std::vector<Arg> args = {
        {const_cast<char*>(XtNcanvasWidth), 1000},
        {const_cast<char*>(XtNcanvasHeight), 1000},
        {const_cast<char*>(XtNsliderWidth), 250},
        {const_cast<char*>(XtNsliderHeight), 250},
        {const_cast<char*>(XtNbackground), static_cast<XtArgVal>(white_)},
        {const_cast<char*>(XtNforeground), static_cast<XtArgVal>(blue_)},
        {const_cast<char*>(XtNshadowColor), static_cast<XtArgVal>(black_)},
    };
    // Xt takes the last of two arguments with the same name, so `extra` must follow the defaults
    // to override them: a second XtNsliderWidth of 5000 wins over 250.
    args.insert(args.end(), extra.begin(), extra.end());
    Widget w = XtCreateManagedWidget("panner", pannerWidgetClass, parent, args.data(),
                                     static_cast<Cardinal>(args.size()));
    kivtest::RecordReports(w, &reports_);
    return w;
  }
  // The cast checks nothing, so w must be a Panner. The reference points into the live widget and
  // shows its current state.
  static PannerPart& Part(Widget w) { return reinterpret_cast<PannerWidget>(w)->panner; }
  // The knob's fill at knob position (kx, ky), inside the 4-pixel border.
  unsigned long KnobPixel(Widget w, int kx, int ky) { return PixelAt(w, 4 + kx + 5, 4 + ky + 5); }
  // Calls the action with a null event, so it suits actions that work from their parameters alone,
  // such as "page" and "set".
  void Act(Widget w, const char* action, std::vector<const char*> params) {
    std::vector<String> p;
    for (const char* s : params) p.push_back(const_cast<char*>(s));
    XtCallActionProc(w, action, nullptr, p.data(), static_cast<Cardinal>(p.size()));
  }

  unsigned long white_, blue_, black_;
  std::vector<KivPannerReport> reports_;
};

TEST_F(PannerTest, PreferredSizeKnobAndShadowPixels) {
  Widget w = MakePanner(top_);
  EXPECT_EQ(w->core.width, 88);
  EXPECT_EQ(w->core.height, 88);
  EXPECT_EQ(Part(w).knob_width, 20);
  EXPECT_EQ(Part(w).knob_height, 20);
  XtWidgetGeometry request{}, reply{};
  // An empty request asks what the widget would like; No means that it already has its preferred
  // size.
  EXPECT_EQ(XtQueryGeometry(w, &request, &reply), XtGeometryNo);
  request.request_mode = CWWidth | CWHeight;
  request.width = request.height = 88;
  EXPECT_EQ(XtQueryGeometry(w, &request, &reply), XtGeometryYes);
  RealizeAndWait();
  EXPECT_EQ(KnobPixel(w, 0, 0), blue_);
  // The knob fills pixels 4 to 23, so 24 is the first one past its edge.
  EXPECT_EQ(PixelAt(w, 4 + 20, 4 + 10), black_) << "right drop shadow";
  EXPECT_EQ(PixelAt(w, 4 + 10, 4 + 20), black_) << "bottom drop shadow";
  EXPECT_EQ(PixelAt(w, 4 + 21, 4 + 1), white_) << "the shadow starts below the top";
  EXPECT_EQ(PixelAt(w, 60, 60), white_);
}

// Button 1 drags the knob live; each step reports; the knob stops at the
// edge and the slider at canvas - slider.
TEST_F(PannerTest, DragMovesTheKnobAndStopsAtTheEdge) {
  Widget w = MakePanner(top_);
  RealizeAndWait();
  // The press takes hold 10 pixels inside the knob, and the drag keeps that offset. Pointer (54,
  // 34) puts the knob at 54 - 4 - 10 = 40 and 34 - 4 - 10 = 20, which is slider 40 / 0.08 = 500
  // and 20 / 0.08 = 250.
  MovePointer(w, 4 + 10, 4 + 10);
  PressButton(1);
  MovePointer(w, 4 + 50, 4 + 30);
  EXPECT_EQ(Part(w).knob_x, 40);
  EXPECT_EQ(Part(w).knob_y, 20);
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_.back().changed, KivReportSliderX | KivReportSliderY);
  EXPECT_EQ(reports_.back().slider_x, 500);
  EXPECT_EQ(reports_.back().slider_y, 250);
  EXPECT_EQ(reports_.back().slider_width, 250);
  EXPECT_EQ(reports_.back().canvas_height, 1000);
  EXPECT_EQ(KnobPixel(w, 40, 20), blue_);
  EXPECT_EQ(KnobPixel(w, 0, 0), white_) << "the old knob is cleared";

  // The pointer asks for 87 - 4 - 10 = 73, but the knob stops at 80 - 20 = 60, slider 750.
  MovePointer(w, 87, 87);
  ReleaseButton(1);
  EXPECT_EQ(Part(w).knob_x, 60);
  EXPECT_EQ(reports_.back().slider_x, 750);
  EXPECT_EQ(reports_.back().slider_y, 750);
}

TEST_F(PannerTest, AllowOffLetsTheKnobLeave) {
  Widget w = MakePanner(top_, {{const_cast<char*>(XtNallowOff), True}});
  RealizeAndWait();
  MovePointer(w, 4 + 10, 4 + 10);
  PressButton(1);
  // 84 - 4 - 10 = 70 is beyond the usual limit of 60 and is kept, so the report gives 70 / 0.08 =
  // 875.
  MovePointer(w, 4 + 80, 4 + 10);
  ReleaseButton(1);
  EXPECT_EQ(Part(w).knob_x, 70);
  EXPECT_EQ(reports_.back().slider_x, 875) << "past canvas - slider";
}

// Rubber band: only the outline follows; release moves the knob; button 2
// aborts and the knob stays.
TEST_F(PannerTest, RubberBandMovesOnlyTheOutlineUntilRelease) {
  Widget w = MakePanner(top_, {{const_cast<char*>(XtNrubberBand), True}});
  RealizeAndWait();
  MovePointer(w, 4 + 10, 4 + 10);
  PressButton(1);
  MovePointer(w, 4 + 40, 4 + 10);
  EXPECT_EQ(Part(w).knob_x, 0);
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(Part(w).tmp.showing);
  EXPECT_NE(PixelAt(w, 4 + 30, 4 + 5), white_) << "the outline's left edge is drawn";
  ReleaseButton(1);
  EXPECT_EQ(Part(w).knob_x, 30);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].slider_x, 375);
  EXPECT_FALSE(Part(w).tmp.showing);

  // The knob is now at 30, so a press at 44 again holds it 10 pixels in, and moving to 14 takes
  // the outline to 0. After the abort, releasing button 1 must not add a second report.
  MovePointer(w, 4 + 40, 4 + 10);
  PressButton(1);
  MovePointer(w, 4 + 10, 4 + 10);
  PressButton(2);  // abort
  ReleaseButton(2);
  ReleaseButton(1);
  EXPECT_EQ(Part(w).knob_x, 30) << "aborted: the knob stays";
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(PixelAt(w, 4 + 0, 4 + 5), white_) << "the outline is erased";
}

TEST_F(PannerTest, AbortWithoutRubberBandReturnsTheKnob) {
  Widget w = MakePanner(top_);
  RealizeAndWait();
  MovePointer(w, 4 + 10, 4 + 10);
  PressButton(1);
  MovePointer(w, 4 + 40, 4 + 10);
  EXPECT_EQ(Part(w).knob_x, 30);
  // The live drag has already reported slider 375, so the abort must also report the way back, or
  // listeners would stay at the abandoned position.
  PressButton(2);
  EXPECT_EQ(Part(w).knob_x, 0);
  EXPECT_EQ(reports_.back().slider_x, 0);
  ReleaseButton(2);
  ReleaseButton(1);
}

TEST_F(PannerTest, KeysPageTheKnob) {
  Widget w = MakePanner(top_);
  RealizeAndWait();
  MovePointer(w, 40, 40);  // focus follows the pointer
  // Space moves one knob size, 20 pixels, on both axes. The keys build on one another, so their
  // order matters.
  TypeKey(XK_space);
  EXPECT_EQ(Part(w).knob_x, 20);
  EXPECT_EQ(Part(w).knob_y, 20);
  EXPECT_EQ(reports_.back().slider_x, 250);
  TypeKey(XK_Left);  // half a knob: 10
  EXPECT_EQ(Part(w).knob_x, 10);
  EXPECT_EQ(Part(w).knob_y, 20);
  TypeKey(XK_Down);
  EXPECT_EQ(Part(w).knob_y, 30);
  TypeKey(XK_Home);
  EXPECT_EQ(Part(w).knob_x, 0);
  EXPECT_EQ(Part(w).knob_y, 0);

  // Each case starts where the one before left the knob, the first at (0, 0) after Home. "c"
  // counts in the 80 pixels of the inside and "p" in the knob's 20: +1c asks for 80 and is cut to
  // 60, then -.5p goes back 10 to 50. A number without a sign is an absolute position.
  struct Case {
    const char *x, *y;
    int knob_x, knob_y;
  } cases[] = {
      {"+1c", "  +.25c ", 60, 20},  // a whole inside: clamped to the edge
      {"-.5p", "+0", 50, 20},
      {"", "-", 50, 20},  // empty: relative 0
      {"15", "5", 15, 5},
  };
  for (const Case& c : cases) {
    Act(w, "page", {c.x, c.y});
    EXPECT_EQ(Part(w).knob_x, c.knob_x) << c.x;
    EXPECT_EQ(Part(w).knob_y, c.knob_y) << c.y;
  }
  Act(w, "page", {"+1p"});  // one parameter: bell, nothing moves
  EXPECT_EQ(Part(w).knob_x, 15);
}

TEST_F(PannerTest, SetTogglesRubberBand) {
  Widget w = MakePanner(top_);
  Act(w, "set", {"RubberBand", "toggle"});
  EXPECT_TRUE(Part(w).rubber_band);
  // The GC exists while the mode is on and is gone when it is off, even before the widget is
  // realized.
  EXPECT_NE(Part(w).xor_gc, nullptr);
  Act(w, "set", {"rubberband", "OFF"});
  EXPECT_FALSE(Part(w).rubber_band);
  EXPECT_EQ(Part(w).xor_gc, nullptr);
  // An unknown name, an unknown value and a missing value must leave the mode as it was, here off.
  Act(w, "set", {"other", "on"});
  Act(w, "set", {"rubberband", "maybe"});
  Act(w, "set", {"rubberband"});
  EXPECT_FALSE(Part(w).rubber_band);
}

TEST_F(PannerTest, SetValuesMoveAndResizeWithoutReports) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                          XtNheight, 300, nullptr);
  Widget w = MakePanner(holder);
  RealizeAndWait();
  XtVaSetValues(w, XtNsliderX, 500, nullptr);
  EXPECT_EQ(Part(w).knob_x, 40);
  EXPECT_EQ(KnobPixel(w, 40, 0), blue_);
  // The knob grows to 500 * 0.08 = 40 and still fits at x 40, since 40 + 40 = 80.
  XtVaSetValues(w, XtNsliderWidth, 500, nullptr);
  EXPECT_EQ(Part(w).knob_width, 40);
  EXPECT_TRUE(reports_.empty()) << "the application's own moves are not reported";

  XtVaSetValues(w, XtNcanvasWidth, 2000, nullptr);  // "resize": the preferred size
  EXPECT_EQ(w->core.width, 2000 * 8 / 100 + 8);
  // The inside is 168 - 8 = 160 pixels, so the scale stays 0.08. Once "resize" is off the width is
  // fixed, and halving the canvas doubles the scale to 0.16.
  EXPECT_NEAR(Part(w).haspect, 160.0 / 2000, 1e-9);
  XtVaSetValues(w, XtNresize, False, XtNcanvasWidth, 1000, nullptr);
  EXPECT_EQ(w->core.width, 168) << "no longer tracking";
  EXPECT_NEAR(Part(w).haspect, 160.0 / 1000, 1e-9);
}

TEST_F(PannerTest, BadCanvasAndSliderSizes) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                          XtNheight, 300, nullptr);
  Widget w =
      XtVaCreateManagedWidget("panner", pannerWidgetClass, holder, XtNdefaultScale, 0, nullptr);
  // No canvas size is given and it becomes 1. The scale of 0 is replaced by 8, and 1 * 8 / 100 is
  // 0 in whole pixels, which leaves just the two borders of 4.
  EXPECT_EQ(Part(w).canvas_width, 1);
  EXPECT_EQ(Part(w).default_scale, 8);
  EXPECT_EQ(w->core.width, 8);
  Widget big = MakePanner(
      holder, {{const_cast<char*>(XtNsliderWidth), 5000}, {const_cast<char*>(XtNsliderX), -300}});
  EXPECT_EQ(Part(big).knob_width, 80) << "a slider larger than the canvas fills it";
  EXPECT_EQ(Part(big).knob_x, 0);
  RealizeAndWait();
  // The scale is inner pixels divided by canvas width, so a canvas of 0 must be replaced before
  // the division.
  XtVaSetValues(big, XtNresize, False, XtNcanvasWidth, 0, nullptr);
  EXPECT_GT(Part(big).haspect, 0.0);
}

TEST_F(PannerTest, BackgroundStippleFromABitmapFile) {
  std::string path = ::testing::TempDir() + "kiv_panner_stipple.xbm";
  {
    // The inner block closes the stream, so the whole bitmap is on disk before the Panner gets its
    // path.
    std::ofstream out(path);
    out << "#define s_width 2\n#define s_height 2\n"
           "static char s_bits[] = {\n   0x01, 0x02};\n";
  }
  Widget w = MakePanner(
      top_, {{const_cast<char*>(XtNbackgroundStipple), reinterpret_cast<XtArgVal>(path.c_str())}});
  RealizeAndWait();
  EXPECT_EQ(PixelAt(w, 60, 60), black_) << "set bits in the shadow colour";
  EXPECT_EQ(PixelAt(w, 61, 60), white_);
  std::remove(path.c_str());
}

// The pair an application builds to pan a large picture: dragging the knob
// moves the Porthole's child, and moving the child moves the knob.
TEST_F(PannerTest, PannerSteersAPortholeAndFollowsIt) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 400,
                                          XtNheight, 300, nullptr);
  // At x 100 the Porthole lies clear of the 88-pixel Panner at the holder's left edge, so the
  // pointer reaches the knob.
  Widget porthole = XtVaCreateManagedWidget("porthole", portholeWidgetClass, holder, XtNx, 100,
                                            XtNwidth, 250, XtNheight, 250, nullptr);
  Widget picture = XtVaCreateManagedWidget("picture", widgetClass, porthole, XtNwidth, 1000,
                                           XtNheight, 1000, nullptr);
  Widget panner = MakePanner(holder);
  XtAddCallback(
      panner, XtNreportCallback,
      [](Widget, XtPointer child, XtPointer data) {
        auto* r = static_cast<KivPannerReport*>(data);
        // The sign turns because the picture moves left as the slider moves right: slider 250 is x
        // -250.
        XtVaSetValues(static_cast<Widget>(child), XtNx, -r->slider_x, XtNy, -r->slider_y, nullptr);
      },
      picture);
  XtAddCallback(
      porthole, XtNreportCallback,
      [](Widget, XtPointer panner, XtPointer data) {
        auto* r = static_cast<KivPannerReport*>(data);
        // This does not loop back: a Panner gives no report for values the application sets.
        XtVaSetValues(static_cast<Widget>(panner), XtNsliderX, r->slider_x, XtNsliderY, r->slider_y,
                      XtNsliderWidth, r->slider_width, XtNsliderHeight, r->slider_height, nullptr);
      },
      panner);
  RealizeAndWait();

  MovePointer(panner, 4 + 10, 4 + 10);
  PressButton(1);
  MovePointer(panner, 4 + 30, 4 + 50);
  ReleaseButton(1);
  XSync(dpy_, False);
  XWindowAttributes a;
  XGetWindowAttributes(dpy_, XtWindow(picture), &a);
  EXPECT_EQ(a.x, -250);
  EXPECT_EQ(a.y, -500);

  // The other direction: x -750 is slider 750, and 750 * 0.08 = 60, the knob's last position.
  XtVaSetValues(picture, XtNx, -750, XtNy, 0, nullptr);
  EXPECT_EQ(Part(panner).slider_x, 750);
  EXPECT_EQ(Part(panner).knob_x, 60);
  EXPECT_EQ(Part(panner).knob_y, 0);
  EXPECT_EQ(KnobPixel(panner, 60, 0), blue_);
}

}  // namespace
