// SPDX-License-Identifier: MIT
// The Layout widget: natural sizes, glue distribution, positions, variables,
// the geometry methods, the debug print and the ownership of converted trees.
#include "KivTest.h"

#include <kiv/LayoutP.h>
#include <kiv/Registry.h>
#include <kiv/Simple.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AllocatedBytes.h"
#include "../containers/ContainerFixtures.h"

namespace {

struct Kid {
  const char* name;
  int width, height, border = 0;
};

struct Geometry {
  const char* name;
  int x, y, width, height, border = 0;
};

class LayoutTest : public kivtest::XTest {
 protected:
  // A Layout of the given size (0: its preferred size) holding Simple
  // children, then arranged by `text`.
  Widget MakeLayout(const char* text, const std::vector<Kid>& kids, int width = 0, int height = 0,
                    bool debug = false) {
    Arg args[3];
    Cardinal n = 0;
    if (width) XtSetArg(args[n], XtNwidth, width), ++n;
    if (height) XtSetArg(args[n], XtNheight, height), ++n;
    XtSetArg(args[n], const_cast<char*>(XtNdebug), debug), ++n;
    Widget l = XtCreateManagedWidget("layout", layoutWidgetClass, top_, args, n);
    for (const Kid& k : kids)
      XtVaCreateManagedWidget(k.name, simpleWidgetClass, l, XtNwidth, k.width, XtNheight, k.height,
                              XtNborderWidth, k.border, nullptr);
    SetLayout(l, text);
    return l;
  }

  static void SetLayout(Widget l, const char* text) {
    XtVaSetValues(l, XtVaTypedArg, XtNlayout, XtRString, text,
                  static_cast<int>(std::strlen(text) + 1), nullptr);
  }

  static void ExpectGeometry(Widget l, const Geometry& g, const std::string& context) {
    Widget w = XtNameToWidget(l, g.name);
    ASSERT_NE(w, nullptr) << g.name;
    EXPECT_EQ(w->core.x, g.x) << context << ": " << g.name;
    EXPECT_EQ(w->core.y, g.y) << context << ": " << g.name;
    EXPECT_EQ(w->core.width, g.width) << context << ": " << g.name;
    EXPECT_EQ(w->core.height, g.height) << context << ": " << g.name;
    EXPECT_EQ(w->core.border_width, g.border) << context << ": " << g.name;
  }
};

TEST_F(LayoutTest, UnsatisfiedLayoutAsksForItsPreferredSize) {
  Widget l = MakeLayout("vertical { a b }", {{"a", 40, 20}, {"b", 60, 30}}, 60, 100);
  EXPECT_EQ(l->core.width, 60);
  EXPECT_EQ(l->core.height, 50);
  ExpectGeometry(l, {"a", 0, 0, 60, 20}, "granted");
  ExpectGeometry(l, {"b", 0, 20, 60, 30}, "granted");

  // A resize by the parent is taken as it comes.
  XtResizeWidget(l, 60, 100, 0);
  EXPECT_EQ(l->core.height, 100);
  ExpectGeometry(l, {"b", 0, 20, 60, 30}, "resized");
}

TEST_F(LayoutTest, ZeroSizeTakesThePreferredSize) {
  Widget l = MakeLayout("horizontal { a 5 b }", {{"a", 40, 20, 2}, {"b", 10, 30}});
  EXPECT_EQ(l->core.width, 44 + 5 + 10);
  EXPECT_EQ(l->core.height, 30);
  ExpectGeometry(l, {"a", 0, 0, 40, 26, 2}, "preferred");
  ExpectGeometry(l, {"b", 49, 0, 10, 30}, "preferred");
  XtDestroyWidget(l);

  // Across, a child that shrinks more easily gives way: the box takes the
  // rigid child's narrower width.
  l = MakeLayout("vertical { a <- 1 inf * > b }", {{"a", 60, 10}, {"b", 40, 10}});
  EXPECT_EQ(l->core.width, 40);
  ExpectGeometry(l, {"a", 0, 0, 40, 10}, "across");
}

TEST_F(LayoutTest, ConverterStoresWhereAsked) {
  XtInitializeWidgetClass(layoutWidgetClass);
  const char text[] = "horizontal { a }";
  XrmValue from{sizeof text, const_cast<XPointer>(text)};
  // No address: the converter's own storage.
  XrmValue to{0, nullptr};
  ASSERT_TRUE(XtConvertAndStore(top_, XtRString, &from, XtRLayout, &to));
  ASSERT_EQ(to.size, sizeof(LayoutBox*));
  const LayoutBox* tree = *reinterpret_cast<LayoutBox**>(to.addr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->kind, LayoutCompositeBox);
  // Too little room: the size needed is reported and nothing is written.
  char small[2] = {'x', 'y'};
  to = {sizeof small, small};
  EXPECT_FALSE(XtConvertAndStore(top_, XtRString, &from, XtRLayout, &to));
  EXPECT_EQ(to.size, sizeof(LayoutBox*));
  EXPECT_EQ(small[0], 'x');
}

TEST_F(LayoutTest, DistributionByGlue) {
  const struct {
    const char* text;
    std::vector<Kid> kids;
    int width, height;
    std::vector<Geometry> expected;
  } cases[] = {
      // Infinite glue takes all the extra room.
      {"vertical { a 0 <+ inf> b }",
       {{"a", 40, 20}, {"b", 60, 30}},
       60,
       100,
       {{"a", 0, 0, 60, 20}, {"b", 0, 70, 60, 30}}},
      // Only the strongest order stretches.
      {"vertical { a 0 <+ inf> b 0 <+ inff> c }",
       {{"a", 10, 10}, {"b", 10, 10}, {"c", 10, 10}},
       10,
       100,
       {{"a", 0, 0, 10, 10}, {"b", 0, 10, 10, 10}, {"c", 0, 90, 10, 10}}},
      // Thirds: shares are rounded, the last takes what remains.
      {"horizontal { a <+ 1 * > b <+ 1 * > c <+ 1 * > }",
       {{"a", 10, 10}, {"b", 10, 10}, {"c", 10, 10}},
       40,
       10,
       {{"a", 0, 0, 13, 10}, {"b", 13, 0, 13, 10}, {"c", 26, 0, 14, 10}}},
      // Halves round away from zero, stretching and shrinking.
      {"horizontal { a <+ 1 * > b <+ 1 * > }",
       {{"a", 10, 10}, {"b", 10, 10}},
       25,
       10,
       {{"a", 0, 0, 13, 10}, {"b", 13, 0, 12, 10}}},
      {"horizontal { a <- 10 * > b <- 10 * > }",
       {{"a", 10, 10}, {"b", 10, 10}},
       15,
       10,
       {{"a", 0, 0, 7, 10}, {"b", 7, 0, 8, 10}}},
      // Fractional shares still add up exactly.
      {"horizontal { a <+ (1 / 3) * > b <+ (1 / 3) * > c <+ (1 / 3) * > }",
       {{"a", 10, 10}, {"b", 10, 10}, {"c", 10, 10}},
       40,
       10,
       {{"a", 0, 0, 13, 10}, {"b", 13, 0, 13, 10}, {"c", 26, 0, 14, 10}}},
      // "x %" as a widget's stretch is x percent of its natural size.
      {"horizontal { a <+ 50 % * > b <+ 100 % * > }",
       {{"a", 20, 10}, {"b", 40, 10}},
       110,
       10,
       {{"a", 0, 0, 30, 10}, {"b", 30, 0, 80, 10}}},
      // "a % of b" between operands; absent children take no room.
      {"horizontal { a (50 % of width a) ghost (width ghost + 5) b }",
       {{"a", 20, 10}, {"b", 10, 10}},
       45,
       10,
       {{"a", 0, 0, 20, 10}, {"b", 35, 0, 10, 10}}},
      // A glue's size is truncated toward zero.
      {"horizontal { a (0 - 7 / 2) b (7 / 2) c }",
       {{"a", 10, 10}, {"b", 10, 10}, {"c", 10, 10}},
       30,
       10,
       {{"b", 7, 0, 10, 10}, {"c", 20, 0, 10, 10}}},
      // First-order shrink takes its children down to nothing first; the
      // finite shrink of the others takes the rest.  No room: hidden.
      {"horizontal { a <- inf * > b <- 15 * > }",
       {{"a", 20, 10}, {"b", 20, 10}},
       10,
       10,
       {{"a", -1, -1, 1, 1}, {"b", 0, 0, 10, 10}}},
      // Below its border allowance a child is hidden.
      {"horizontal { a <- inf * > b }",
       {{"a", 10, 10, 5}, {"b", 10, 10}},
       15,
       20,
       {{"a", -1, -1, 1, 1}, {"b", 5, 0, 10, 20}}},
      // Variables: the innermost enclosing box with a definition before the
      // use wins, and in it the first definition.
      {"vertical { x = 5 x = 7 a $x horizontal { y = ($x * 2) b $y c } }",
       {{"a", 10, 10}, {"b", 10, 10}, {"c", 10, 10}},
       30,
       25,
       {{"a", 0, 0, 30, 10}, {"b", 0, 15, 10, 10}, {"c", 20, 15, 10, 10}}},
      {"vertical { x = 5 horizontal { x = 7 a $x b } $x c }",
       {{"a", 10, 10}, {"b", 10, 10}, {"c", 10, 10}},
       27,
       25,
       {{"b", 17, 0, 10, 10}, {"c", 0, 15, 27, 10}}},
      // Shared subterms of variables are worked out once.
      {"vertical { v0 = 1 v1 = ($v0 + $v0) v2 = ($v1 + $v1) v3 = ($v2 + $v2) v4 = ($v3 + $v3) "
       "v5 = ($v4 + $v4) v6 = ($v5 + $v5) v7 = ($v6 + $v6) v8 = ($v7 + $v7) v9 = ($v8 + $v8) "
       "a ($v9 / 16) b }",
       {{"a", 10, 10}, {"b", 10, 10}},
       10,
       52,
       {{"a", 0, 0, 10, 10}, {"b", 0, 42, 10, 10}}},
  };
  for (const auto& c : cases) {
    Widget l = MakeLayout(c.text, c.kids, c.width, c.height);
    EXPECT_EQ(l->core.width, c.width) << c.text;
    EXPECT_EQ(l->core.height, c.height) << c.text;
    for (const Geometry& g : c.expected) ExpectGeometry(l, g, c.text);
    XtDestroyWidget(l);
  }
}

TEST_F(LayoutTest, FiniteShrinkIsALimit) {
  // Each child gives up no more than its shrink; what is still too much
  // makes the box unsatisfied, so the Layout asks for its preferred size.
  Widget l = MakeLayout("vertical { a <* - 5> b <* - 3> c }",
                        {{"a", 10, 20}, {"b", 10, 20}, {"c", 10, 20}}, 10, 30);
  EXPECT_EQ(l->core.height, 60);
  ExpectGeometry(l, {"c", 0, 40, 10, 20}, "granted");

  // Squeezed by the parent, the children stop at their limits (overfull).
  const struct {
    const char* text;
    int width;
    std::vector<Geometry> expected;
  } cases[] = {
      {"horizontal { a <- 5 * > b <- 3 * > c }",
       30,
       {{"a", 0, 0, 15, 10}, {"b", 15, 0, 17, 10}, {"c", 32, 0, 20, 10}}},
      // Past the first-order shrink, the finite shrink is the limit too.
      {"horizontal { a <- inf * > b <- 5 * > c }",
       10,
       {{"a", -1, -1, 1, 1}, {"b", 0, 0, 15, 10}, {"c", 15, 0, 20, 10}}},
  };
  for (const auto& c : cases) {
    l = MakeLayout(c.text, {{"a", 20, 10}, {"b", 20, 10}, {"c", 20, 10}});
    XtResizeWidget(l, c.width, 10, 0);
    for (const Geometry& g : c.expected) ExpectGeometry(l, g, c.text);
    XtDestroyWidget(l);
  }
}

// A variable that cannot be evaluated is reported and counts as 0; the
// Layout goes on (it used to end the program).
TEST_F(LayoutTest, UnusableVariablesWarnAndCountAsZero) {
  std::string chain = "vertical { v0 = 1 ";  // thousands of variables, each by the one before
  for (int i = 1; i <= 3000; ++i)
    chain += "v" + std::to_string(i) + " = $v" + std::to_string(i - 1) + " ";
  chain += "a $v3000 }";
  const struct {
    std::string text;
    const char* name;
    const char* message;
    int height;  // the child's 10 and the glue's value
  } cases[] = {
      {"vertical { a $x }", "undefinedVariable", "Layout: undefined variable x\n", 10},
      {"vertical { a $x x = 5 }", "undefinedVariable", "Layout: undefined variable x\n", 10},
      {"vertical { horizontal { x = 5 } a <+ $x * > }", "undefinedVariable",
       "Layout: undefined variable x\n", 10},
      {"vertical { x = ($x + 1) a $x }", "variableLoop",
       "Layout: variable x is defined in terms of itself\n", 11},
      {chain, "variableTooDeep", "Layout: variable v1000 is nested too deeply\n", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    ClearMessages();
    Widget l = MakeLayout(c.text.c_str(), {{"a", 10, 10}});
    EXPECT_TRUE(HasWarning({c.name, "layout", "KivWarning", c.message}));
    EXPECT_EQ(l->core.width, 10);
    EXPECT_EQ(l->core.height, c.height);
    ExpectGeometry(l, {"a", 0, 0, 10, 10}, c.text);
    XtDestroyWidget(l);
  }
}

TEST_F(LayoutTest, DebugPrintsTheSolvedTree) {
  Widget l =
      MakeLayout("vertical { a 0 <+ inf> b x = 2 }", {{"a", 40, 20}, {"b", 60, 30}}, 60, 90, true);
  testing::internal::CaptureStdout();
  XtResizeWidget(l, 60, 100, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<  + 0 - 0 *  +  inf - 0 > size: 60 x 100 natural: 60 x 50 vertical\n"
            "  <  + 0 - 0 *  + 0 - 0 > size: 60 x 20 natural: 40 x 20  a\n"
            "  <  +  inf 100000 -  inf 100000 *  +  inf - 0 > size: 60 x 50 natural: 0 x 0  glue\n"
            "  <  + 0 - 0 *  + 0 - 0 > size: 60 x 30 natural: 60 x 30  b\n"
            "  <  + 0 - 0 *  + 0 - 0 > size: 0 x 0 natural: 0 x 0  variable x\n");

  SetLayout(l, "horizontal { a <+ 2 inff - 3 * + 4 inf> }");
  testing::internal::CaptureStdout();
  XtResizeWidget(l, 80, 20, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<  + 2 inf 2 - 3 *  + 4 inf - 0 > size: 80 x 20 natural: 40 x 20 horizontal\n"
            "  <  + 2 inf 2 - 3 *  + 4 inf - 0 > size: 80 x 20 natural: 40 x 20  a\n");
}

TEST_F(LayoutTest, ChildRequestsAreDoneAtOnce) {
  Widget l = MakeLayout("vertical { a b }", {{"a", 40, 20}, {"b", 60, 30}});
  Widget a = XtNameToWidget(l, "a");
  XtVaSetValues(top_, XtNallowShellResize, True, nullptr);
  RealizeAndWait();
  // (The Intrinsics pass the manager's XtGeometryDone on as XtGeometryYes.)
  Dimension w, h;
  EXPECT_EQ(XtMakeResizeRequest(a, 40, 40, &w, &h), XtGeometryYes);
  EXPECT_EQ(l->core.height, 70);
  ExpectGeometry(l, {"a", 0, 0, 60, 40}, "grown");
  ExpectGeometry(l, {"b", 0, 40, 60, 30}, "grown");

  // A query changes nothing.
  XtWidgetGeometry query{};
  query.request_mode = CWHeight | XtCWQueryOnly;
  query.height = 5;
  EXPECT_EQ(XtMakeGeometryRequest(a, &query, nullptr), XtGeometryYes);
  EXPECT_EQ(reinterpret_cast<LayoutConstraints>(a->core.constraints)->layout.natural[1], 40);
  ExpectGeometry(l, {"b", 0, 40, 60, 30}, "queried");

  // A new border counts twice in the natural size.
  XtWidgetGeometry border{};
  border.request_mode = CWBorderWidth;
  border.border_width = 3;
  auto manager = layoutClassRec.composite_class.geometry_manager;
  EXPECT_EQ(manager(a, &border, nullptr), XtGeometryDone);
  // (The width a asked for is the one it has, 60, stretched across.)
  ExpectGeometry(l, {"a", 0, 0, 60, 40, 3}, "border");
  ExpectGeometry(l, {"b", 0, 46, 66, 30}, "border");
}

TEST_F(LayoutTest, QueryGeometry) {
  Widget l = MakeLayout("vertical { a b }", {{"a", 40, 20}, {"b", 60, 30}});
  ASSERT_EQ(l->core.width, 60);
  auto query = layoutClassRec.core_class.query_geometry;
  XtWidgetGeometry reply{};
  EXPECT_EQ(query(l, nullptr, &reply), XtGeometryYes);
  EXPECT_EQ(reply.request_mode, 0u);

  XtResizeWidget(l, 80, 50, 0);
  EXPECT_EQ(query(l, nullptr, &reply), XtGeometryAlmost);
  EXPECT_EQ(reply.request_mode, static_cast<XtGeometryMask>(CWWidth));
  EXPECT_EQ(reply.width, 60);
  EXPECT_EQ(reply.height, 50);

  // A parent's plain query through the Intrinsics (an empty request) learns
  // the preferred size too.
  reply = {};
  EXPECT_EQ(XtQueryGeometry(l, nullptr, &reply), XtGeometryAlmost);
  EXPECT_EQ(reply.request_mode & (CWWidth | CWHeight), static_cast<XtGeometryMask>(CWWidth));
  EXPECT_EQ(reply.width, 60);

  const struct {
    XtGeometryMask mode;
    int width, height, current_width;
    XtGeometryResult result;
    XtGeometryMask reply_mode;
  } cases[] = {
      {CWWidth, 30, 0, 80, XtGeometryAlmost, CWWidth},
      {CWWidth, 30, 0, 60, XtGeometryNo, 0},
      {CWWidth, 100, 0, 80, XtGeometryYes, 0},
      {CWWidth | CWHeight, 100, 10, 80, XtGeometryNo, 0},
      {CWWidth | CWHeight, 10, 10, 80, XtGeometryNo, CWWidth},
      {CWX, 10, 10, 80, XtGeometryYes, 0},
  };
  for (const auto& c : cases) {
    XtResizeWidget(l, c.current_width, 50, 0);
    XtWidgetGeometry request{};
    request.request_mode = c.mode;
    request.width = c.width;
    request.height = c.height;
    reply = {};
    EXPECT_EQ(query(l, &request, &reply), c.result) << c.mode << " " << c.width;
    EXPECT_EQ(reply.request_mode, c.reply_mode) << c.mode << " " << c.width;
    if (c.reply_mode & CWWidth) EXPECT_EQ(reply.width, 60);
  }
}

TEST_F(LayoutTest, ManagedChildrenAreMeasuredAgain) {
  Widget l = XtCreateManagedWidget("layout", layoutWidgetClass, top_, nullptr, 0);
  SetLayout(l, "horizontal { a b 0 <+ inf> }");
  Widget a = XtVaCreateManagedWidget("a", simpleWidgetClass, l, XtNwidth, 20, XtNheight, 10,
                                     XtNborderWidth, 0, nullptr);
  XtVaCreateManagedWidget("b", simpleWidgetClass, l, XtNwidth, 30, XtNheight, 10, XtNborderWidth, 0,
                          nullptr);
  RealizeAndWait();
  EXPECT_EQ(l->core.width, 50);
  ExpectGeometry(l, {"b", 20, 0, 30, 10}, "realized");

  XtUnmanageChild(a);
  XtResizeWidget(a, 35, 10, 0);
  XtManageChild(a);
  ExpectGeometry(l, {"b", 35, 0, 30, 10}, "remanaged");
  XWindowAttributes attributes;
  XGetWindowAttributes(dpy_, XtWindow(XtNameToWidget(l, "b")), &attributes);
  EXPECT_EQ(attributes.x, 35);
}

// A child's resize method that destroys the Layout, or a sibling laid out
// after it, ends the pass (outside event dispatch the Intrinsics free them
// at once, with the tree the pass walks).
TEST_F(LayoutTest, ChildResizeMayDestroyTheLayoutOrASibling) {
  for (const char* target : {"layout", "b"}) {
    SCOPED_TRACE(target);
    Widget shell = XtVaAppCreateShell("shell", "Shell", applicationShellWidgetClass, dpy_, nullptr);
    Widget l = XtVaCreateManagedWidget("layout", layoutWidgetClass, shell, XtNwidth, 100, XtNheight,
                                       10, nullptr);
    for (WidgetClass wc : {containers::destroyerWidgetClass, simpleWidgetClass})
      XtVaCreateManagedWidget(wc == simpleWidgetClass ? "b" : "d", wc, l, XtNwidth, 10, XtNheight,
                              10, XtNborderWidth, 0, nullptr);
    SetLayout(l, "horizontal { d <+ inf * > b }");
    RealizeAndWait(shell);
    ExpectGeometry(l, {"d", 0, 0, 90, 10}, "before");
    Widget victim = std::strcmp(target, "b") == 0 ? XtNameToWidget(l, "b") : l;
    bool destroyed = false;
    XtAddCallback(
        victim, XtNdestroyCallback,
        [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; }, &destroyed);
    containers::g_destroy_on_resize = victim;
    XtResizeWidget(l, 200, 10, 0);
    EXPECT_TRUE(destroyed);
    if (victim != l) {
      EXPECT_EQ(XtNameToWidget(l, "b"), nullptr);
      EXPECT_NE(XtNameToWidget(l, "d"), nullptr);
    }
    XtDestroyWidget(shell);
  }
}

TEST_F(LayoutTest, FailedConversionLeavesNoTree) {
  Widget l = MakeLayout("vertical { a", {{"a", 10, 10}}, 30, 30);
  LayoutBox* tree = reinterpret_cast<LayoutBox*>(0x1);
  XtVaGetValues(l, XtNlayout, &tree, nullptr);
  EXPECT_EQ(tree, nullptr);
  EXPECT_FALSE(Warnings().empty());
  ExpectGeometry(l, {"a", 0, 0, 10, 10}, "untouched");
}

class LayoutResourceTest : public LayoutTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    std::string boxes;
    for (int i = 0; i < 100; ++i) boxes += "a <+ 1 inf - (2 * width a) * > 3 <+ 2> ";
    return {"*fromFile.layout: horizontal { " + boxes + " }",
            // Mistakes as they are made in resource files.
            "*typo.layout: vertical { a", "*undefined.layout: vertical { a $gap b }",
            "*nobody.layout: vertical { nobody }"};
  }
};

// A mistaken description gives its diagnostic and a Layout that still
// realizes (the program used to end at realize, or at once).
TEST_F(LayoutResourceTest, MistakenDescriptionsStillRealize) {
  const struct {
    const char* name;
    const char* output;  // the diagnostic, then the size realized
  } cases[] = {
      // No tree: the largest natural size of the children.
      {"typo", "syntax error(.|\n)*realized 20x30"},
      {"undefined",
       "undefinedVariable/layout/KivWarning\\] Layout: undefined variable gap(.|\n)*realized "
       "20x40"},
      {"nobody", "realized 1x1"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          Widget shell =
              XtVaAppCreateShell("shell", "Shell", applicationShellWidgetClass, dpy_, nullptr);
          Widget l = XtCreateManagedWidget(c.name, layoutWidgetClass, shell, nullptr, 0);
          XtVaCreateManagedWidget("a", simpleWidgetClass, l, XtNwidth, 20, XtNheight, 10,
                                  XtNborderWidth, 0, nullptr);
          XtVaCreateManagedWidget("b", simpleWidgetClass, l, XtNwidth, 10, XtNheight, 30,
                                  XtNborderWidth, 0, nullptr);
          RealizeAndWait(shell);
          std::fprintf(stderr, "realized %dx%d\n", l->core.width, l->core.height);
          std::fflush(stderr);
          _exit(0);
        },
        testing::ExitedWithCode(0), c.output)
        << c.name;
  }
}

TEST_F(LayoutResourceTest, ConvertedTreesAreFreedWhenReplacedAndDestroyed) {
  if (!AllocatedBytes()) GTEST_SKIP() << "needs the AddressSanitizer allocator statistics";
  std::string boxes;
  for (int i = 0; i < 100; ++i) boxes += "a <+ 1 inf - (2 * width a) * > 3 <+ 2> ";
  const std::string text = "vertical { " + boxes + " }";
  auto cycle = [&] {
    Widget l = XtCreateManagedWidget("fromFile", layoutWidgetClass, top_, nullptr, 0);
    XtVaCreateManagedWidget("a", simpleWidgetClass, l, XtNwidth, 10, XtNheight, 10, nullptr);
    for (int i = 0; i < 5; ++i) SetLayout(l, text.c_str());
    XtDestroyWidget(l);
  };
  cycle();  // the Intrinsics' own first-time allocations
  std::size_t before = *AllocatedBytes();
  for (int i = 0; i < 10; ++i) cycle();
  std::size_t growth = *AllocatedBytes() - before;

  LayoutBox* tree = nullptr;
  std::size_t before_parse = *AllocatedBytes();
  LayYYsetsource(text.c_str());
  LayYYsetdest(&tree);
  ASSERT_EQ(LayYYparse(), 0);
  std::size_t tree_bytes = *AllocatedBytes() - before_parse;
  KivLayoutFreeTree(tree);
  // Sixty trees were made.  What stays is the Intrinsics' record of each
  // conversion, a copy of its text, much smaller than a tree.
  EXPECT_LT(growth, 60 * tree_bytes / 4) << "tree: " << tree_bytes << " bytes";
}

}  // namespace

TEST(LayoutRegistry, HoldsTheLayoutRow) {
  kivtest::ExpectRegistryRow("layout", &layoutWidgetClass);
}
