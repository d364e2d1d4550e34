// SPDX-License-Identifier: MIT
// Panes, lists and trees, in one row: a Paned window of three panes with
// grips on the borders, a List of file names in a Viewport with one name
// highlighted, and one small tree grown sideways and downward.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Label.h>
#include <kiv/List.h>
#include <kiv/Paned.h>
#include <kiv/Tree.h>
#include <kiv/Viewport.h>

#include "Rows.h"
#include "Sections.h"

namespace {

// The strings stay alive for as long as the List shows them.
const char* kFileNames[] = {
    "Makefile",  "README.md", "build.sh",  "config.h",  "gallery.cpp", "gallery.png", "List.cpp",
    "Paned.cpp", "Tree.cpp",  "Grip.cpp",  "notes.txt", "run",         "shapes.xbm",  "paper.tex",
    "todo.txt",  "view.cpp",  "widgets.a", "x11.pc",    nullptr,
};
constexpr int kHighlighted = 7;  // "Paned.cpp"

Widget Pane(Widget paned, const char* name, const char* text, int height) {
  return XtVaCreateManagedWidget(name, labelWidgetClass, paned, XtNlabel, text,
                                 XtNpreferredPaneSize, height, XtNshadowWidth, 0, nullptr);
}

// A tree of Labels: a root with two children, the first with two of its own.
Widget MakeSmallTree(Widget row, const char* name, XtGravity gravity) {
  const bool sideways = gravity == WestGravity || gravity == EastGravity;
  Widget tree = XtVaCreateManagedWidget(name, treeWidgetClass, row, XtNgravity, gravity, XtNhSpace,
                                        sideways ? 16 : 6, XtNvSpace, sideways ? 4 : 10,
                                        XtNborderWidth, 0, nullptr);
  auto node = [tree](const char* node_name, const char* text, Widget parent) {
    return XtVaCreateManagedWidget(node_name, labelWidgetClass, tree, XtNlabel, text, XtNtreeParent,
                                   parent, XtNborderWidth, 1, nullptr);
  };
  Widget root = node("root", "widgets", nullptr);
  Widget containers = node("containers", "containers", root);
  node("paned", "Paned", containers);
  node("tree", "Tree", containers);
  node("list", "List", root);
  return tree;
}

}  // namespace

Widget MakePanesSection(Widget parent) {
  // One row, low enough that the gallery still fits a 1024-pixel screen.
  Widget section = MakeSectionForm(parent, "panesSection");
  Widget row = MakeRow(section, nullptr, "panesListAndTrees",
                       "Three panes with grips; a List in a Viewport; one tree grown two ways");
  Widget paned = XtVaCreateManagedWidget("paned", panedWidgetClass, row, XtNwidth, 150,
                                         XtNborderWidth, 1, nullptr);
  Pane(paned, "top", "Drag a grip", 26);
  Pane(paned, "middle", "Middle pane", 30);
  Pane(paned, "bottom", "Bottom pane", 26);

  Widget viewport = XtVaCreateManagedWidget("viewport", viewportWidgetClass, row, XtNwidth, 230,
                                            XtNheight, 84, XtNallowVert, True, XtNforceBars, True,
                                            XtNuseRight, True, XtNborderWidth, 1, nullptr);
  Widget list = XtVaCreateManagedWidget("files", listWidgetClass, viewport, XtNlist, kFileNames,
                                        XtNdefaultColumns, 2, XtNforceColumns, True, XtNborderWidth,
                                        0, nullptr);
  // Before realizing this records the item; the first exposure draws it.
  KivListHighlight(list, kHighlighted);

  MakeSmallTree(row, "westTree", WestGravity);
  MakeSmallTree(row, "northTree", NorthGravity);
  return section;
}
