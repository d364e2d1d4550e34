// SPDX-License-Identifier: MIT
// Porthole: the child kept covering the window, its own geometry requests
// answered with the nearest acceptable geometry, the exact reports, resize
// and the size taken from the child before realization.
#include "KivTest.h"

#include <X11/Composite.h>
#include <kiv/PortholeP.h>

#include <vector>

namespace {

// Puts a plain child in a Porthole and checks where it ends up, how its geometry requests are
// answered and which reports follow. On each axis the child must be at least as large as the
// window, with its position between window size - child size and 0. A report describes the window
// as seen from the child, so slider_x is the child's x negated and the canvas is the child's size.
// Realization already gives a report, so tests that count later ones clear reports_ first.
class PortholeTest : public kivtest::XTest {
 protected:
  Widget MakePorthole(Widget parent, int width, int height) {
    Widget w = XtVaCreateManagedWidget("porthole", portholeWidgetClass, parent, XtNwidth, width,
                                       XtNheight, height, nullptr);
    XtAddCallback(
        w, XtNreportCallback,
        [](Widget, XtPointer self, XtPointer data) {
          static_cast<PortholeTest*>(self)->reports_.push_back(*static_cast<KivPannerReport*>(data));
        },
        this);
    return w;
  }
  Widget MakeChild(Widget porthole, int width, int height) {
    return XtVaCreateManagedWidget("picture", widgetClass, porthole, XtNwidth, width, XtNheight,
                                   height, nullptr);
  }
  XtGeometryResult Ask(Widget child, XtGeometryMask mode, int x, int y, XtWidgetGeometry& reply) {
    XtWidgetGeometry request{};
    // The mode alone decides which fields count, so the border of 2 matters just with
    // CWBorderWidth. Width and height stay 0 and must not be asked for through this helper.
    request.request_mode = mode;
    request.x = static_cast<Position>(x);
    request.y = static_cast<Position>(y);
    request.border_width = 2;
    return XtMakeGeometryRequest(child, &request, &reply);
  }
  std::vector<KivPannerReport> reports_;
};

TEST_F(PortholeTest, ChildGrownToCoverAndReported) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                          XtNheight, 300, nullptr);
  Widget w = MakePorthole(holder, 200, 150);
  Widget child = MakeChild(w, 100, 400);
  RealizeAndWait();
  EXPECT_EQ(child->core.width, 200) << "a narrower child is grown";
  EXPECT_EQ(child->core.height, 400);
  ASSERT_EQ(reports_.size(), 1u);
  const KivPannerReport& r = reports_[0];
  EXPECT_EQ(r.changed, KivReportAll);
  EXPECT_EQ(r.slider_x, 0);
  EXPECT_EQ(r.slider_width, 200);
  EXPECT_EQ(r.slider_height, 150);
  EXPECT_EQ(r.canvas_width, 200);
  EXPECT_EQ(r.canvas_height, 400);
}

TEST_F(PortholeTest, MovesOfTheChildAreClampedOrGranted) {
  Widget w = MakePorthole(top_, 200, 150);
  Widget child = MakeChild(w, 500, 400);
  RealizeAndWait();
  reports_.clear();
  XtWidgetGeometry reply{};
  // With a 200 x 150 window and a 500 x 400 child, x may run from -300 to 0 and y from -250 to 0.
  // Almost puts the nearest limit in the reply and leaves the child where it is.
  EXPECT_EQ(Ask(child, CWX, 10, 0, reply), XtGeometryAlmost);
  EXPECT_EQ(reply.x, 0);
  EXPECT_EQ(Ask(child, CWY, 0, -1000, reply), XtGeometryAlmost);
  EXPECT_EQ(reply.y, 150 - 400) << "the lower limit";
  EXPECT_EQ(Ask(child, CWBorderWidth, 0, 0, reply), XtGeometryAlmost);
  EXPECT_EQ(reply.border_width, 0);
  EXPECT_EQ(Ask(child, CWX | XtCWQueryOnly, -30, 0, reply), XtGeometryYes);
  EXPECT_EQ(child->core.x, 0) << "a query changes nothing";
  EXPECT_TRUE(reports_.empty());

  // Both positions go in one XtVaSetValues call, and so give one report with both bits.
  XtVaSetValues(child, XtNx, -120, XtNy, -50, nullptr);
  EXPECT_EQ(child->core.x, -120);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].changed, KivReportSliderX | KivReportSliderY);
  EXPECT_EQ(reports_[0].slider_x, 120);
  EXPECT_EQ(reports_[0].slider_y, 50);
  XSync(dpy_, False);
  XWindowAttributes a;
  XGetWindowAttributes(dpy_, XtWindow(child), &a);
  EXPECT_EQ(a.x, -120) << "the window moved";
  EXPECT_EQ(a.y, -50);

  // Another child is refused.
  Widget other = XtVaCreateManagedWidget("other", widgetClass, w, XtNwidth, 10, XtNheight, 10, nullptr);
  EXPECT_EQ(Ask(other, CWX, -1, 0, reply), XtGeometryNo);
}

TEST_F(PortholeTest, ResizeKeepsTheWindowCovered) {
  Widget w = MakePorthole(top_, 200, 150);
  Widget child = MakeChild(w, 500, 400);
  RealizeAndWait();
  XtVaSetValues(child, XtNx, -300, XtNy, -250, nullptr);
  reports_.clear();
  // The limits become 400 - 500 = -100 and 300 - 400 = -100. Left at (-300, -250), the child would
  // no longer reach the right and bottom edges.
  XtResizeWidget(w, 400, 300, 0);
  EXPECT_EQ(child->core.x, -100);
  EXPECT_EQ(child->core.y, -100);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].changed, KivReportCanvasWidth | KivReportCanvasHeight);
  XtResizeWidget(w, 600, 300, 0);  // wider than the child: grown, at 0
  EXPECT_EQ(child->core.x, 0);
  EXPECT_EQ(child->core.width, 600);
}

TEST_F(PortholeTest, ZeroSizeTakesTheChildsAndQueryGeometry) {
  // X refuses windows of size 0, so the child's size must be taken over before realization creates
  // them.
  Widget w = MakePorthole(top_, 0, 0);
  Widget child = MakeChild(w, 320, 240);
  RealizeAndWait();  // change_managed runs before the windows are made
  EXPECT_EQ(w->core.width, 320);
  EXPECT_EQ(w->core.height, 240);
  XtWidgetGeometry request{}, reply{};
  EXPECT_EQ(XtQueryGeometry(w, &request, &reply), XtGeometryNo) << "already the child's size";
  // XtResizeWidget does not ask the parent, so the Porthole stays 320 wide while its preferred
  // width becomes 500.
  XtResizeWidget(child, 500, 240, 0);
  EXPECT_EQ(XtQueryGeometry(w, &request, &reply), XtGeometryAlmost);
  EXPECT_EQ(reply.width, 500);
  request.request_mode = CWWidth | CWHeight;
  request.width = 500;
  request.height = 240;
  EXPECT_EQ(XtQueryGeometry(w, &request, &reply), XtGeometryYes);

  // The request still asks for 500 x 240, but without a child there is no size to prefer.
  Widget empty = XtVaCreateWidget("empty", portholeWidgetClass, top_, nullptr);
  EXPECT_EQ(XtQueryGeometry(empty, &request, &reply), XtGeometryNo);
}

}  // namespace
