// SPDX-License-Identifier: MIT
// The geometry trace of the containers: with KIV_GEOMETRY_TRACE set, every
// request a container answers or makes, its answer and the layout it
// settles on are written to standard error, nested requests indented; unset,
// nothing is.
#include "ContainerFixtures.h"

#include <kiv/Box.h>
#include <kiv/Form.h>
#include <kiv/Label.h>
#include <kiv/Paned.h>
#include <kiv/Porthole.h>
#include <kiv/Tree.h>
#include <kiv/Viewport.h>

#include <cstdlib>
#include <string>

namespace {

class GeometryTraceTest : public kivtest::XTest {
 protected:
  std::vector<std::string> FallbackResources() override { return {"*allowShellResize: true"}; }

  // One of each traced container, realized, with a child asking the Box
  // for more room afterwards; what they wrote to standard error meanwhile.
  std::string BuildAndGrow() {
    ::testing::internal::CaptureStderr();
    Widget form = XtCreateManagedWidget("form", formWidgetClass, top_, nullptr, 0);
    Widget box = XtVaCreateManagedWidget("box", boxWidgetClass, form, XtNresizable, True, nullptr);
    Widget a = XtVaCreateManagedWidget("a", labelWidgetClass, box, XtNwidth, 60, nullptr);
    Widget b = XtVaCreateManagedWidget("b", labelWidgetClass, box, XtNwidth, 40, nullptr);
    Widget vp = XtVaCreateManagedWidget("vp", viewportWidgetClass, form, XtNfromHoriz, box,
                                        XtNallowVert, True, XtNwidth, 80, XtNheight, 50, nullptr);
    XtVaCreateManagedWidget("big", widgetClass, vp, XtNwidth, 60, XtNheight, 400, nullptr);
    Widget paned =
        XtVaCreateManagedWidget("paned", panedWidgetClass, form, XtNfromVert, box, nullptr);
    XtCreateManagedWidget("top", labelWidgetClass, paned, nullptr, 0);
    XtCreateManagedWidget("bottom", labelWidgetClass, paned, nullptr, 0);
    Widget tree = XtVaCreateManagedWidget("tree", treeWidgetClass, form, XtNfromVert, box,
                                          XtNfromHoriz, paned, nullptr);
    XtCreateManagedWidget("node", labelWidgetClass, tree, nullptr, 0);
    Widget porthole = XtVaCreateManagedWidget("porthole", portholeWidgetClass, form, XtNfromVert,
                                              paned, XtNwidth, 30, XtNheight, 30, nullptr);
    XtCreateManagedWidget("canvas", labelWidgetClass, porthole, nullptr, 0);
    RealizeAndWait();
    const Dimension before = a->core.width;
    XtVaSetValues(b, XtNwidth, 120, nullptr);
    ProcessPending();
    EXPECT_EQ(a->core.width, before);
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(GeometryTraceTest, WritesRequestsAnswersAndLayouts) {
  setenv("KIV_GEOMETRY_TRACE", "1", 1);
  const std::string trace = BuildAndGrow();
  unsetenv("KIV_GEOMETRY_TRACE");
  const char* const expected[] = {
      // The child's request, the Box's own request to the Form one level
      // deeper, the layout and the answer.
      "kiv: Box kivtest.form.box: child \"b\" asks width 120\n",
      "kiv:   Box kivtest.form.box: asks its parent width ",
      "kiv:     Form kivtest.form: child \"box\" asks width ",
      "kiv:       Form kivtest.form: asks its parent width ",
      "kiv:     Form kivtest.form: -> Yes\n",
      "kiv:   Box kivtest.form.box: -> Yes\n",
      "kiv:   Box kivtest.form.box: layout ",
      "\"b\" +",
      "kiv: Box kivtest.form.box: -> Yes\n",
      // Every container's layout, and the Viewport's choice of bars.
      "Form kivtest.form: layout ",
      "Viewport kivtest.form.vp: bars: vertical, clip ",
      "Viewport kivtest.form.vp: layout ",
      "Paned kivtest.form.paned: layout ",
      "\"bottom\" +",
      "Tree kivtest.form.tree: layout ",
      "Porthole kivtest.form.porthole: layout ",
      // A query: the Viewport asks its child.
      "Viewport kivtest.form.vp: asks child \"big\" its preferred size, offering ",
  };
  for (const char* line : expected) EXPECT_NE(trace.find(line), std::string::npos) << line;
  EXPECT_EQ(trace.find("kiv: Box kivtest.form.box: child \"b\" asks width 120\n"),
            trace.rfind("kiv: Box kivtest.form.box: child \"b\" asks width 120\n"))
      << "one request, one line";
  if (HasFailure()) ADD_FAILURE() << trace;
}

TEST_F(GeometryTraceTest, UnsetWritesNothing) {
  unsetenv("KIV_GEOMETRY_TRACE");
  EXPECT_EQ(BuildAndGrow(), "");
}

}  // namespace
