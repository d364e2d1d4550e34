// SPDX-License-Identifier: MIT
// Viewport: bars made as needed and placed by "useBottom"/"useRight", the
// child's window inside the clip moved by real scrollbar gestures and by the
// positioning functions, clamping at the edges, reports, relayout on
// resize, and the child's geometry requests.
#include "KivTest.h"
#include "Reports.h"

#include <kiv/Panner.h>
#include <kiv/Porthole.h>
#include <kiv/Registry.h>
#include <kiv/ScrollbarP.h>
#include <kiv/ViewportP.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

class ViewportTest : public kivtest::XTest {
 protected:
  Widget MakeViewport(std::vector<Arg> args, int width = 200, int height = 200) {
    args.push_back({const_cast<char*>(XtNwidth), width});
    args.push_back({const_cast<char*>(XtNheight), height});
    Widget vp = XtCreateManagedWidget("viewport", viewportWidgetClass, top_, args.data(),
                                      static_cast<Cardinal>(args.size()));
    kivtest::RecordReports(vp, &reports_);
    return vp;
  }
  Widget MakeChild(Widget vp, int width, int height, const char* name = "picture") {
    return XtVaCreateManagedWidget(name, widgetClass, vp, XtNwidth, width, XtNheight, height,
                                   XtNbackground, NamedPixel("red"), nullptr);
  }
  // A realized 200x200 Viewport with both bars forced over a 1000x1000 child.
  Widget MakeForcedViewport(Widget& child) {
    Widget vp = MakeViewport({{const_cast<char*>(XtNallowHoriz), True},
                              {const_cast<char*>(XtNallowVert), True},
                              {const_cast<char*>(XtNforceBars), True}});
    child = MakeChild(vp, 1000, 1000);
    RealizeAndWait();
    return vp;
  }
  static ViewportPart& Part(Widget vp) { return reinterpret_cast<ViewportWidget>(vp)->viewport; }

  // The child's window position as the server has it.
  std::pair<int, int> ServerPosition(Widget w) {
    XSync(dpy_, False);
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    // The server gives x and y relative to the parent window. For a child in the clip that is the
    // scroll offset negated: scrolled down by 500, it reads (0, -500).
    XGetGeometry(dpy_, XtWindow(w), &root, &x, &y, &width, &height, &border, &depth);
    return {x, y};
  }
  Window ParentWindow(Widget w) {
    Window root, parent, *children;
    unsigned n;
    XQueryTree(dpy_, XtWindow(w), &root, &parent, &children, &n);
    // Xlib allocates the list of children and the caller must free it; the pointer is null when
    // the window has no children.
    if (children) XFree(children);
    return parent;
  }

  // Appended to across all Viewports a test makes; entries stay in order of arrival, so back() is
  // the latest report.
  std::vector<KivPannerReport> reports_;
};

// Where the bars and the clip go for each placement, with both bars.
TEST_F(ViewportTest, BothBarsPlacedByUseBottomAndUseRight) {
  // A bar is 14 pixels thick in a 200-pixel Viewport, which leaves 200 - 14 = 186 for the clip. A
  // bar at the left or top pushes the clip to 14 and sits at 0 itself; at the right or bottom it
  // starts at 186 and the clip stays at 0.
  struct Case {
    bool bottom, right;
    int clip_x, clip_y, vbar_x, hbar_y;
  } cases[] = {{false, false, 14, 14, 0, 0},
               {true, false, 14, 0, 0, 186},
               {false, true, 0, 14, 186, 0},
               {true, true, 0, 0, 186, 186}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bottom) + std::to_string(c.right));
    Widget vp = MakeViewport({{const_cast<char*>(XtNallowHoriz), True},
                              {const_cast<char*>(XtNallowVert), True},
                              {const_cast<char*>(XtNuseBottom), c.bottom},
                              {const_cast<char*>(XtNuseRight), c.right}});
    Widget child = MakeChild(vp, 1000, 800);
    RealizeAndWait();
    ViewportPart& p = Part(vp);
    // Asserted rather than expected, because the checks below dereference both bars.
    ASSERT_NE(p.horiz_bar, nullptr);
    ASSERT_NE(p.vert_bar, nullptr);
    EXPECT_EQ(p.clip->core.width, 186);
    EXPECT_EQ(p.clip->core.height, 186);
    EXPECT_EQ(p.clip->core.x, c.clip_x);
    EXPECT_EQ(p.clip->core.y, c.clip_y);
    EXPECT_EQ(p.vert_bar->core.x, c.vbar_x);
    EXPECT_EQ(p.horiz_bar->core.y, c.hbar_y);
    EXPECT_EQ(p.horiz_bar->core.width, 186);
    EXPECT_EQ(p.vert_bar->core.height, 186);
    // In the widget tree the child's parent is the Viewport, but its window hangs under the clip's
    // window, which is what cuts off the part out of view.
    EXPECT_EQ(ParentWindow(child), XtWindow(p.clip)) << "the child lives in the clip";
    EXPECT_EQ(ServerPosition(child), std::make_pair(0, 0));
    EXPECT_EQ(child->core.width, 1000);
    EXPECT_EQ(child->core.height, 800);
    XWindowAttributes a;
    XGetWindowAttributes(dpy_, XtWindow(p.vert_bar), &a);
    // IsViewable requires the bar and all its ancestors to be mapped, so this also catches a bar
    // that was created but not shown.
    EXPECT_EQ(a.map_state, IsViewable);
    XtDestroyWidget(vp);
    // Unrealizing the shell lets the next round build its widgets under an unrealized parent and
    // realize them together, as the first round did.
    XtUnrealizeWidget(top_);
  }
}

TEST_F(ViewportTest, OnlyTheNeededBarAndTheOtherDimensionFitted) {
  Widget vp = MakeViewport({{const_cast<char*>(XtNallowVert), True}});
  Widget child = MakeChild(vp, 50, 1000);
  RealizeAndWait();
  ViewportPart& p = Part(vp);
  EXPECT_EQ(p.horiz_bar, nullptr);
  ASSERT_NE(p.vert_bar, nullptr);
  EXPECT_EQ(p.clip->core.width, 186) << "the bar's width comes off the clip";
  EXPECT_EQ(p.clip->core.x, 14) << "bar at the left, clip moved right";
  EXPECT_EQ(child->core.width, 186) << "not scrolled horizontally: fitted to the clip";
  EXPECT_EQ(child->core.height, 1000);
}

TEST_F(ViewportTest, SmallChildFillsTheClipAtTheOriginAndDoesNotScroll) {
  Widget vp = MakeViewport(
      {{const_cast<char*>(XtNallowHoriz), True}, {const_cast<char*>(XtNallowVert), True}});
  Widget child = MakeChild(vp, 50, 60);
  RealizeAndWait();
  EXPECT_EQ(Part(vp).horiz_bar, nullptr);
  EXPECT_EQ(Part(vp).vert_bar, nullptr);
  EXPECT_EQ(child->core.width, 200);
  EXPECT_EQ(child->core.height, 200);
  // The child has been stretched from 50x60 to the full 200x200, so the furthest possible offset
  // is 200 - 200 = 0 and the request for 30 collapses to the origin.
  KivViewportSetCoordinates(vp, 30, 30);
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, 0));
}

// Real gestures on the vertical bar: button 2 drags the view, button 1
// scrolls forward by the release point, button 3 back, never past 0.
TEST_F(ViewportTest, ScrollbarGesturesMoveTheChildWindow) {
  Widget vp = MakeViewport(
      {{const_cast<char*>(XtNallowVert), True}, {const_cast<char*>(XtNuseRight), True}});
  Widget child = MakeChild(vp, 100, 1000);
  RealizeAndWait();
  Widget bar = Part(vp).vert_bar;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->core.height, 200);

  // The drag maps (100 - 2) / 196 = 0.5 of the bar to 0.5 * 1000 = 500 pixels of the child.
  MovePointer(bar, 7, 100);  // half of the usable 196 past the 2-pixel frame
  PressButton(2);
  ReleaseButton(2);
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, -500));
  // Held as a reference, so the check of top at the end of the test sees the value left by the
  // later gestures. The shown part is 200 / 1000 = 0.2.
  auto& sb = reinterpret_cast<ScrollbarWidget>(bar)->scrollbar;
  EXPECT_FLOAT_EQ(sb.top, 0.5f);
  EXPECT_FLOAT_EQ(sb.shown, 0.2f);

  // (190 - 2) / 196 is about 0.96, or some 959 pixels, but the last full view starts at 1000 - 200
  // = 800.
  MovePointer(bar, 7, 190);  // drag to the end: clamped to the child's bottom
  PressButton(2);
  ReleaseButton(2);
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, -800));

  // Buttons 1 and 3 move by the pointer's y as it stands, without taking off the frame as the drag
  // does: 800 - 150 = 650, then 650 + 40 = 690.
  Click(bar, 7, 150, 3);  // back by 150
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, -650));
  Click(bar, 7, 40, 1);  // forward by 40
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, -690));
  // Three steps of 199 bring 690 down to 93; the fourth would overshoot to -106 and has to stop at
  // 0.
  Click(bar, 7, 199, 3);
  Click(bar, 7, 199, 3);
  Click(bar, 7, 199, 3);
  Click(bar, 7, 199, 3);
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, 0)) << "never before the top";
  EXPECT_FLOAT_EQ(sb.top, 0.0f);
}

TEST_F(ViewportTest, PositioningFunctionsClampAndReport) {
  Widget child = nullptr;
  Widget vp = MakeForcedViewport(child);
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_.back().changed, KivReportAll);
  reports_.clear();

  KivViewportSetLocation(vp, 1.5f, 0.0f);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-(1000 - 186), 0)) << "the right end";
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].changed, KivReportSliderX | KivReportSliderY);
  EXPECT_EQ(reports_[0].slider_x, 1000 - 186);
  EXPECT_EQ(reports_[0].slider_width, 186);
  EXPECT_EQ(reports_[0].canvas_width, 1000);
  EXPECT_EQ(reports_[0].canvas_height, 1000);

  KivViewportSetLocation(vp, 0.25f, 0.5f);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-250, -500));
  KivViewportSetCoordinates(vp, 5000, 100);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-814, -100));
  // A negative value takes the current offset, whose negation the move
  // brings back to the edge.
  KivViewportSetCoordinates(vp, -1, 300);
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, -300));
  KivViewportSetLocation(vp, 0.5f, -1.0f);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-500, 0));
  EXPECT_EQ(reports_.size(), 5u);
}

// A NaN names no place: that axis stays where it is.
TEST_F(ViewportTest, NaNLocationLeavesItsAxisAlone) {
  Widget child = nullptr;
  Widget vp = MakeForcedViewport(child);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  KivViewportSetLocation(vp, 0.25f, 0.5f);
  KivViewportSetLocation(vp, nan, 0.1f);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-250, -100));
  KivViewportSetLocation(vp, 0.5f, -nan);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-500, -100));
  KivViewportSetLocation(vp, nan, nan);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-500, -100));
}

// A child wider than the 16-bit position range scrolls as far as the range
// reaches and stops there, never wrapping round to a place right of the clip.
TEST_F(ViewportTest, WideChildStopsAtTheEndOfThePositionRange) {
  Widget vp = MakeViewport({{const_cast<char*>(XtNallowHoriz), True}});
  Widget child = MakeChild(vp, 60000, 100);
  RealizeAndWait();
  ScrollbarWidget bar = reinterpret_cast<ScrollbarWidget>(Part(vp).horiz_bar);
  ASSERT_NE(bar, nullptr);
  KivViewportSetCoordinates(vp, 32767, 0);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-32767, 0));
  KivViewportSetLocation(vp, 1.0f, 0.0f);
  EXPECT_EQ(child->core.x, -32768);
  EXPECT_EQ(ServerPosition(child), std::make_pair(-32768, 0));
  EXPECT_FLOAT_EQ(bar->scrollbar.top, 32768.0f / 60000);
  XtCallCallbacks(reinterpret_cast<Widget>(bar), XtNscrollProc, reinterpret_cast<XtPointer>(50));
  EXPECT_EQ(ServerPosition(child), std::make_pair(-32768, 0));
  XtCallCallbacks(reinterpret_cast<Widget>(bar), XtNscrollProc, reinterpret_cast<XtPointer>(-50));
  EXPECT_EQ(ServerPosition(child), std::make_pair(-32718, 0));
}

TEST_F(ViewportTest, ResizeRelaysOutAndDestroysBarsNoLongerNeeded) {
  Widget vp = MakeViewport(
      {{const_cast<char*>(XtNallowHoriz), True}, {const_cast<char*>(XtNallowVert), True}});
  Widget child = MakeChild(vp, 300, 300);
  RealizeAndWait();
  ASSERT_NE(Part(vp).vert_bar, nullptr);
  // Within the limit of 300 - 186 = 114, so the child really is scrolled before the resize;
  // otherwise finding it at the origin afterwards would prove nothing.
  KivViewportSetCoordinates(vp, 100, 100);
  reports_.clear();
  XtResizeWidget(top_, 400, 400, 0);
  XtResizeWidget(vp, 400, 400, 0);
  ProcessPending();
  EXPECT_EQ(Part(vp).vert_bar, nullptr);
  EXPECT_EQ(Part(vp).horiz_bar, nullptr);
  EXPECT_EQ(Part(vp).clip->core.width, 400);
  EXPECT_EQ(child->core.width, 400);
  EXPECT_EQ(ServerPosition(child), std::make_pair(0, 0));
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_.back().changed, KivReportAll);

  XtVaSetValues(vp, XtNforceBars, True, nullptr);  // a full relayout with both bars
  // Read straight after the resource change with no events processed, so the relayout has to
  // happen within XtVaSetValues itself.
  EXPECT_NE(Part(vp).vert_bar, nullptr);
  EXPECT_NE(Part(vp).horiz_bar, nullptr);
  EXPECT_EQ(Part(vp).clip->core.width, 386);
}

TEST_F(ViewportTest, ChildGeometryRequests) {
  Widget vp = MakeViewport({{const_cast<char*>(XtNallowHoriz), True}});
  Widget child = MakeChild(vp, 100, 100);
  RealizeAndWait();
  EXPECT_EQ(Part(vp).horiz_bar, nullptr);

  // The same request is reused throughout. Only fields named in request_mode count, so the
  // leftover border width and x do not affect later requests, while the height of 900 is
  // deliberately picked up again by the combined one.
  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWBorderWidth;
  request.border_width = 3;
  EXPECT_EQ(XtMakeGeometryRequest(child, &request, &reply), XtGeometryNo);
  request.request_mode = CWX;
  request.x = 5;
  EXPECT_EQ(XtMakeGeometryRequest(child, &request, &reply), XtGeometryNo);

  // Wider than the Viewport with horizontal scrolling: granted, and a bar.
  request.request_mode = CWWidth;
  request.width = 600;
  EXPECT_EQ(XtMakeGeometryRequest(child, &request, &reply), XtGeometryYes);
  ProcessPending();
  EXPECT_EQ(child->core.width, 600);
  ASSERT_NE(Part(vp).horiz_bar, nullptr);
  EXPECT_EQ(Part(vp).clip->core.height, 186);

  // Taller without vertical scrolling: offered the Viewport's height; wider
  // and taller at once: the height left beside the horizontal bar.
  request.request_mode = CWHeight;
  request.height = 900;
  EXPECT_EQ(XtMakeGeometryRequest(child, &request, &reply), XtGeometryAlmost);
  // The full 200 is offered although the clip is only 186 high at this point. The combined request
  // below, with a width of 700 that needs the bar, is offered 200 - 14 = 186.
  EXPECT_EQ(reply.height, 200);
  request.request_mode = CWWidth | CWHeight;
  request.width = 700;
  EXPECT_EQ(XtMakeGeometryRequest(child, &request, &reply), XtGeometryAlmost);
  EXPECT_EQ(reply.width, 700);
  EXPECT_EQ(reply.height, 186);
  EXPECT_EQ(child->core.width, 600) << "an Almost changes nothing";

  // A query changes nothing either.
  request.request_mode = CWHeight | XtCWQueryOnly;
  request.height = 50;
  XtMakeGeometryRequest(child, &request, &reply);
  // 186 is the height the child was fitted to when the horizontal bar appeared. The query's answer
  // is not checked here, only that it had no effect.
  EXPECT_EQ(child->core.height, 186);
}

TEST_F(ViewportTest, NoChildAndASecondChild) {
  Widget vp = MakeViewport({{const_cast<char*>(XtNallowVert), True}});
  // Called before there is a child or a window; both calls must simply return.
  KivViewportSetLocation(vp, 0.5f, 0.5f);  // nothing to move
  KivViewportSetCoordinates(vp, 10, 10);
  RealizeAndWait();
  EXPECT_EQ(Part(vp).vert_bar, nullptr);
  Widget first = MakeChild(vp, 100, 900, "first");
  Widget second = MakeChild(vp, 100, 900, "second");
  ProcessPending();
  EXPECT_EQ(Part(vp).child, first);
  EXPECT_EQ(ParentWindow(first), XtWindow(Part(vp).clip)) << "realized inside the clip";
  ASSERT_NE(Part(vp).vert_bar, nullptr);
  KivViewportSetLocation(vp, 0.5f, 0.5f);
  // 0.5 * 900 = 450, below the limit of 900 - 200 = 700, so no clamping is involved.
  EXPECT_EQ(ServerPosition(first).second, -450);
  EXPECT_EQ(second->core.y, 0) << "further children are left alone";
  XtUnmanageChild(first);
  // The second child takes over within the unmanage call, since no events are processed in
  // between.
  EXPECT_EQ(Part(vp).child, second);
}

TEST_F(ViewportTest, UnsizedViewportTakesTheChildsSize) {
  // Created directly because the helper would set a width and height, and this test needs both
  // left unset.
  Widget vp =
      XtVaCreateManagedWidget("viewport", viewportWidgetClass, top_, XtNallowVert, True, nullptr);
  Widget child = MakeChild(vp, 240, 160);
  RealizeAndWait();
  EXPECT_EQ(vp->core.width, 240);
  EXPECT_EQ(vp->core.height, 160);
  EXPECT_EQ(Part(vp).vert_bar, nullptr);
  EXPECT_EQ(Part(vp).clip->core.width, 240);
  EXPECT_EQ(ParentWindow(child), XtWindow(Part(vp).clip));
}

TEST_F(ViewportTest, RegistryRowsOfTheScrollingClasses) {
  const std::pair<const char*, WidgetClass*> rows[] = {{"panner", &pannerWidgetClass},
                                                       {"porthole", &portholeWidgetClass},
                                                       {"scrollbar", &scrollbarWidgetClass},
                                                       {"viewport", &viewportWidgetClass}};
  for (auto [label, class_pointer] : rows) kivtest::ExpectRegistryRow(label, class_pointer);
}

// Queries change nothing: not the request, not the child, not the bars (a
// temporary bar measures the room for one and goes again).
TEST_F(ViewportTest, QueriesOfTheChildChangeNothing) {
  // A width or height of 0 marks a dimension the mode does not ask for. The 150x150 child is
  // stretched to 200x200 by the layout, which is why the later check expects 200.
  struct Case {
    bool horiz, vert;
    XtGeometryMask mode;
    int width, height;
    XtGeometryResult expected;
  } cases[] = {
      {true, true, CWWidth | CWHeight, 900, 900, XtGeometryYes},  // larger: the bars take it
      {true, false, CWWidth, 900, 0, XtGeometryYes},
      {false, true, CWHeight, 0, 900, XtGeometryYes},
      {true, false, CWHeight, 0, 300, XtGeometryNo},  // the parent is asked: a shell says no
  };
  for (const Case& c : cases) {
    Widget vp = MakeViewport(
        {{const_cast<char*>(XtNallowHoriz), c.horiz}, {const_cast<char*>(XtNallowVert), c.vert}});
    Widget child = MakeChild(vp, 150, 150);
    RealizeAndWait();
    XtWidgetGeometry request{}, reply{};
    request.request_mode = c.mode | XtCWQueryOnly;
    request.width = static_cast<Dimension>(c.width);
    request.height = static_cast<Dimension>(c.height);
    // A copy to compare with, as the request is passed by pointer and could be altered while an
    // answer is worked out.
    const XtWidgetGeometry before = request;
    EXPECT_EQ(XtMakeGeometryRequest(child, &request, &reply), c.expected) << c.width << c.height;
    EXPECT_EQ(request.width, before.width);
    EXPECT_EQ(request.height, before.height);
    EXPECT_EQ(child->core.width, 200);
    EXPECT_EQ(Part(vp).horiz_bar, nullptr);
    EXPECT_EQ(Part(vp).vert_bar, nullptr);
    XtDestroyWidget(vp);
    XtUnrealizeWidget(top_);
  }
  // Both dimensions with one bar allowed: the room for a bar is measured on
  // a temporary one; the Viewport's own bar stays.
  Widget vp = MakeViewport({{const_cast<char*>(XtNallowVert), True}});
  Widget child = MakeChild(vp, 150, 900);
  RealizeAndWait();
  Widget bar = Part(vp).vert_bar;
  ASSERT_NE(bar, nullptr);
  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWWidth | CWHeight | XtCWQueryOnly;
  request.width = 300;
  request.height = 1200;
  XtMakeGeometryRequest(child, &request, &reply);
  EXPECT_EQ(request.width, 300);
  EXPECT_EQ(Part(vp).vert_bar, bar);
  // The pointer alone could still match a bar already marked for destruction, so the flag is
  // checked as well.
  EXPECT_FALSE(bar->core.being_destroyed);
}

}  // namespace
