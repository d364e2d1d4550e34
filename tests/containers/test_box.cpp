// SPDX-License-Identifier: MIT
// Box: row packing, size negotiation with the parent, child requests, and
// the re-layout when the shell is resized from outside.
#include "ContainerFixtures.h"

#include <kiv/BoxP.h>
#include <kiv/Simple.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

using containers::AskSize;
using containers::CoreGeometry;
using containers::g_script;
using containers::Geometry;
using containers::WindowGeometry;

namespace {

struct Child {
  Dimension width, height, border = 0;
  bool managed = true;
};

struct Spacing {
  Dimension h = 4, v = 4;
};

class BoxTest : public kivtest::XTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    // Shells follow their child's requests, as applications set them up.
    return {"*allowShellResize: true", "*hbox.orientation: horizontal",
            // Stored as 65531 after the Intrinsics' conversion warning.
            "*minus.hSpace: -5"};
  }

  Widget NewShell() {
    return XtVaAppCreateShell("shell", "Shell", applicationShellWidgetClass, dpy_, nullptr);
  }

  // A Box of Simple children; the box is managed and its width set when
  // width is not 0 (so that its first layout is measured at that width).
  Widget MakeBox(Widget parent, XtOrientation orientation, Dimension width,
                 const std::vector<Child>& children, Spacing spacing = {}) {
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XtNorientation, orientation), ++n;
    XtSetArg(args[n], XtNhSpace, spacing.h), ++n;
    XtSetArg(args[n], XtNvSpace, spacing.v), ++n;
    XtSetArg(args[n], XtNborderWidth, 0), ++n;
    if (width) XtSetArg(args[n], XtNwidth, width), ++n;
    Widget box = XtCreateManagedWidget("box", boxWidgetClass, parent, args, n);
    for (const Child& c : children) {
      Widget w = XtVaCreateWidget("child", simpleWidgetClass, box, XtNwidth, c.width, XtNheight,
                                  c.height, XtNborderWidth, c.border, nullptr);
      if (c.managed) XtManageChild(w);
    }
    return box;
  }

  Widget ChildAt(Widget box, Cardinal i) {
    return reinterpret_cast<BoxWidget>(box)->composite.children[i];
  }

  Widget AddGrower(Widget box, Dimension height = 20) {
    return XtVaCreateManagedWidget("grower", containers::growerWidgetClass, box, XtNwidth, 40,
                                   XtNheight, height, XtNborderWidth, 0, nullptr);
  }

  // A Box 136 wide holding two 40x20 children and a Grower in one row,
  // realized in the app shell.
  Widget RowWithGrower(Widget* grower) {
    Widget box = MakeBox(top_, XtorientVertical, 136, {{40, 20}, {40, 20}});
    *grower = AddGrower(box);
    RealizeAndWait();
    return box;
  }

  // The same row inside a parent whose answers are scripted, realized in a
  // shell of its own; the script is empty when it returns.
  Widget ScriptedRow(Widget* grower, Dimension grower_height = 20) {
    Widget shell = NewShell();
    Widget box =
        MakeBox(containers::MakeScriptedParent(shell), XtorientVertical, 136, {{40, 20}, {40, 20}});
    *grower = AddGrower(box, grower_height);
    RealizeAndWait(shell);
    g_script = {};
    return box;
  }
};

TEST_F(BoxTest, EmptyBoxMeasuresToItsSpacing) {
  struct Case {
    Spacing spacing;
    Dimension width, height;
  } cases[] = {{{4, 4}, 4, 4}, {{0, 0}, 1, 1}, {{7, 2}, 7, 2}};
  for (const Case& c : cases) {
    Widget box = MakeBox(top_, XtorientVertical, 0, {}, c.spacing);
    EXPECT_EQ(box->core.width, c.width);
    EXPECT_EQ(box->core.height, c.height);
    XtWidgetGeometry request{}, reply{};
    request.request_mode = CWWidth | CWHeight;
    EXPECT_EQ(XtQueryGeometry(box, &request, &reply), XtGeometryAlmost);
    EXPECT_EQ(reply.width, c.width);
    EXPECT_EQ(reply.height, c.height);
    XtDestroyWidget(box);
  }
}

TEST_F(BoxTest, PacksChildrenInRowsAtTheOfferedWidth) {
  struct Case {
    const char* name;
    XtOrientation orientation;
    Dimension width;
    Spacing spacing;
    std::vector<Child> children;
    std::vector<Geometry> expected;  // of the managed children, in order
    Dimension box_width, box_height;
  } cases[] = {
      {"rows break when full",
       XtorientVertical,
       100,
       {},
       {{40, 20}, {40, 20}, {40, 20}},
       {{4, 4, 40, 20}, {48, 4, 40, 20}, {4, 28, 40, 20}},
       92,
       52},
      {"horizontal keeps one row",
       XtorientHorizontal,
       100,
       {},
       {{40, 20}, {40, 20}, {40, 20}},
       {{4, 4, 40, 20}, {48, 4, 40, 20}, {92, 4, 40, 20}},
       136,
       28},
      {"borders count",
       XtorientVertical,
       100,
       {},
       {{40, 20, 3}, {40, 20, 3}},
       {{4, 4, 40, 20}, {4, 34, 40, 20}},
       54,
       64},
      {"over-wide child sits alone",
       XtorientVertical,
       30,
       {},
       {{60, 10}, {10, 10}},
       {{4, 4, 60, 10}, {4, 18, 10, 10}},
       68,
       32},
      {"unmanaged child sets the least width",
       XtorientVertical,
       0,
       {},
       {{10, 10}, {80, 10, 0, false}},
       {{4, 4, 10, 10}},
       84,
       18},
      {"no spacing",
       XtorientVertical,
       50,
       {0, 0},
       {{25, 10}, {25, 10}, {25, 10}},
       {{0, 0, 25, 10}, {25, 0, 25, 10}, {0, 10, 25, 10}},
       50,
       20},
      {"rows as high as their tallest child",
       XtorientVertical,
       100,
       {2, 6},
       {{30, 10}, {30, 25}, {30, 5}, {30, 5}},
       {{2, 6, 30, 10}, {34, 6, 30, 25}, {66, 6, 30, 5}, {2, 37, 30, 5}},
       98,
       48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget shell = NewShell();
    Widget box = MakeBox(shell, c.orientation, c.width, c.children, c.spacing);
    RealizeAndWait(shell);
    EXPECT_EQ(box->core.width, c.box_width);
    EXPECT_EQ(box->core.height, c.box_height);
    EXPECT_EQ(WindowGeometry(box), CoreGeometry(box));
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy_, XtWindow(box), &attributes);
    EXPECT_EQ(attributes.bit_gravity, NorthWestGravity);
    std::vector<Geometry> got;
    for (Cardinal i = 0; i < reinterpret_cast<BoxWidget>(box)->composite.num_children; ++i) {
      Widget child = ChildAt(box, i);
      if (!XtIsManaged(child)) continue;
      got.push_back(CoreGeometry(child));
      EXPECT_EQ(WindowGeometry(child), CoreGeometry(child));
    }
    EXPECT_EQ(got, c.expected);
    XtDestroyWidget(shell);
  }
}

TEST_F(BoxTest, OrientationFromAResourceFile) {
  Widget box = XtVaCreateManagedWidget("hbox", boxWidgetClass, top_, XtNwidth, 50, nullptr);
  EXPECT_EQ(reinterpret_cast<BoxWidget>(box)->box.orientation, XtorientHorizontal);
  for (int i = 0; i < 2; ++i)
    XtVaCreateManagedWidget("c", simpleWidgetClass, box, XtNwidth, 40, XtNheight, 20,
                            XtNborderWidth, 0, nullptr);
  RealizeAndWait();
  EXPECT_EQ(CoreGeometry(ChildAt(box, 1)), (Geometry{48, 4, 40, 20}));
}

// The shell is resized the way a window manager does it; the Box lays its
// children out again in the new size.
TEST_F(BoxTest, RelaysOutWhenTheShellIsResizedFromOutside) {
  const std::vector<Child> four = {{40, 20}, {40, 20}, {40, 20}, {40, 20}};
  struct Case {
    const char* name;
    XtOrientation orientation;
    std::vector<Child> children;
    unsigned width, height;
    std::vector<Geometry> expected;
  } cases[] = {
      {"vertical wraps",
       XtorientVertical,
       four,
       100,
       200,
       {{4, 4, 40, 20}, {48, 4, 40, 20}, {4, 28, 40, 20}, {48, 28, 40, 20}}},
      {"horizontal re-flows into the offered height",
       XtorientHorizontal,
       four,
       100,
       200,
       {{4, 4, 40, 20}, {48, 4, 40, 20}, {4, 28, 40, 20}, {48, 28, 40, 20}}},
      {"horizontal stays one row when two rows are too high",
       XtorientHorizontal,
       four,
       100,
       40,
       {{4, 4, 40, 20}, {48, 4, 40, 20}, {92, 4, 40, 20}, {136, 4, 40, 20}}},
      {"horizontal narrower than any row",
       XtorientHorizontal,
       {{50, 20}, {50, 20}},
       20,
       400,
       {{4, 4, 50, 20}, {4, 28, 50, 20}}},
      // The bordered child alone is 74 wide: the rows below it are packed
      // at that width, not at the 64 of the widest child's core width.
      {"vertical narrower than a bordered child",
       XtorientVertical,
       {{60, 10, 3}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}},
       30,
       200,
       {{4, 4, 60, 10},
        {4, 24, 10, 10},
        {18, 24, 10, 10},
        {32, 24, 10, 10},
        {46, 24, 10, 10},
        {60, 24, 10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget shell = NewShell();
    Widget box = MakeBox(shell, c.orientation, 0, c.children);
    RealizeAndWait(shell);
    containers::ResizeFromOutside(shell, c.width, c.height);
    EXPECT_TRUE(
        WaitFor([&] { return box->core.width == c.width && box->core.height == c.height; }));
    ProcessPending();
    std::vector<Geometry> got;
    for (Cardinal i = 0; i < c.children.size(); ++i) {
      got.push_back(CoreGeometry(ChildAt(box, i)));
      EXPECT_EQ(WindowGeometry(ChildAt(box, i)), got.back());
    }
    EXPECT_EQ(got, c.expected);
    XtDestroyWidget(shell);
  }
}

TEST_F(BoxTest, QueryGeometryAnswersThePreferredSize) {
  // Six 40x20 children: one column is 48x148, two per row 92x76, three 136x52.
  std::vector<Child> six(6, Child{40, 20});
  Widget box = MakeBox(top_, XtorientVertical, 0, six);
  struct Case {
    const char* name;
    XtGeometryMask mode;
    Dimension width, height;
    XtGeometryResult result;
    Dimension reply_width, reply_height;
  } cases[] = {
      {"width only", CWWidth, 100, 0, XtGeometryAlmost, 92, 76},
      {"exactly the preferred size", CWWidth | CWHeight, 92, 76, XtGeometryYes, 92, 76},
      {"too low for that width", CWWidth | CWHeight, 92, 70, XtGeometryAlmost, 92, 76},
      {"height only: narrowest fitting width", CWHeight, 0, 53, XtGeometryAlmost, 136, 52},
      {"height only: one column fits", CWHeight, 0, 200, XtGeometryAlmost, 48, 148},
      {"height only: nothing fits, one row", CWHeight, 0, 10, XtGeometryAlmost, 268, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XtWidgetGeometry request{}, reply{};
    request.request_mode = c.mode;
    request.width = c.width;
    request.height = c.height;
    EXPECT_EQ(XtQueryGeometry(box, &request, &reply), c.result);
    EXPECT_EQ(reply.request_mode, static_cast<XtGeometryMask>(CWWidth | CWHeight));
    EXPECT_EQ(reply.width, c.reply_width);
    EXPECT_EQ(reply.height, c.reply_height);
  }

  // A request about neither width nor height is agreed to without a reply.
  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWX | CWBorderWidth;
  EXPECT_EQ(XtQueryGeometry(box, &request, &reply), XtGeometryYes);
}

TEST_F(BoxTest, RepeatedQueryIsAnsweredFromTheLastResult) {
  Widget box = MakeBox(top_, XtorientVertical, 0, std::vector<Child>(6, Child{40, 20}));
  auto query = [&](Dimension width) {
    XtWidgetGeometry request{}, reply{};
    request.request_mode = CWWidth;
    request.width = width;
    XtQueryGeometry(box, &request, &reply);
    return std::pair{reply.width, reply.height};
  };
  EXPECT_EQ(query(100), (std::pair<Dimension, Dimension>{92, 76}));
  // Narrow the children behind the Box's back: the same query is not
  // computed again, a different one is.
  for (Cardinal i = 0; i < 6; ++i) ChildAt(box, i)->core.width = 10;
  EXPECT_EQ(query(100), (std::pair<Dimension, Dimension>{92, 76}));
  EXPECT_EQ(query(101), (std::pair<Dimension, Dimension>{88, 28}));
}

TEST_F(BoxTest, ChildGrowsAndTheBoxGrowsWithIt) {
  Widget grower;
  Widget box = RowWithGrower(&grower);
  ASSERT_EQ(CoreGeometry(box), (Geometry{0, 0, 136, 28}));

  EXPECT_EQ(AskSize(grower, 40, 40), XtGeometryYes);
  EXPECT_EQ(CoreGeometry(grower), (Geometry{92, 4, 40, 40}));
  EXPECT_EQ(box->core.height, 48);
  ProcessPending();
  EXPECT_EQ(WindowGeometry(grower), CoreGeometry(grower));
  EXPECT_EQ(WindowGeometry(box).height, 48);
  EXPECT_EQ(top_->core.height, 48);

  // Shrinking back shrinks the Box and the shell again.
  EXPECT_EQ(AskSize(grower, 40, 20), XtGeometryYes);
  EXPECT_EQ(box->core.height, 28);
}

TEST_F(BoxTest, RefusesMovesAndGrantsRestacking) {
  Widget grower;
  RowWithGrower(&grower);
  XtWidgetGeometry request{}, reply{};

  request.request_mode = CWX | CWWidth;
  request.x = 10;
  request.width = 30;
  EXPECT_EQ(XtMakeGeometryRequest(grower, &request, &reply), XtGeometryNo);
  EXPECT_EQ(CoreGeometry(grower), (Geometry{92, 4, 40, 20}));

  request.x = grower->core.x;  // naming the current x is no move
  EXPECT_EQ(XtMakeGeometryRequest(grower, &request, &reply), XtGeometryYes);
  EXPECT_EQ(grower->core.width, 30);

  request.request_mode = CWStackMode;
  request.stack_mode = Below;
  EXPECT_EQ(XtMakeGeometryRequest(grower, &request, &reply), XtGeometryYes);
  EXPECT_EQ(CoreGeometry(grower), (Geometry{92, 4, 30, 20}));
}

// A query-only request is answered from a measure of the rows and, when they
// need more room, a query-only request to the parent: nothing changes.
TEST_F(BoxTest, QueryOnlyRequestChangesNothing) {
  Widget grower;
  Widget box = ScriptedRow(&grower);
  struct Case {
    const char* name;
    Dimension width, height;
    std::vector<containers::Answer> answers;
    XtGeometryResult result;
    size_t parent_requests;
  } cases[] = {
      {"fits the Box as it is", 40, 10, {}, XtGeometryYes, 0},
      {"the parent would grow the Box", 40, 40, {}, XtGeometryYes, 1},
      {"the parent would not", 40, 40, {{XtGeometryNo}}, XtGeometryNo, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_script = {};
    g_script.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(AskSize(grower, c.width, c.height, XtCWQueryOnly), c.result);
    ASSERT_EQ(g_script.requests.size(), c.parent_requests);
    if (c.parent_requests) {
      EXPECT_TRUE(g_script.requests[0].request_mode & XtCWQueryOnly);
      EXPECT_EQ(g_script.requests[0].height, 48);
    }
    EXPECT_EQ(CoreGeometry(grower), (Geometry{92, 4, 40, 20}));
    EXPECT_EQ(CoreGeometry(box), (Geometry{0, 0, 136, 28}));
  }
}

// The Box inside a parent whose answers are scripted: the negotiation of
// "trying a new layout" for each kind of answer.
TEST_F(BoxTest, NegotiatesWithItsParent) {
  using containers::Answer;
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    XtGeometryResult result;                    // of the child's 40x40 request
    std::vector<std::pair<int, int>> requests;  // sizes the Box asked for
    Geometry box, grower;
  } cases[] = {
      {"granted", {}, XtGeometryYes, {{136, 48}}, {0, 0, 136, 48}, {92, 4, 40, 40}},
      {"refused", {{XtGeometryNo}}, XtGeometryNo, {{136, 48}}, {0, 0, 136, 28}, {92, 4, 40, 20}},
      {"compromise that holds the children is taken",
       {{XtGeometryAlmost, 140, 60}},
       XtGeometryYes,
       {{136, 48}, {140, 60}},
       {0, 0, 140, 60},
       {92, 4, 40, 40}},
      {"narrower compromise: the rows are measured at its width",
       {{XtGeometryAlmost, 100, 28}},
       XtGeometryYes,
       {{136, 48}, {100, 72}},
       {0, 0, 100, 72},
       {4, 28, 40, 40}},
      {"only the height short: the compromise width is kept",
       {{XtGeometryAlmost, 136, 30}},
       XtGeometryYes,
       {{136, 48}, {136, 30}},
       {0, 0, 136, 30},
       {92, 4, 40, 40}},
      {"a parent that never settles is given up on",
       std::vector<Answer>(10, Answer{XtGeometryAlmost, 100, 28}),
       XtGeometryNo,
       {{136, 48},
        {100, 72},
        {100, 72},
        {100, 72},
        {100, 72},
        {100, 72},
        {100, 72},
        {100, 72},
        {100, 72},
        {100, 72}},
       {0, 0, 136, 28},
       {92, 4, 40, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget grower;
    Widget box = ScriptedRow(&grower);
    ASSERT_EQ(CoreGeometry(box), (Geometry{0, 0, 136, 28}));
    g_script.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(AskSize(grower, 40, 40), c.result);
    std::vector<std::pair<int, int>> requests;
    for (const XtWidgetGeometry& r : g_script.requests) requests.emplace_back(r.width, r.height);
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(CoreGeometry(box), c.box);
    EXPECT_EQ(CoreGeometry(grower), c.grower);
    XtDestroyWidget(XtParent(XtParent(box)));
  }
}

// The Box asks to shrink to 136x28; refused, it measures its rows at the size
// it has, where they fit.
TEST_F(BoxTest, ShrinkingChildIsGrantedWhenTheParentRefusesToShrink) {
  using containers::Answer;
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::vector<std::pair<int, int>> requests;
  } cases[] = {
      {"refused at once", {{XtGeometryNo}}, {{136, 28}}},
      // The narrower compromise needs 92x42, more than the Box has; the
      // refusal that follows is judged by the rows at 136x38 again.
      {"refused after a narrower compromise",
       {{XtGeometryAlmost, 100, 28}, {XtGeometryNo}},
       {{136, 28}, {100, 42}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget grower;
    Widget box = ScriptedRow(&grower, 30);
    ASSERT_EQ(CoreGeometry(box), (Geometry{0, 0, 136, 38}));
    g_script.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(AskSize(grower, 40, 10), XtGeometryYes);
    std::vector<std::pair<int, int>> requests;
    for (const XtWidgetGeometry& r : g_script.requests) requests.emplace_back(r.width, r.height);
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(CoreGeometry(grower), (Geometry{92, 4, 40, 10}));
    EXPECT_EQ(CoreGeometry(box), (Geometry{0, 0, 136, 38}));
    XtDestroyWidget(XtParent(XtParent(box)));
  }
}

TEST_F(BoxTest, ManagingAndUnmanagingResizesTheBox) {
  Widget box = MakeBox(top_, XtorientVertical, 136, {{40, 20}, {40, 20}, {40, 20}});
  RealizeAndWait();
  ASSERT_EQ(CoreGeometry(box), (Geometry{0, 0, 136, 28}));
  Widget first = ChildAt(box, 0), second = ChildAt(box, 1), third = ChildAt(box, 2);

  int unmaps[3] = {};
  XtEventHandler count_unmaps = [](Widget, XtPointer counter, XEvent* e, Boolean*) {
    if (e->type == UnmapNotify) ++*static_cast<int*>(counter);
  };
  for (int i = 0; i < 3; ++i)
    XtAddEventHandler(ChildAt(box, i), StructureNotifyMask, False, count_unmaps, &unmaps[i]);

  // The last child goes: nobody moves, nobody is unmapped.
  XtUnmanageChild(third);
  ProcessPending();
  EXPECT_EQ(CoreGeometry(box), (Geometry{0, 0, 92, 28}));
  EXPECT_EQ(unmaps[0], 0);
  EXPECT_EQ(unmaps[1], 0);

  // The first goes: the second moves left, unmapped during the move and
  // mapped again afterwards.
  XtUnmanageChild(first);
  ProcessPending();
  EXPECT_EQ(CoreGeometry(box), (Geometry{0, 0, 48, 28}));
  EXPECT_EQ(CoreGeometry(second), (Geometry{4, 4, 40, 20}));
  EXPECT_EQ(unmaps[1], 1);
  XWindowAttributes attributes;
  XGetWindowAttributes(dpy_, XtWindow(second), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(WindowGeometry(second), CoreGeometry(second));

  // Managed again at the narrow width, the children stack in a column.
  XtManageChild(first);
  XtManageChild(third);
  ProcessPending();
  EXPECT_EQ(CoreGeometry(box), (Geometry{0, 0, 48, 76}));
  EXPECT_EQ(CoreGeometry(third), (Geometry{4, 52, 40, 20}));
  XGetWindowAttributes(dpy_, XtWindow(third), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
}

// When many children move at once the Box is hidden during the moves (one
// unmap instead of one per child); afterwards all are where they belong and
// viewable again.
TEST_F(BoxTest, ManyMovingChildrenEndViewableInPlace) {
  std::vector<Child> children(200, Child{20, 10});
  Widget box = MakeBox(top_, XtorientVertical, 244, children);
  RealizeAndWait();
  XtUnmanageChild(ChildAt(box, 0));
  ProcessPending();
  XWindowAttributes attributes;
  XGetWindowAttributes(dpy_, XtWindow(box), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  for (Cardinal i = 1; i < children.size(); ++i) {
    Widget child = ChildAt(box, i);
    const int place = static_cast<int>(i) - 1;  // ten to a row of 244
    ASSERT_EQ(CoreGeometry(child), (Geometry{4 + place % 10 * 24, 4 + place / 10 * 14, 20, 10}))
        << i;
    ASSERT_EQ(WindowGeometry(child), CoreGeometry(child)) << i;
    XGetWindowAttributes(dpy_, XtWindow(child), &attributes);
    ASSERT_EQ(attributes.map_state, IsViewable) << i;
  }
}

TEST_F(BoxTest, NestedBoxesPassAGrowingRequestUpToTheShell) {
  Widget outer = MakeBox(top_, XtorientVertical, 300, {});
  Widget inner[2], grower = nullptr;
  for (Widget& in : inner) {
    in = MakeBox(outer, XtorientHorizontal, 0, {{40, 20}});
    grower = AddGrower(in);
  }
  RealizeAndWait();
  ASSERT_EQ(CoreGeometry(outer), (Geometry{0, 0, 196, 36}));
  ASSERT_EQ(CoreGeometry(inner[1]), (Geometry{100, 4, 92, 28}));

  EXPECT_EQ(AskSize(grower, 40, 60), XtGeometryYes);
  ProcessPending();
  EXPECT_EQ(CoreGeometry(grower), (Geometry{48, 4, 40, 60}));
  EXPECT_EQ(CoreGeometry(inner[1]), (Geometry{100, 4, 92, 68}));
  EXPECT_EQ(CoreGeometry(inner[0]), (Geometry{4, 4, 92, 28}));
  EXPECT_EQ(CoreGeometry(outer), (Geometry{0, 0, 196, 76}));
  EXPECT_EQ(top_->core.height, 76);
  for (Widget w : {grower, inner[0], inner[1], outer})
    EXPECT_EQ(WindowGeometry(w), CoreGeometry(w));
}

// A negative "hSpace" in a resource file becomes 65531: the sums of the
// layout pass 16 bits, yet the layout ends and the far positions clamp.
TEST_F(BoxTest, HugeSpacingFromAResourceFileStillRealizes) {
  EXPECT_EXIT(
      {
        alarm(10);  // the layout used never to end
        Widget box =
            XtVaCreateManagedWidget("minus", boxWidgetClass, top_, XtNborderWidth, 0, nullptr);
        for (int i = 0; i < 2; ++i)
          XtVaCreateManagedWidget("c", simpleWidgetClass, box, XtNwidth, 40, XtNheight, 20,
                                  XtNborderWidth, 0, nullptr);
        RealizeAndWait();
        std::fprintf(stderr, "hSpace %d, box %dx%d, children at %d,%d and %d,%d\n",
                     reinterpret_cast<BoxWidget>(box)->box.h_space, box->core.width,
                     box->core.height, ChildAt(box, 0)->core.x, ChildAt(box, 0)->core.y,
                     ChildAt(box, 1)->core.x, ChildAt(box, 1)->core.y);
        std::fflush(stderr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "hSpace 65531, box 65535x52, children at 32767,4 and 32767,28");
}

// Positions and sizes past 16 bits clamp to what X can hold instead of
// wrapping around.
TEST_F(BoxTest, FarPositionsAndSizesClamp) {
  struct Case {
    const char* name;
    Spacing spacing;
    std::vector<Child> children;
    std::vector<int> ys;  // of the children, in order
    Dimension box_height;
  } cases[] = {
      {"large vSpace", {4, 20000}, {{40, 20}, {40, 20}, {40, 20}}, {20000, 32767, 32767}, 65535},
      {"vSpace within 16 bits", {4, 20000}, {{40, 20}, {40, 20}}, {20000, 32767}, 60040},
      {"tallest child", {}, {{40, 65535}, {40, 20}}, {4, 32767}, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget shell = NewShell();
    Widget box = MakeBox(shell, XtorientVertical, 48, c.children, c.spacing);
    RealizeAndWait(shell);
    EXPECT_EQ(box->core.width, 48);
    EXPECT_EQ(box->core.height, c.box_height);
    for (Cardinal i = 0; i < c.ys.size(); ++i) {
      EXPECT_EQ(ChildAt(box, i)->core.x, 4) << i;
      EXPECT_EQ(ChildAt(box, i)->core.y, c.ys[i]) << i;
    }
    XtDestroyWidget(shell);
  }
}

}  // namespace
