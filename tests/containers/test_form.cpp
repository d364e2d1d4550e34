// SPDX-License-Identifier: MIT
// Form: placement by chains of siblings, the edge rules on a resize, child
// requests and the Form's answers, freezing with KivFormDoLayout, the class
// method layout, and the "EdgeType" and "Widget" converters.
#include "ContainerFixtures.h"

#include <kiv/FormP.h>
#include <kiv/Registry.h>
#include <kiv/Simple.h>
#include <kiv/Box.h>

#include <cstring>
#include <string>
#include <vector>

using containers::AskSize;
using containers::CoreGeometry;
using containers::g_script;
using containers::Geometry;
using containers::WindowGeometry;

namespace {

// ---------------------------------------------------------------------------
// Subclasses: one counts its layout passes, one inherits the layout method.

int g_layouts = 0;

// Counts the call, then passes the same arguments to the Form's own method and returns its answer,
// so a counting Form lays out exactly as a plain one does. The counter is global and never reset,
// so tests compare it with a value taken beforehand.
Boolean CountingLayout(FormWidget w, unsigned int width, unsigned int height, Boolean force) {
  ++g_layouts;
  return formClassRec.form_class.layout(w, width, height, force);
}

// Fills in a class record by hand; what is not set stays zero. The XtInherit values are only
// markers until the class is initialized, when they are replaced by the superclass's methods, so
// none of these fields may be called before that. constraint_size has to cover FormConstraintsRec,
// because the Form's code keeps its data for each child there.
FormClassRec MakeSubclass(const char* name, KivFormLayoutProc layout) {
  FormClassRec rec{};
  rec.core_class = kivtest::InheritingCorePart(reinterpret_cast<WidgetClass>(&formClassRec), name,
                                               sizeof(FormRec));
  rec.composite_class.geometry_manager = XtInheritGeometryManager;
  rec.composite_class.change_managed = XtInheritChangeManaged;
  rec.composite_class.insert_child = XtInheritInsertChild;
  rec.composite_class.delete_child = XtInheritDeleteChild;
  rec.constraint_class.constraint_size = sizeof(FormConstraintsRec);
  rec.form_class.layout = layout;
  return rec;
}

// These records are writable and have static lifetime: the Intrinsics change them when the class
// is initialized, and each widget of the class keeps pointing at its record.
FormClassRec countingFormClassRec = MakeSubclass("CountingForm", CountingLayout);
FormClassRec inheritingFormClassRec = MakeSubclass("InheritingForm", XtInheritLayout);

// ---------------------------------------------------------------------------

class FormTest : public kivtest::XTest {
 protected:
  // These entries match by widget name, so "conv", "byname" and the one-letter child names must
  // agree with the tests that create them. "chain-left" is misspelled on purpose to make the
  // converter fail. allowShellResize lets the shell follow a Form that asks for a new size;
  // without it the tests where a child grows would be refused.
  std::vector<std::string> FallbackResources() override {
    return {
        "*allowShellResize: true", "*conv.a.left: ChainLeft",     "*conv.b.left: CHAINLEFT",
        "*conv.c.left: chainleft", "*conv.d.left: chain-left",    "*conv.e.right: ChainRight",
        "*conv.f.top: chaintop",   "*conv.g.bottom: chainBottom", "*conv.h.top: Rubber",
        "*byname.b.fromHoriz: a",  "*byname.c.fromVert: a",       "*byname.c.vertDistance: 10",
    };
  }

  // A shell apart from the fixture's `top_` gives each case of a table its own unrealized tree,
  // which can be destroyed before the next case starts.
  Widget NewShell() {
    return XtVaAppCreateShell("shell", "Shell", applicationShellWidgetClass, dpy_, nullptr);
  }

  // The distance of 4 is part of nearly every number expected below: a child with no base sits at
  // (4, 4), and the Form ends 4 pixels past the farthest child. The Form has no border, so its
  // size is also its outer size.
  Widget MakeForm(Widget parent, const char* name = "form", int distance = 4,
                  WidgetClass wc = formWidgetClass) {
    return XtVaCreateManagedWidget(name, wc, parent, XtNdefaultDistance, distance, XtNborderWidth,
                                   0, nullptr);
  }

  // The child is managed as it is created, so on a realized Form this call already causes layout.
  // Constraints set afterwards cause a further pass.
  Widget AddChild(Widget form, const char* name, Dimension width, Dimension height,
                  Dimension border = 0, WidgetClass wc = simpleWidgetClass) {
    return XtVaCreateManagedWidget(name, wc, form, XtNwidth, width, XtNheight, height,
                                   XtNborderWidth, border, nullptr);
  }

  // "resizable" is a constraint that the Form reads when the child asks for a new size; with it
  // false the Form answers No. Only the child's own requests depend on it: a resize of the Form
  // still changes the child.
  Widget AddGrower(Widget form, const char* name = "grower", bool resizable = true) {
    Widget g = AddChild(form, name, 40, 20, 0, containers::growerWidgetClass);
    XtVaSetValues(g, XtNresizable, resizable, nullptr);
    return g;
  }

  // A Form of a resizable Grower at (4, 4) and a 20x20 sibling to its right,
  // 72x28 in all.
  Widget GrowerAndSibling(Widget parent, Widget* grower, Widget* sibling) {
    Widget form = MakeForm(parent);
    *grower = AddGrower(form);
    *sibling = AddChild(form, "sibling", 20, 20);
    // The sibling's x is 4 + 40 + 4 = 48, and the Form's width is 48 + 20 + 4 = 72. Its height is
    // 4 + 20 + 4 = 28.
    XtVaSetValues(*sibling, XtNfromHoriz, *grower, nullptr);
    return form;
  }

  // The same Form inside a parent whose answers are scripted, realized in a
  // shell of its own; the script is empty when it returns.
  Widget ScriptedGrowerAndSibling(Widget* grower, Widget* sibling) {
    Widget shell = NewShell();
    // The tree is shell, scripted parent, Form, so the shell is two XtParent steps above the
    // widget returned.
    Widget form = GrowerAndSibling(containers::MakeScriptedParent(shell), grower, sibling);
    RealizeAndWait(shell);
    // Realizing may already have sent requests to the parent. Clearing them here makes requests[0]
    // the first one a test causes, and it also means answers and flags must be set after this
    // helper returns.
    g_script = {};
    return form;
  }

  Widget Child(Widget form, const char* name) { return XtNameToWidget(form, name); }

  static int Edge(Widget child, const char* resource) {
    KivEdgeType edge = KivChainTop;
    XtVaGetValues(child, resource, &edge, nullptr);
    return edge;
  }

  static const FormConstraintsPart& Constraints(Widget child) {
    return reinterpret_cast<FormConstraints>(child->core.constraints)->form;
  }

  // Counts all loop warnings since the test began, so callers compare differences. As a pass with
  // a loop in it warns once, the count also serves as a counter of layout passes.
  int LoopWarnings() const {
    int n = 0;
    for (const auto& m : Warnings()) n += m.name == "constraintLoop";
    return n;
  }
};

TEST_F(FormTest, EdgeTypeConverterIgnoresCaseAndWarnsOnUnknownWords) {
  Widget form = MakeForm(top_, "conv");
  // The resource strings are converted as each child is created, so the warning for "d" is already
  // recorded when this loop ends.
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) AddChild(form, name, 10, 10);
  struct Case {
    const char* child;
    const char* resource;
    int value;
  } cases[] = {
      {"a", XtNleft, KivChainLeft},     {"b", XtNleft, KivChainLeft},
      {"c", XtNleft, KivChainLeft},     {"d", XtNleft, KivRubber},  // the default
      {"e", XtNright, KivChainRight},   {"f", XtNtop, KivChainTop},
      {"g", XtNbottom, KivChainBottom}, {"h", XtNtop, KivRubber},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Edge(Child(form, c.child), c.resource), c.value) << c.child << "." << c.resource;
  EXPECT_EQ(KivChainLeft, 2);

  // One warning in all: the seven accepted words, whatever their case, must not add any, and the
  // failed one must be reported once.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            (kivtest::Message{"conversionError", "string", "XtToolkitError",
                              "Cannot convert string \"chain-left\" to type edgeType"}));
}

TEST_F(FormTest, EdgeTypeConverterRejectsOverlongWords) {
  MakeForm(top_);
  std::string word(1200, 'r');
  // The size includes the terminating null, as the Intrinsics expect for a string value. The empty
  // `to` asks for the result in storage that the converter provides.
  XrmValue from{static_cast<unsigned>(word.size() + 1), word.data()}, to{0, nullptr};
  EXPECT_FALSE(XtConvertAndStore(top_, XtRString, &from, XtREdgeType, &to));
  // The warning must quote all 1200 letters, so the word may not be cut short on its way into the
  // message.
  EXPECT_TRUE(HasWarning({"conversionError", "string", "XtToolkitError",
                          "Cannot convert string \"" + word + "\" to type edgeType"}));
}

TEST_F(FormTest, WidgetConverterNamesASibling) {
  Widget form = MakeForm(top_, "byname");
  // "a" has to exist before the other two: the converter looks for the named sibling while "b" and
  // "c" are being created.
  Widget a = AddChild(form, "a", 30, 20);
  AddChild(form, "b", 10, 10);
  AddChild(form, "c", 10, 10);
  RealizeAndWait();
  EXPECT_EQ(CoreGeometry(a), (Geometry{4, 4, 30, 20}));
  // "b" is at 4 + 30 + 4 = 38. For "c" the resource file gives a distance of 10 in place of 4, so
  // its y is 4 + 20 + 10 = 34.
  EXPECT_EQ(CoreGeometry(Child(form, "b")), (Geometry{38, 4, 10, 10}));
  EXPECT_EQ(CoreGeometry(Child(form, "c")), (Geometry{4, 34, 10, 10}));
}

TEST_F(FormTest, PlacesChildrenFromTheEdgeAndSizesItselfAroundThem) {
  struct Sized {
    Dimension width, height, border;
  };
  // Borders count on both sides: 4 + 50 + 2 * 1 + 4 = 60. In the last case neither child has a
  // base, so both sit at (10, 10) and overlap, and the Form takes the larger extent in each
  // direction: 10 + 50 + 10 = 70 wide and 10 + 60 + 10 = 80 high.
  struct Case {
    int distance;
    std::vector<Sized> children;
    Dimension form_width, form_height;
  } cases[] = {
      {4, {{50, 30, 1}}, 60, 40},
      {0, {{50, 30, 1}}, 52, 32},
      {10, {{50, 30, 0}, {20, 60, 0}}, 70, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Widget shell = NewShell();
    Widget form = MakeForm(shell, "form", c.distance);
    for (const Sized& s : c.children) AddChild(form, "child", s.width, s.height, s.border);
    RealizeAndWait(shell);
    EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, c.form_width, c.form_height}));
    // The widget record and the server's window are compared separately throughout these tests,
    // since the record can change without the window being configured.
    EXPECT_EQ(WindowGeometry(form), CoreGeometry(form));
    for (Cardinal i = 0; i < c.children.size(); ++i) {
      // The children share one name, so they are taken from the composite list, which here is in
      // order of creation.
      Widget child = reinterpret_cast<FormWidget>(form)->composite.children[i];
      EXPECT_EQ(CoreGeometry(child),
                (Geometry{c.distance, c.distance, c.children[i].width, c.children[i].height}));
      EXPECT_EQ(WindowGeometry(child), CoreGeometry(child));
    }

    // With no managed child left the Form is 1 + defaultDistance square.
    for (Cardinal i = 0; i < c.children.size(); ++i)
      XtUnmanageChild(reinterpret_cast<FormWidget>(form)->composite.children[i]);
    EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 1 + c.distance, 1 + c.distance}));
    XtDestroyWidget(shell);
  }
}

// Distances and chains that pass 16 bits clamp to what X can hold instead
// of wrapping around to negative positions.
TEST_F(FormTest, FarPositionsClamp) {
  Widget shell = NewShell();
  // A Position holds at most 32767 and a Dimension at most 65535. The distance of 40000 passes the
  // first, and the Form's width passes the second even when counted from the clamped child: 32767
  // + 50 + 40000 = 72817.
  Widget form = MakeForm(shell, "form", 40000);
  Widget far = AddChild(form, "far", 50, 30);
  RealizeAndWait(shell);
  EXPECT_EQ(CoreGeometry(far), (Geometry{32767, 32767, 50, 30}));
  EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 65535, 65535}));
  XtDestroyWidget(shell);

  // A long chain: each child 24 pixels below the one before.
  shell = NewShell();
  form = MakeForm(shell);
  Widget above = nullptr, last = nullptr, within = nullptr;
  for (int i = 0; i < 1500; ++i) {
    // Link i belongs at y = 4 + 24 * i. That is 24004 for link 1000 and would be 35980 for link
    // 1499; the limit is passed from link 1366 on, so the last link is clamped while `within` is
    // not. The first link has a null base and starts at the top edge.
    last = XtVaCreateManagedWidget("link", widgetClass, form, XtNwidth, 10, XtNheight, 20,
                                   XtNborderWidth, 0, XtNfromVert, above, nullptr);
    if (i == 1000) within = last;
    above = last;
  }
  RealizeAndWait(shell);
  EXPECT_EQ(within->core.y, 4 + 1000 * 24);
  EXPECT_EQ(CoreGeometry(last), (Geometry{4, 32767, 10, 20}));
  EXPECT_EQ(form->core.height, 32767 + 20 + 4);

  // Edges chained to the right of a growing Form carry a child past 16 bits.
  XtVaSetValues(last, XtNleft, KivChainRight, XtNright, KivChainRight, nullptr);
  // The Form was 18 wide (4 + 10 + 4), so at 40000 the child's left edge would move to 4 + 39982 =
  // 39986, past 32767. Both edges move by the same amount, so the width has to stay 10 even though
  // the position is clamped. XtResizeWidget is called directly to give the Form sizes no layout
  // would ask for.
  XtResizeWidget(form, 40000, form->core.height, 0);
  XtResizeWidget(form, 65535, form->core.height, 0);
  EXPECT_EQ(last->core.x, 32767);
  EXPECT_EQ(last->core.width, 10);
}

// A child's resize method that destroys the Form (outside event dispatch,
// where the Intrinsics free it at once) ends the pass over the children.
TEST_F(FormTest, ChildResizeMayDestroyTheForm) {
  const struct {
    const char* name;
    bool frozen;  // the resize owed since the freeze, run by KivFormDoLayout
  } cases[] = {{"resize", false}, {"KivFormDoLayout", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Widget shell = NewShell();
    Widget form = MakeForm(shell);
    // "destroyer" comes first and "after" second, so when the Form is destroyed the pass still has
    // a child ahead of it. Going on to that child would read freed memory.
    Widget destroyer = AddChild(form, "destroyer", 40, 20, 0, containers::destroyerWidgetClass);
    XtVaSetValues(AddChild(form, "after", 20, 20), XtNfromHoriz, destroyer, nullptr);
    RealizeAndWait(shell);
    bool destroyed = false;
    // The Form cannot be examined once it is gone, so its destroy callback leaves the result in a
    // local flag.
    XtAddCallback(
        form, XtNdestroyCallback,
        [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; }, &destroyed);
    // Set only after realizing, because a resize during the initial layout would otherwise destroy
    // the Form before the case begins.
    containers::g_destroy_on_resize = form;
    if (c.frozen) {
      // Without this the Form would refuse the request below and owe the child no resize.
      XtVaSetValues(destroyer, XtNresizable, True, nullptr);
      KivFormDoLayout(form, False);
      EXPECT_EQ(AskSize(destroyer, 50, 20), XtGeometryYes);  // Done, handed on as Yes
      // Thawing runs the deferred resize, so the Form is destroyed inside this call and `form`
      // must not be used afterwards.
      KivFormDoLayout(form, True);
    } else {
      // The child's edges are rubber by default, so growing the Form from 72x28 to 200x100 changes
      // the child's size and calls its resize method.
      XtResizeWidget(form, 200, 100, 0);
    }
    EXPECT_TRUE(destroyed);
    XtDestroyWidget(shell);
  }
}

// A chain filled into a realized Form child by child ends as the same chain
// built before the realize; the shell is asked once for the batch, when the
// event loop goes idle.
TEST_F(FormTest, FillingARealizedFormAsksTheShellOncePerBatch) {
  // Rows of ten: each child right of the one before, each row below the
  // row before.
  auto fill = [&](Widget form, int from, int to) {
    const CompositeWidget cw = reinterpret_cast<CompositeWidget>(form);
    for (int i = from; i < to; ++i) {
      const std::string name = "c" + std::to_string(i);
      Widget left = i % 10 ? cw->composite.children[i - 1] : nullptr;
      Widget above = i >= 10 ? cw->composite.children[i - i % 10 - 10] : nullptr;
      XtVaCreateManagedWidget(name.c_str(), simpleWidgetClass, form, XtNwidth, 20 + i % 3,
                              XtNheight, 10, XtNborderWidth, 1, XtNfromHoriz, left, XtNfromVert,
                              above, nullptr);
    }
  };
  auto geometries = [](Widget form) {
    std::vector<Geometry> all{CoreGeometry(form)};
    const CompositeWidget cw = reinterpret_cast<CompositeWidget>(form);
    for (Cardinal i = 0; i < cw->composite.num_children; ++i)
      all.push_back(CoreGeometry(cw->composite.children[i]));
    return all;
  };
  Widget before =
      XtVaAppCreateShell("before", "KivTest", applicationShellWidgetClass, dpy_, nullptr);
  Widget built = MakeForm(before);
  fill(built, 0, 200);
  XtRealizeWidget(before);
  ProcessPending();

  Widget form = MakeForm(top_);
  fill(form, 0, 1);
  RealizeAndWait();
  const Geometry first = CoreGeometry(form);
  fill(form, 1, 200);
  EXPECT_EQ(CoreGeometry(form), first);  // asked for when the loop is idle
  RunIdle();
  EXPECT_EQ(geometries(form), geometries(built));
  EXPECT_EQ(CoreGeometry(top_).width, CoreGeometry(before).width);
  EXPECT_EQ(CoreGeometry(top_).height, CoreGeometry(before).height);
  XWindowAttributes attributes;  // (hidden while the batch was mapped, shown again)
  XGetWindowAttributes(dpy_, XtWindow(form), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  for (Widget w : {form, reinterpret_cast<CompositeWidget>(form)->composite.children[199]})
    EXPECT_EQ(containers::WindowGeometry(w), CoreGeometry(w));
}

// Children added to a realized Form are laid out alone, one by one or
// managed together; they land where a complete layout pass puts them.
TEST_F(FormTest, AddedChildrenArePlacedAsACompletePassPlacesThem) {
  Widget form = MakeForm(top_);
  auto add = [&](const char* name, Dimension width, const char* base_resource, Widget base,
                 bool managed = true) {
    Widget w = XtVaCreateWidget(name, simpleWidgetClass, form, XtNwidth, width, XtNheight, 10,
                                XtNborderWidth, 1, base_resource, base, nullptr);
    if (managed) XtManageChild(w);
    return w;
  };
  Widget a = add("a", 30, XtNfromHoriz, nullptr);
  RealizeAndWait();
  Widget b = add("b", 20, XtNfromHoriz, a);
  Widget c = add("c", 10, XtNfromVert, b);
  Widget e = add("e", 10, XtNfromHoriz, c, false);
  Widget f = add("f", 10, XtNfromVert, e, false);
  Widget both[] = {f, e};
  XtManageChildren(both, XtNumber(both));
  RunIdle();  // the Form asks its shell for the new size when the loop is idle
  EXPECT_EQ(CoreGeometry(b), (Geometry{40, 4, 20, 10}));
  EXPECT_EQ(CoreGeometry(f), (Geometry{4, 20, 10, 10}));

  std::vector<Geometry> added;
  for (Widget w : {a, b, c, e, f, form}) added.push_back(CoreGeometry(w));
  XtVaSetValues(a, XtNhorizDistance, 5, nullptr);  // complete passes
  XtVaSetValues(a, XtNhorizDistance, 4, nullptr);
  std::vector<Geometry> complete;
  for (Widget w : {a, b, c, e, f, form}) complete.push_back(CoreGeometry(w));
  EXPECT_EQ(added, complete);
  for (Widget w : {a, b, c, e, f}) EXPECT_EQ(WindowGeometry(w), CoreGeometry(w));
}

TEST_F(FormTest, ChainsAreResolvedInAnyChildOrder) {
  Widget form = MakeForm(top_);
  // Created last-first, so every child comes before its bases in the list.
  Widget d = AddChild(form, "d", 10, 10);
  Widget c = AddChild(form, "c", 30, 10);
  Widget b = AddChild(form, "b", 20, 20, 2);
  Widget a = AddChild(form, "a", 30, 20);
  // The two directions are independent: "d" takes its x from "c" and its y from "b", so both
  // chains have to be resolved before it can be placed.
  XtVaSetValues(b, XtNfromHoriz, a, XtNhorizDistance, 6, nullptr);
  XtVaSetValues(c, XtNfromVert, a, XtNvertDistance, 0, nullptr);
  XtVaSetValues(d, XtNfromHoriz, c, XtNfromVert, b, nullptr);
  RealizeAndWait();
  EXPECT_EQ(CoreGeometry(a), (Geometry{4, 4, 30, 20}));
  EXPECT_EQ(CoreGeometry(b), (Geometry{40, 4, 20, 20}));
  EXPECT_EQ(CoreGeometry(c), (Geometry{4, 24, 30, 10}));
  // x is 4 + 30 + 4 = 38, past "c"; y is 4 + 20 + 2 * 2 + 4 = 32, below "b" with its borders.
  EXPECT_EQ(CoreGeometry(d), (Geometry{38, 32, 10, 10}));
  // Each side comes from a different child: "b" gives the width, 40 + 20 + 4 + 4 = 68, and "d" the
  // height, 32 + 10 + 4 = 46.
  EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 68, 46}));
  for (Widget w : {a, b, c, d}) EXPECT_EQ(WindowGeometry(w), CoreGeometry(w));
}

// An unmanaged base is not shown but still placed by its own constraints,
// afresh in every layout pass.
TEST_F(FormTest, UnmanagedBaseIsPlacedByItsConstraints) {
  Widget form = MakeForm(top_);
  Widget base = XtVaCreateWidget("base", simpleWidgetClass, form, XtNwidth, 30, XtNheight, 10,
                                 XtNborderWidth, 0, nullptr);
  Widget child = AddChild(form, "child", 10, 10);
  XtVaSetValues(child, XtNfromHoriz, base, nullptr);
  RealizeAndWait();
  EXPECT_EQ(child->core.x, 38);
  // The change is made on the unmanaged base, yet its managed dependent must move: from 4 + 30 + 4
  // = 38 to 20 + 30 + 4 = 54. The Form then ends at 54 + 10 + 4 = 68.
  XtVaSetValues(base, XtNhorizDistance, 20, nullptr);
  EXPECT_EQ(child->core.x, 54);
  EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 68, 18}));
}

TEST_F(FormTest, ConstraintLoopWarnsOncePerLayoutPass) {
  Widget form = MakeForm(top_);
  Widget a = AddChild(form, "a", 10, 10);
  Widget b = AddChild(form, "b", 10, 10);
  RealizeAndWait();
  // One link is only a chain. The loop exists once "b" points back at "a", so nothing may be
  // reported here.
  XtVaSetValues(a, XtNfromHoriz, b, nullptr);
  EXPECT_EQ(LoopWarnings(), 0);
  XtVaSetValues(b, XtNfromHoriz, a, nullptr);
  ASSERT_EQ(LoopWarnings(), 1);
  // The message names "a", although it was the change to "b" that closed the loop.
  EXPECT_EQ(Warnings().back(),
            (kivtest::Message{
                "constraintLoop", "kivFormLayout", "KivToolkitError",
                "constraint loop detected while laying out child 'a' in FormWidget 'form'"}));

  AddChild(form, "c", 10, 10);  // another pass
  EXPECT_EQ(LoopWarnings(), 2);
}

// The Form is resized from outside, through its shell; each child edge
// follows its edge type.  The child starts at (10, 20), 30x40, in a 44x64 Form.
TEST_F(FormTest, ResizeMovesChildrenByTheirEdgeTypes) {
  // A Form size and the child geometry expected at that size.
  struct Step {
    unsigned width, height;
    Geometry child;
  };
  // Edges are scaled, not sizes, and each is rounded down. For "rubber truncates" the left edge is
  // 10 * 50 / 44 = 11 and the right edge 40 * 50 / 44 = 45, so the width is 45 - 11 = 34. A
  // chained edge moves by the full change or not at all: with 44 pixels added, x 10 becomes 54
  // when both edges are chained right, and width 30 becomes 74 when the edges are chained to
  // opposite sides.
  struct Case {
    const char* name;
    KivEdgeType left, right, top, bottom;
    std::vector<Step> steps;
  } cases[] = {
      {"rubber doubles", KivRubber, KivRubber, KivRubber, KivRubber, {{88, 128, {20, 40, 60, 80}}}},
      {"rubber truncates",
       KivRubber,
       KivRubber,
       KivRubber,
       KivRubber,
       {{50, 70, {11, 21, 34, 44}}}},
      {"chained right moves",
       KivChainRight,
       KivChainRight,
       KivChainTop,
       KivChainTop,
       {{88, 128, {54, 20, 30, 40}}}},
      {"chained to all sides stretches",
       KivChainLeft,
       KivChainRight,
       KivChainTop,
       KivChainBottom,
       {{88, 128, {10, 20, 74, 104}}}},
      {"chained bottom moves down",
       KivChainLeft,
       KivChainLeft,
       KivChainBottom,
       KivChainBottom,
       {{88, 128, {10, 84, 30, 40}}}},
      {"too small clamps to 1, the true size comes back",
       KivChainLeft,
       KivRubber,
       KivChainTop,
       KivRubber,
       {{10, 10, {10, 20, 1, 1}}, {44, 64, {10, 20, 29, 37}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget shell = NewShell();
    Widget form = MakeForm(shell);
    Widget child = AddChild(form, "child", 30, 40);
    XtVaSetValues(child, XtNhorizDistance, 10, XtNvertDistance, 20, XtNleft, c.left, XtNright,
                  c.right, XtNtop, c.top, XtNbottom, c.bottom, nullptr);
    RealizeAndWait(shell);
    ASSERT_EQ(CoreGeometry(form), (Geometry{0, 0, 44, 64}));
    // Steps build on one another. In the last case the right edge shrinks to 40 * 10 / 44 = 9,
    // left of x 10, so the true width is -1 and the child shows 1. Growing back scales that 9 to 9
    // * 44 / 10 = 39 and gives 29, not 30, because of the rounding. Vertically, 60 becomes 9 and
    // then 57, which gives 37. Starting from the clamped 1 would give other sizes.
    for (const Step& s : c.steps) {
      containers::ResizeFromOutside(shell, s.width, s.height);
      // The new size reaches the Form through events, so the test must wait before it reads the
      // child.
      EXPECT_TRUE(
          WaitFor([&] { return form->core.width == s.width && form->core.height == s.height; }));
      EXPECT_EQ(CoreGeometry(child), s.child);
      EXPECT_EQ(WindowGeometry(child), s.child);
    }
    XtDestroyWidget(shell);
  }
}

TEST_F(FormTest, QueryGeometryAnswersThePreferredSize) {
  Widget grower, sibling;
  Widget form = GrowerAndSibling(top_, &grower, &sibling);
  RealizeAndWait();
  ASSERT_EQ(CoreGeometry(form), (Geometry{0, 0, 72, 28}));

  // An empty request mode proposes nothing and simply asks what the Form would like to be.
  XtWidgetGeometry request{}, reply{};
  EXPECT_EQ(XtQueryGeometry(form, &request, &reply), XtGeometryNo);  // already that size
  EXPECT_EQ(reply.width, 72);
  EXPECT_EQ(reply.height, 28);
  request.request_mode = CWWidth | CWHeight;
  request.width = 72;
  request.height = 28;
  EXPECT_EQ(XtQueryGeometry(form, &request, &reply), XtGeometryYes);

  containers::ResizeFromOutside(top_, 100, 100);
  ASSERT_TRUE(WaitFor([&] { return form->core.width == 100; }));
  // The request still holds width 72, but the Form is now 100x100. Naming the width alone does not
  // earn a Yes: the reply has to add the height of 28 that goes with it.
  request.request_mode = CWWidth;
  EXPECT_EQ(XtQueryGeometry(form, &request, &reply), XtGeometryAlmost);
  EXPECT_EQ(reply.request_mode, static_cast<XtGeometryMask>(CWWidth | CWHeight));
  EXPECT_EQ(reply.width, 72);
  EXPECT_EQ(reply.height, 28);
}

TEST_F(FormTest, ResizableChildGrowsAndSiblingsFollow) {
  Widget grower, sibling;
  Widget form = GrowerAndSibling(top_, &grower, &sibling);
  RealizeAndWait();
  ASSERT_EQ(CoreGeometry(sibling), (Geometry{48, 4, 20, 20}));

  // The sibling moves to 4 + 60 + 4 = 68, and the Form needs 68 + 20 + 4 = 92 by 4 + 30 + 4 = 38,
  // which its shell has to grant as well.
  EXPECT_EQ(AskSize(grower, 60, 30), XtGeometryYes);
  ProcessPending();
  EXPECT_EQ(CoreGeometry(grower), (Geometry{4, 4, 60, 30}));
  EXPECT_EQ(CoreGeometry(sibling), (Geometry{68, 4, 20, 20}));
  EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 92, 38}));
  for (Widget w : {grower, sibling, form}) EXPECT_EQ(WindowGeometry(w), CoreGeometry(w));
}

TEST_F(FormTest, RefusesRequestsItMustNotGrant) {
  Widget form = MakeForm(top_);
  Widget fixed = AddGrower(form, "fixed", false);
  Widget grower = AddGrower(form, "grower");
  XtVaSetValues(grower, XtNfromVert, fixed, nullptr);
  RealizeAndWait();

  EXPECT_EQ(AskSize(fixed, 60, 30), XtGeometryNo);  // not "resizable"
  EXPECT_EQ(CoreGeometry(fixed), (Geometry{4, 4, 40, 20}));

  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWWidth | CWX;  // positions are the Form's
  request.width = 60;
  // The x asked for is the one the child already has. The position bit alone makes the Form
  // refuse, and the width in the same request is refused with it, although this child is
  // resizable.
  request.x = grower->core.x;
  EXPECT_EQ(XtMakeGeometryRequest(grower, &request, &reply), XtGeometryNo);
  EXPECT_EQ(CoreGeometry(grower), (Geometry{4, 28, 40, 20}));
  (void)form;
}

// The Form in a parent whose answers are scripted: a child asks for 60x30,
// the Form wants 92x38 for it.
TEST_F(FormTest, AnswersAChildByWhatItsParentGives) {
  using containers::Answer;
  // An empty answer list leaves the parent granting what is asked. A compromise is enough only if
  // it covers both 92 and 38: 100x40 does, while 80x50 is too narrow despite its extra height. The
  // Form then keeps the 80x50 it accepted, but its children stay where they were.
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    XtGeometryResult result;
    Geometry form, grower;
    int sibling_x;
  } cases[] = {
      {"granted", {}, XtGeometryYes, {0, 0, 92, 38}, {4, 4, 60, 30}, 68},
      {"refused", {{XtGeometryNo}}, XtGeometryNo, {0, 0, 72, 28}, {4, 4, 40, 20}, 48},
      {"compromise large enough",
       {{XtGeometryAlmost, 100, 40}},
       XtGeometryYes,
       {0, 0, 100, 40},
       {4, 4, 60, 30},
       68},
      {"compromise too small: taken, but the child is refused",
       {{XtGeometryAlmost, 80, 50}},
       XtGeometryNo,
       {0, 0, 80, 50},
       {4, 4, 40, 20},
       48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget grower, sibling;
    Widget form = ScriptedGrowerAndSibling(&grower, &sibling);
    ASSERT_EQ(CoreGeometry(form), (Geometry{0, 0, 72, 28}));
    g_script.answers.assign(c.answers.begin(), c.answers.end());

    EXPECT_EQ(AskSize(grower, 60, 30), c.result);
    // Stops the test here if nothing was asked, before requests[0] is read.
    ASSERT_FALSE(g_script.requests.empty());
    // The first request states the full size needed whatever the answer will be. Later ones are
    // not checked, since accepting a compromise may take another request.
    EXPECT_EQ(g_script.requests[0].width, 92);
    EXPECT_EQ(g_script.requests[0].height, 38);
    EXPECT_EQ(CoreGeometry(form), c.form);
    EXPECT_EQ(CoreGeometry(grower), c.grower);
    EXPECT_EQ(sibling->core.x, c.sibling_x);
    XtDestroyWidget(XtParent(XtParent(form)));
  }
}

// A parent that resizes the Form inside the Form's own request runs the
// Form's resize method there; the children the layout places are left alone.
TEST_F(FormTest, ResizeDuringItsOwnRequestLeavesTheChildren) {
  Widget grower, sibling;
  Widget form = ScriptedGrowerAndSibling(&grower, &sibling);
  // Set after the helper, which empties the script before it returns.
  g_script.resize_child = true;
  EXPECT_EQ(AskSize(grower, 60, 30), XtGeometryYes);
  EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 92, 38}));
  // Had the resize method scaled the rubber edges as it does for an outside resize, the left edge
  // would have gone from 4 to 4 * 92 / 72 = 5.
  EXPECT_EQ(CoreGeometry(grower), (Geometry{4, 4, 60, 30}));
  EXPECT_EQ(CoreGeometry(sibling), (Geometry{68, 4, 20, 20}));
}

// A change of the managed set places the children even when the parent
// refuses the Form the size they need.
TEST_F(FormTest, ManagedSetChangePlacesChildrenWhenTheParentRefuses) {
  Widget grower, sibling;
  Widget form = ScriptedGrowerAndSibling(&grower, &sibling);
  g_script.answers = {{XtGeometryNo}};
  Widget below = XtVaCreateWidget("below", simpleWidgetClass, form, XtNwidth, 20, XtNheight, 20,
                                  XtNborderWidth, 0, XtNfromVert, grower, nullptr);
  XtManageChild(below);
  // Exactly one request: a refusal is final, and the Form does not ask again for something
  // smaller.
  ASSERT_EQ(g_script.requests.size(), 1u);
  EXPECT_EQ(g_script.requests[0].height, 52);
  EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 72, 28}));
  // y is 4 + 20 + 4 = 28, the full height of the Form, so the child is placed entirely below its
  // visible area. The height asked for was 28 + 20 + 4 = 52.
  EXPECT_EQ(CoreGeometry(below), (Geometry{4, 28, 20, 20}));
  EXPECT_EQ(WindowGeometry(below), CoreGeometry(below));
}

// The size a child was granted is the true size that later resizes scale.
TEST_F(FormTest, GrantedSizeIsWhatLaterResizesScale) {
  Widget grower, sibling;
  Widget form = GrowerAndSibling(top_, &grower, &sibling);
  RealizeAndWait();
  ASSERT_EQ(AskSize(grower, 60, 30), XtGeometryYes);
  ProcessPending();
  ASSERT_EQ(CoreGeometry(form), (Geometry{0, 0, 92, 38}));
  // Twice the granted 92x38, so every edge doubles: the grower's go from 4 and 64 to 8 and 128, a
  // width of 120. Scaling the original 40 pixel width would have given 80.
  containers::ResizeFromOutside(top_, 184, 76);
  EXPECT_TRUE(WaitFor([&] { return form->core.width == 184 && form->core.height == 76; }));
  EXPECT_EQ(CoreGeometry(grower), (Geometry{8, 8, 120, 60}));
  EXPECT_EQ(CoreGeometry(sibling), (Geometry{136, 8, 40, 40}));
}

// A child clamped to 1x1 by a shrink keeps its true size through a change of
// the managed set, so that growing back restores it.
TEST_F(FormTest, ClampedChildKeepsItsTrueSizeWhenTheManagedSetChanges) {
  Widget form = MakeForm(top_);
  Widget child = AddChild(form, "child", 30, 40);
  // With every side chained, the child's size changes by exactly as much as the Form's, with no
  // rounding, so its true size can be followed through each step.
  XtVaSetValues(child, XtNhorizDistance, 10, XtNvertDistance, 20, XtNleft, KivChainLeft, XtNright,
                KivChainRight, XtNtop, KivChainTop, XtNbottom, KivChainBottom, nullptr);
  RealizeAndWait();
  ASSERT_EQ(CoreGeometry(form), (Geometry{0, 0, 44, 64}));
  auto form_is = [&](Dimension width, Dimension height) {
    return WaitFor([&] { return form->core.width == width && form->core.height == height; });
  };
  containers::ResizeFromOutside(top_, 10, 10);
  ASSERT_TRUE(form_is(10, 10));
  // The true size is now 30 - 34 = -4 by 40 - 54 = -14, and 1x1 is only what is shown.
  ASSERT_EQ(CoreGeometry(child), (Geometry{10, 20, 1, 1}));

  // The new size is 10 + 1 + 4 = 15 by 20 + 1 + 4 = 25, from the size shown. This growth comes
  // from the Form's own layout, so it must not be added to the true size.
  AddChild(form, "extra", 5, 5);  // the Form asks for 15x25 around the clamped child
  ASSERT_TRUE(form_is(15, 25));
  ProcessPending();
  // Adds 34 and 54 to the 15x25 Form: -4 + 34 = 30 and -14 + 54 = 40. Had the true size been
  // replaced by 1x1, the child would come out as 35x55.
  containers::ResizeFromOutside(top_, 49, 79);
  ASSERT_TRUE(form_is(49, 79));
  EXPECT_EQ(CoreGeometry(child), (Geometry{10, 20, 30, 40}));
}

TEST_F(FormTest, QueryOnlyRequestAsksTheParentAndChangesNothing) {
  using containers::Answer;
  Widget grower, sibling;
  Widget form = ScriptedGrowerAndSibling(&grower, &sibling);

  for (auto [answer, result] :
       {std::pair{XtGeometryYes, XtGeometryYes}, std::pair{XtGeometryNo, XtGeometryNo}}) {
    // Starts each round with an empty record, so that a single request can be expected for each
    // answer.
    g_script = {};
    g_script.answers = {Answer{answer}};
    EXPECT_EQ(AskSize(grower, 60, 30, XtCWQueryOnly), result);
    ASSERT_EQ(g_script.requests.size(), 1u);
    // The query flag has to be passed on to the parent; without it the parent would take the
    // question as a real request and could resize the Form.
    EXPECT_TRUE(g_script.requests[0].request_mode & XtCWQueryOnly);
    EXPECT_EQ(g_script.requests[0].width, 92);
    // The Form must work out the 92x38 it asks about without leaving any of the trial layout
    // behind, even when the parent's answer is Yes.
    EXPECT_EQ(CoreGeometry(grower), (Geometry{4, 4, 40, 20}));
    EXPECT_EQ(CoreGeometry(sibling), (Geometry{48, 4, 20, 20}));
    EXPECT_EQ(CoreGeometry(form), (Geometry{0, 0, 72, 28}));
  }
}

TEST_F(FormTest, FrozenFormDefersWindowsUntilDoLayout) {
  Widget grower, sibling;
  Widget form = GrowerAndSibling(top_, &grower, &sibling);
  RealizeAndWait();

  KivFormDoLayout(form, False);
  KivFormDoLayout(form, False);  // not counted
  // The Form answers XtGeometryDone, which the Intrinsics hand on as Yes
  // without touching the window.
  EXPECT_EQ(AskSize(grower, 60, 30), XtGeometryYes);
  // While frozen, the layout is computed and stored in the widget records at once. Only
  // configuring the windows and calling the children's resize methods wait.
  EXPECT_EQ(CoreGeometry(grower), (Geometry{4, 4, 60, 30}));
  EXPECT_EQ(CoreGeometry(sibling), (Geometry{68, 4, 20, 20}));
  EXPECT_EQ(WindowGeometry(grower), (Geometry{4, 4, 40, 20}));
  EXPECT_EQ(WindowGeometry(sibling), (Geometry{48, 4, 20, 20}));
  EXPECT_EQ(containers::Resizes(grower), 0);

  KivFormDoLayout(form, True);
  EXPECT_EQ(WindowGeometry(grower), CoreGeometry(grower));
  EXPECT_EQ(WindowGeometry(sibling), CoreGeometry(sibling));
  // The thaw makes up for the deferred work with one call of the child's resize method.
  EXPECT_EQ(containers::Resizes(grower), 1);

  EXPECT_EQ(AskSize(grower, 40, 20), XtGeometryYes);  // thawed by the one call
  // The window follows immediately this time, which shows that two freezes did not need two thaws.
  EXPECT_EQ(WindowGeometry(grower), (Geometry{4, 4, 40, 20}));
}

// Layout passes are counted by a constraint loop between two bystanders:
// each pass warns once.
TEST_F(FormTest, ConstraintChangeWithGeometryChangeIsLaidOutOnce) {
  Widget form = MakeForm(top_);
  Widget child = AddGrower(form, "child");
  Widget fixed = AddGrower(form, "fixed", false);
  XtVaSetValues(fixed, XtNfromVert, child, nullptr);
  Widget x = AddChild(form, "x", 5, 5), y = AddChild(form, "y", 5, 5);
  // "x" and "y" take no part in the geometry checked here; each names the other as its base, so
  // every pass leaves a warning to count.
  XtVaSetValues(x, XtNfromVert, y, nullptr);
  XtVaSetValues(y, XtNfromVert, x, nullptr);
  RealizeAndWait();
  // Creating and realizing the Form has already caused warnings, so each step below is measured
  // from a fresh starting count.
  int passes = LoopWarnings();

  XtVaSetValues(child, XtNhorizDistance, 20, nullptr);
  EXPECT_EQ(LoopWarnings(), passes + 1);
  EXPECT_EQ(child->core.x, 20);
  EXPECT_EQ(WindowGeometry(child), CoreGeometry(child));

  passes = LoopWarnings();
  // Both a constraint and the width change in one call. Either would cause a layout by itself, and
  // the two must share a single pass.
  XtVaSetValues(child, XtNhorizDistance, 30, XtNwidth, 50, nullptr);
  EXPECT_EQ(LoopWarnings(), passes + 1);
  EXPECT_EQ(CoreGeometry(child), (Geometry{30, 4, 50, 20}));

  // Refused size change: the constraint change is still applied, once.
  passes = LoopWarnings();
  XtVaSetValues(fixed, XtNhorizDistance, 9, XtNwidth, 70, nullptr);
  EXPECT_EQ(LoopWarnings(), passes + 1);
  // The distance of 9 is applied while the width stays 40, because "fixed" is not resizable. Its y
  // is 4 + 20 + 4 = 28, below "child".
  EXPECT_EQ(CoreGeometry(fixed), (Geometry{9, 28, 40, 20}));
}

TEST_F(FormTest, LayoutClassMethodIsInheritedAndCalledThroughTheClass) {
  // Until this call the layout field holds the XtInheritLayout marker, so the comparison would
  // fail. No widget of this class is created, so nothing else initializes it.
  XtInitializeWidgetClass(reinterpret_cast<WidgetClass>(&inheritingFormClassRec));
  EXPECT_EQ(inheritingFormClassRec.form_class.layout, formClassRec.form_class.layout);

  Widget form = MakeForm(top_, "form", 4, reinterpret_cast<WidgetClass>(&countingFormClassRec));
  Widget grower = AddGrower(form);
  Widget other = AddChild(form, "other", 10, 10);
  RealizeAndWait();
  EXPECT_GT(g_layouts, 0);  // change_managed

  int before = g_layouts;
  EXPECT_EQ(AskSize(grower, 60, 30), XtGeometryYes);
  // One granted request costs one call of the subclass's method, which shows that the Form goes
  // through the widget's class and does not call its own function directly.
  EXPECT_EQ(g_layouts, before + 1);

  // In a subclass a constraint change waits for the next geometry request.
  before = g_layouts;
  XtVaSetValues(other, XtNvertDistance, 50, nullptr);
  EXPECT_EQ(g_layouts, before);
  EXPECT_EQ(other->core.y, 4);
  XtWidgetGeometry request{}, reply{};
  // A position request is always turned down here, so the child gains nothing from it; it serves
  // only to make the Form carry out the layout it still owes.
  request.request_mode = CWX;
  request.x = 1;
  EXPECT_EQ(XtMakeGeometryRequest(other, &request, &reply), XtGeometryNo);
  EXPECT_EQ(g_layouts, before + 1);
  EXPECT_EQ(other->core.y, 50);
}

TEST_F(FormTest, DestroyedBaseLeavesItsDependentsAtTheEdge) {
  Widget form = MakeForm(top_);
  Widget a = AddChild(form, "a", 30, 20);
  Widget b = AddChild(form, "b", 10, 10);
  // Both directions depend on "a", so both constraints have to be cleared when it is destroyed.
  // Before that "b" is at 4 + 30 + 4 = 38 and 4 + 20 + 4 = 28.
  XtVaSetValues(b, XtNfromHoriz, a, XtNfromVert, a, nullptr);
  RealizeAndWait();
  ASSERT_EQ(CoreGeometry(b), (Geometry{38, 28, 10, 10}));

  XtDestroyWidget(a);
  ProcessPending();
  AddChild(form, "c", 10, 10);  // the next layout pass
  // With no base left, both coordinates fall back to the default distance of 4. A base pointer
  // still naming "a" would make this pass read freed memory.
  EXPECT_EQ(CoreGeometry(b), (Geometry{4, 4, 10, 10}));
}

TEST_F(FormTest, BaseOutsideTheFormIsIgnored) {
  Widget form = MakeForm(top_);
  Widget child = AddChild(form, "child", 10, 10);
  RealizeAndWait();
  // Neither the Form itself nor its shell has a place among the children.
  XtVaSetValues(child, XtNfromHoriz, form, XtNfromVert, top_, XtNhorizDistance, 7, nullptr);
  // Each unusable base is treated as if none were set, but the distance still applies: x is the 7
  // given, and y the default 4.
  EXPECT_EQ(CoreGeometry(child), (Geometry{7, 4, 10, 10}));
}

TEST_F(FormTest, RegistryHoldsBoxAndForm) {
  // The expected entry is the address of the class pointer variable, not the class record it
  // points to.
  kivtest::ExpectRegistryRow("box", &boxWidgetClass);
  kivtest::ExpectRegistryRow("form", &formWidgetClass);
}

}  // namespace
