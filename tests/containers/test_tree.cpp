// SPDX-License-Identifier: MIT
// Tree: exact node places for a table of shapes, gaps and gravities, the
// connecting lines, re-parenting through "treeParent" (cycles and foreign
// parents refused), destroying and unmanaging nodes, the Tree's size
// negotiation, and trees of 10,000 nodes and a chain of a million.
#include "ContainerFixtures.h"

#include <kiv/TreeP.h>

#include <map>
#include <string>
#include <vector>

using containers::AskSize;

namespace {

// One node of a tree to build. The parent is looked up by name among the nodes already made, so a
// list must name each parent before its children, and names must be unique within it.
struct NodeDef {
  const char* name;
  const char* parent;  // null: a top-level node
  int width, height;
};

struct Place {
  int x, y;
  bool operator==(const Place&) const = default;
};
// GoogleTest finds this operator through the type's own namespace and prints a failed place as
// "+61+16" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "+" << p.x << "+" << p.y;
}

class TreeTest : public kivtest::XTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*allowShellResize: true", "*background: white", "*Tree.foreground: black"};
  }

  // Builds a Tree with its nodes and leaves it in tree_ and nodes_ for the helpers below. An
  // earlier Tree is forgotten, not destroyed, so a test that builds several destroys each one
  // itself. A null parent means top_.
  Widget MakeTree(const std::vector<NodeDef>& defs, XtGravity gravity = WestGravity,
                  Widget parent = nullptr) {
    tree_ = XtVaCreateManagedWidget("tree", treeWidgetClass, parent ? parent : top_, XtNgravity,
                                    gravity, XtNborderWidth, 0, nullptr);
    nodes_.clear();
    for (const NodeDef& s : defs) {
      // The at() call throws if the parent has not been created yet, so a wrongly ordered list
      // cannot quietly yield a top-level node.
      Widget parent_node = s.parent ? nodes_.at(s.parent) : nullptr;
      nodes_[s.name] =
          XtVaCreateManagedWidget(s.name, widgetClass, tree_, XtNwidth, s.width, XtNheight,
                                  s.height, XtNborderWidth, 0, XtNtreeParent, parent_node, nullptr);
    }
    return tree_;
  }

  Place PlaceOf(const char* name) {
    Widget w = nodes_.at(name);
    return {w->core.x, w->core.y};
  }
  Widget NodeNamed(const char* name) { return nodes_.at(name); }
  // The cast holds only for children of a Tree, because the parent's class decides the layout of
  // the constraint record. The hidden root has such a record too, which is why ChildrenOf(Root())
  // works.
  TreeConstraintsPart& Constraints(Widget w) {
    return reinterpret_cast<TreeConstraints>(w->core.constraints)->tree;
  }
  Widget Root() { return reinterpret_cast<TreeWidget>(tree_)->tree.tree_root; }
  std::vector<Widget> ChildrenOf(Widget w) {
    const TreeConstraintsPart& tc = Constraints(w);
    // The two pointers select the vector's range constructor, as a pointer to Widget does not
    // convert to a Widget. The result is a copy in list order, and is empty for a leaf.
    return {tc.children, tc.children + tc.n_children};
  }

  Widget tree_ = nullptr;
  std::map<std::string, Widget> nodes_;
};

// A parent with two leaves; a parent taller than its leaves together.
const std::vector<NodeDef> kFork = {{"a", nullptr, 40, 20}, {"b", "a", 30, 10}, {"c", "a", 30, 10}};
// Here the parent is 60 high, while b, the default gap of 6 and c need only 10 + 6 + 10 = 26.
const std::vector<NodeDef> kTallParent = {
    {"a", nullptr, 40, 60}, {"b", "a", 30, 10}, {"c", "a", 30, 10}};
// Two top-level nodes, one with a grandchild.
const std::vector<NodeDef> kTwoRoots = {
    {"a", nullptr, 20, 10}, {"b", "a", 20, 10}, {"d", "b", 10, 10}, {"e", nullptr, 20, 30}};

// Lays out each shape in a shell of its own and compares the places and the Tree's size with
// figures worked out by hand.
TEST_F(TreeTest, PlacesEveryNode) {
  struct Case {
    const char* what;
    const std::vector<NodeDef>* shape;
    XtGravity gravity;
    Dimension hspace, vspace;  // 0 and 0: the defaults
    std::map<std::string, Place> places;
    int width, height;
  };
  // With the default gaps, 20 along the growth direction and 6 across it, the west fork puts a at
  // x 1 and its children at 1 + 40 + 20 = 61. c starts at 10 + 6 = 16, and a is centred on the 26
  // rows of its children: (26 - 20) / 2 = 3. The width is 61 + 30 + 20 = 111. East mirrors x
  // within that width: 111 - 1 - 40 = 70 for a and 111 - 61 - 30 = 20 for b.
  const Case cases[] = {
      {"west fork",
       &kFork,
       WestGravity,
       0,
       0,
       {{"a", {1, 3}}, {"b", {61, 0}}, {"c", {61, 16}}},
       111,
       31},
      {"east fork mirrors west",
       &kFork,
       EastGravity,
       0,
       0,
       {{"a", {70, 3}}, {"b", {20, 0}}, {"c", {20, 16}}},
       111,
       31},
      {"north fork",
       &kFork,
       NorthGravity,
       0,
       0,
       {{"a", {13, 1}}, {"b", {0, 41}}, {"c", {36, 41}}},
       81,
       71},
      {"south fork mirrors north",
       &kFork,
       SouthGravity,
       0,
       0,
       {{"a", {13, 50}}, {"b", {0, 20}}, {"c", {36, 20}}},
       81,
       71},
      // The children are centred against the taller parent, which keeps
      // its place.
      {"west tall parent",
       &kTallParent,
       WestGravity,
       0,
       0,
       {{"a", {1, 0}}, {"b", {61, 14}}, {"c", {61, 30}}},
       111,
       74},
      {"west fork, gaps 10 and 2",
       &kFork,
       WestGravity,
       10,
       2,
       {{"a", {1, 1}}, {"b", {51, 0}}, {"c", {51, 12}}},
       91,
       27},
      // Each depth is as wide as its widest node: d starts after b's column.
      {"west, two top-level nodes",
       &kTwoRoots,
       WestGravity,
       0,
       0,
       {{"a", {1, 0}}, {"b", {41, 0}}, {"d", {81, 0}}, {"e", {1, 16}}},
       111,
       61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widget shell = XtVaAppCreateShell("shell", "Shell", applicationShellWidgetClass, dpy_, nullptr);
    MakeTree(*c.shape, c.gravity, shell);
    XtRealizeWidget(shell);  // the first layout
    // The gaps change after the first layout, so this case also needs XtSetValues to lay the nodes
    // out again by itself.
    if (c.hspace || c.vspace)
      XtVaSetValues(tree_, XtNhSpace, c.hspace, XtNvSpace, c.vspace, nullptr);
    for (const auto& [name, place] : c.places) EXPECT_EQ(PlaceOf(name.c_str()), place) << name;
    EXPECT_EQ(tree_->core.width, c.width);
    EXPECT_EQ(tree_->core.height, c.height);
    XtDestroyWidget(shell);
  }
}

// The wide gap of 20 runs from parent to child and the narrow one of 6 between siblings, so hpad
// and vpad trade values when the tree grows up or down. The Trees are empty because only the
// resources matter.
TEST_F(TreeTest, DefaultGapsFollowTheGrowthDirection) {
  struct Case {
    XtGravity gravity;
    Dimension hspace, vspace;
  };
  for (const Case& c : {Case{WestGravity, 20, 6}, Case{EastGravity, 20, 6},
                        Case{NorthGravity, 6, 20}, Case{SouthGravity, 6, 20}}) {
    MakeTree({}, c.gravity);
    TreeWidget tw = reinterpret_cast<TreeWidget>(tree_);
    EXPECT_EQ(tw->tree.hpad, c.hspace) << c.gravity;
    EXPECT_EQ(tw->tree.vpad, c.vspace) << c.gravity;
    XtDestroyWidget(tree_);
  }
  // Any other gravity falls back to West at creation, and to the previous
  // one on a change.
  MakeTree({}, CenterGravity);
  EXPECT_EQ(reinterpret_cast<TreeWidget>(tree_)->tree.gravity, WestGravity);
  EXPECT_EQ(reinterpret_cast<TreeWidget>(tree_)->tree.hpad, 20);
  // Switching between sideways and up-down swaps the gaps.
  XtVaSetValues(tree_, XtNgravity, NorthGravity, nullptr);
  EXPECT_EQ(reinterpret_cast<TreeWidget>(tree_)->tree.hpad, 6);
  EXPECT_EQ(reinterpret_cast<TreeWidget>(tree_)->tree.vpad, 20);
  // StaticGravity is not one of the four directions. NorthGravity has to survive, which tells
  // keeping the previous value apart from falling back to West.
  XtVaSetValues(tree_, XtNgravity, StaticGravity, nullptr);
  EXPECT_EQ(reinterpret_cast<TreeWidget>(tree_)->tree.gravity, NorthGravity);
}

TEST_F(TreeTest, GravityConverter) {
  MakeTree(kFork);
  // The size given with a typed string counts the terminating null: 5 letters and 1.
  XtVaSetValues(tree_, XtVaTypedArg, XtNgravity, XtRString, "north", 6, nullptr);
  EXPECT_EQ(reinterpret_cast<TreeWidget>(tree_)->tree.gravity, NorthGravity);
  // The converted value must also trigger a layout: b and c span 30 + 6 + 30 = 66 columns, so a is
  // centred at (66 - 40) / 2 = 13.
  EXPECT_EQ(PlaceOf("a"), (Place{13, 1}));
}

TEST_F(TreeTest, LinesJoinParentsToChildren) {
  MakeTree(kFork);
  XtVaSetValues(tree_, XtVaTypedArg, XtNforeground, XtRString, "red", 4, nullptr);
  RealizeAndWait();
  const unsigned long red = NamedPixel("red"), white = NamedPixel("white");
  // From a's right middle (41, 13) to b's and c's left middles (61, 5) and
  // (61, 21).
  EXPECT_EQ(PixelAt(tree_, 41, 13), red);
  // The next two points are the midpoints of the lines: (41 + 61) / 2 = 51 across, with (13 + 5) /
  // 2 = 9 and (13 + 21) / 2 = 17 down. The point between them at (51, 13) lies on neither line.
  EXPECT_EQ(PixelAt(tree_, 51, 9), red);
  EXPECT_EQ(PixelAt(tree_, 51, 17), red);
  EXPECT_EQ(PixelAt(tree_, 51, 13), white);
  // Nothing from the hidden root to the top-level node.
  EXPECT_EQ(PixelAt(tree_, 0, 0), white);
  EXPECT_EQ(PixelAt(tree_, 0, 13), white);

  // A node's own GC draws the lines to its children.
  XGCValues values;
  values.foreground = NamedPixel("blue");
  GC blue = XtGetGC(tree_, GCForeground, &values);
  XtVaSetValues(NodeNamed("a"), XtNtreeGC, blue, nullptr);
  // Zero width and height clear the whole window, and the final True asks the server for an Expose
  // event, which gets the lines drawn again with the new GC.
  XClearArea(dpy_, XtWindow(tree_), 0, 0, 0, 0, True);
  EXPECT_EQ(PixelAt(tree_, 41, 13), NamedPixel("blue"));
  XtReleaseGC(tree_, blue);
}

TEST_F(TreeTest, ReparentingMovesTheSubtree) {
  MakeTree(kTwoRoots);
  RealizeAndWait();
  // e goes under d: it leaves the top level and is placed once, at depth 4.
  XtVaSetValues(NodeNamed("e"), XtNtreeParent, NodeNamed("d"), nullptr);
  EXPECT_EQ(ChildrenOf(Root()), (std::vector<Widget>{NodeNamed("a")}));
  EXPECT_EQ(ChildrenOf(NodeNamed("d")), (std::vector<Widget>{NodeNamed("e")}));
  // The chain is now a, b, d, e, so e starts one gap after d: 81 + 10 + 20 = 111. At 30 high it is
  // the tallest, and d is centred against it at (30 - 10) / 2 = 10.
  EXPECT_EQ(PlaceOf("e"), (Place{111, 0}));
  EXPECT_EQ(PlaceOf("d"), (Place{81, 10}));

  // To none: the node leaves the tree's lists and is no longer placed.
  XtVaSetValues(NodeNamed("b"), XtNtreeParent, nullptr, nullptr);
  EXPECT_TRUE(ChildrenOf(NodeNamed("a")).empty());
  EXPECT_EQ(ChildrenOf(Root()), (std::vector<Widget>{NodeNamed("a")}));
  // A null parent alone does not tell a detached node from a top-level one, since both have it.
  // The difference is whether the root's list holds the node, hence the check on Root() above.
  EXPECT_EQ(Constraints(NodeNamed("b")).parent, nullptr);
}

// A refused parent must leave the old one in the constraint record, warn exactly once and link the
// node nowhere.
TEST_F(TreeTest, CyclesAndForeignParentsAreRefused) {
  MakeTree(kTwoRoots);
  Widget outsider = XtVaCreateWidget("outsider", widgetClass, top_, nullptr);
  struct Case {
    const char* node;
    Widget parent;
  };
  // In turn: a below its own grandchild d, b below itself, a widget outside the Tree, and the
  // hidden root, which callers may not name as a parent.
  const Case cases[] = {
      {"a", NodeNamed("d")}, {"b", NodeNamed("b")}, {"a", outsider}, {"a", Root()}};
  for (const Case& c : cases) {
    ClearMessages();
    Widget node = NodeNamed(c.node);
    Widget before = Constraints(node).parent;
    XtVaSetValues(node, XtNtreeParent, c.parent, nullptr);
    EXPECT_EQ(Constraints(node).parent, before) << c.node;
    // An assertion that ends the test, because the checks after it index the first warning.
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0].name, "treeParent");
    EXPECT_EQ(Warnings()[0].type, "invalidParent");
    EXPECT_EQ(Warnings()[0].klass, "KivWarning");
    EXPECT_EQ(Warnings()[0].text, std::string("Tree: ") + c.node + " cannot be placed under " +
                                      XtName(c.parent) + " (not a node of its tree, or below it)");
  }
  EXPECT_EQ(ChildrenOf(NodeNamed("d")).size(), 0u);

  // At creation a foreign parent makes a top-level node.
  ClearMessages();
  Widget late = XtVaCreateManagedWidget("late", widgetClass, tree_, XtNwidth, 5, XtNheight, 5,
                                        XtNtreeParent, outsider, nullptr);
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Constraints(late).parent, nullptr);
  // The new node is appended after a and e, so it is the last in the root's list.
  EXPECT_EQ(ChildrenOf(Root()).back(), late);
}

TEST_F(TreeTest, DestroyedNodeHandsItsChildrenUp) {
  MakeTree({{"a", nullptr, 20, 10},
            {"b", "a", 20, 10},
            {"x", "b", 10, 10},
            {"y", "b", 10, 10},
            {"c", "a", 20, 10}});
  RealizeAndWait();
  XtDestroyWidget(NodeNamed("b"));
  ProcessPending();  // the destroy completes once dispatching returns
  // The orphans x and y go to the end of a's list and do not take b's slot, so c moves up to the
  // top and they follow at steps of 10 + 6 = 16.
  EXPECT_EQ(ChildrenOf(NodeNamed("a")),
            (std::vector<Widget>{NodeNamed("c"), NodeNamed("x"), NodeNamed("y")}));
  EXPECT_EQ(Constraints(NodeNamed("x")).parent, NodeNamed("a"));
  EXPECT_EQ(PlaceOf("c"), (Place{41, 0}));
  EXPECT_EQ(PlaceOf("x"), (Place{41, 16}));
  EXPECT_EQ(PlaceOf("y"), (Place{41, 32}));

  // A destroyed top-level node hands its children to the top level.
  XtDestroyWidget(NodeNamed("a"));
  ProcessPending();
  EXPECT_EQ(ChildrenOf(Root()).size(), 3u);
  EXPECT_EQ(Constraints(NodeNamed("c")).parent, nullptr);
}

// With b and x unmanaged, the third column disappears and the width falls to 41 + 20 + 20 = 81.
// Managing them again restores the former order, b before c, so unmanaging must not reorder a's
// list.
TEST_F(TreeTest, UnmanagedSubtreesAreLeftOut) {
  MakeTree({{"a", nullptr, 20, 10}, {"b", "a", 20, 10}, {"x", "b", 10, 10}, {"c", "a", 20, 10}});
  RealizeAndWait();
  Widget subtree[] = {NodeNamed("b"), NodeNamed("x")};
  XtUnmanageChildren(subtree, 2);
  EXPECT_EQ(PlaceOf("c"), (Place{41, 0}));
  EXPECT_EQ(tree_->core.width, 81);
  XtManageChildren(subtree, 2);
  EXPECT_EQ(PlaceOf("b"), (Place{41, 0}));
  EXPECT_EQ(PlaceOf("c"), (Place{41, 16}));
  EXPECT_EQ(PlaceOf("x"), (Place{81, 0}));
}

TEST_F(TreeTest, NodeRequestsAndForcedLayout) {
  MakeTree(kFork);
  RealizeAndWait();
  Widget b = NodeNamed("b");
  XtWidgetGeometry move{};
  move.request_mode = CWX;
  move.x = 5;
  EXPECT_EQ(XtMakeGeometryRequest(b, &move, nullptr), XtGeometryNo);

  // Granted, but without autoReconfigure nothing moves until asked.
  EXPECT_EQ(AskSize(b, 30, 40), XtGeometryYes);
  // The node takes its new height at once, so until the forced layout b covers rows 0 to 39 and
  // overlaps c at 16. Afterwards c starts at 40 + 6 = 46.
  EXPECT_EQ(b->core.height, 40);
  EXPECT_EQ(PlaceOf("c"), (Place{61, 16}));
  KivTreeForceLayout(tree_);
  EXPECT_EQ(PlaceOf("c"), (Place{61, 46}));

  XtVaSetValues(tree_, XtNautoReconfigure, True, nullptr);
  EXPECT_EQ(AskSize(b, 30, 10), XtGeometryYes);
  EXPECT_EQ(PlaceOf("c"), (Place{61, 16}));

  // A resize from the parent does not lay out again.
  XtResizeWidget(tree_, 300, 300, 0);
  EXPECT_EQ(PlaceOf("c"), (Place{61, 16}));
}

TEST_F(TreeTest, QueryGeometryOffersTheTreeSize) {
  MakeTree(kFork);
  XtRealizeWidget(top_);
  XtWidgetGeometry intended{}, preferred{};
  // An empty proposal to a Tree that already has its preferred size is answered with XtGeometryNo,
  // meaning no change is wanted; the reply still carries that size.
  EXPECT_EQ(XtQueryGeometry(tree_, &intended, &preferred), XtGeometryNo);
  EXPECT_EQ(preferred.width, 111);
  EXPECT_EQ(preferred.height, 31);
  intended.request_mode = CWWidth | CWHeight;
  intended.width = 111;
  intended.height = 31;
  EXPECT_EQ(XtQueryGeometry(tree_, &intended, &preferred), XtGeometryYes);
  // Moves the Tree off its preferred size. A proposal of the width alone then leaves the height
  // open, so the answer is a compromise, neither yes nor no.
  XtResizeWidget(tree_, 50, 50, 0);
  intended.request_mode = CWWidth;
  EXPECT_EQ(XtQueryGeometry(tree_, &intended, &preferred), XtGeometryAlmost);
}

// Checks both ways a tree can get large, very broad and very deep. Places are 16-bit signed and
// sizes 16-bit unsigned, so they must stop at 32767 and 65535 and not wrap round.
TEST_F(TreeTest, TenThousandNodes) {
  // Siblings: places past the 16-bit range stop at its end, and so does the
  // Tree's size.
  tree_ = XtVaCreateManagedWidget("tree", treeWidgetClass, top_, XtNborderWidth, 0, nullptr);
  std::vector<Widget> nodes;
  for (int i = 0; i < 10000; ++i)
    nodes.push_back(XtVaCreateWidget("n", widgetClass, tree_, XtNwidth, 10, XtNheight, 10,
                                     XtNborderWidth, 0, nullptr));
  // Managing all the nodes in one call spares the Tree a separate notice for each of them. Xt also
  // holds such notices back until the parent is realized, so the layout is requested explicitly
  // next.
  XtManageChildren(nodes.data(), static_cast<Cardinal>(nodes.size()));
  KivTreeForceLayout(tree_);
  EXPECT_EQ(nodes[0]->core.y, 0);
  EXPECT_EQ(nodes[1]->core.y, 16);
  // 2047 * 16 = 32752 is the last place that fits; the next would be 32768. Node 9999 would belong
  // at 159984 and stops at the limit.
  EXPECT_EQ(nodes[2047]->core.y, 2047 * 16);
  EXPECT_EQ(nodes[9999]->core.y, 32767);
  EXPECT_EQ(tree_->core.height, 65535);
  XtDestroyWidget(tree_);

  // A chain: one node per depth.
  tree_ = XtVaCreateManagedWidget("tree", treeWidgetClass, top_, XtNborderWidth, 0, nullptr);
  // The old pointers refer to widgets destroyed with the first Tree.
  nodes.clear();
  Widget parent = nullptr;
  for (int i = 0; i < 10000; ++i) {
    // Each node becomes the parent of the next, and the first, with a null parent, is top-level.
    // The depth step is 2 + 20 = 22, so node 1000 stands at 22001, while node 9999 would be at
    // 219979 and is held at 32767.
    parent = XtVaCreateWidget("n", widgetClass, tree_, XtNwidth, 2, XtNheight, 10, XtNborderWidth,
                              0, XtNtreeParent, parent, nullptr);
    nodes.push_back(parent);
  }
  XtManageChildren(nodes.data(), static_cast<Cardinal>(nodes.size()));
  KivTreeForceLayout(tree_);
  EXPECT_EQ(nodes[0]->core.x, 1);
  EXPECT_EQ(nodes[1]->core.x, 23);
  EXPECT_EQ(nodes[1000]->core.x, 1 + 1000 * 22);
  EXPECT_EQ(nodes[9999]->core.x, 32767);
  EXPECT_EQ(nodes[9999]->core.y, 0);
  EXPECT_EQ(tree_->core.width, 65535);
}

// Layout walks the tree without recursing per level: a chain of a million
// nodes lays out, loses its top node (its child moves up and the rest is laid
// out again) and goes with the Tree.
TEST_F(TreeTest, AMillionNodeChain) {
  constexpr int kDepth = 1000000;
  tree_ = XtVaCreateManagedWidget("tree", treeWidgetClass, top_, XtNborderWidth, 0, XtNhSpace, 1,
                                  nullptr);
  std::vector<Widget> nodes;
  nodes.reserve(kDepth);
  Widget parent = nullptr;
  for (int i = 0; i < kDepth; ++i) {
    parent = XtVaCreateWidget("n", widgetClass, tree_, XtNwidth, 1, XtNheight, 10, XtNborderWidth,
                              0, XtNtreeParent, parent, nullptr);
    nodes.push_back(parent);
  }
  XtManageChildren(nodes.data(), static_cast<Cardinal>(nodes.size()));
  KivTreeForceLayout(tree_);
  EXPECT_EQ(nodes[0]->core.x, 1);  // past the hidden root's column
  EXPECT_EQ(nodes[1]->core.x, 3);
  EXPECT_EQ(nodes[16000]->core.x, 1 + 2 * 16000);
  EXPECT_EQ(nodes[kDepth - 1]->core.x, 32767);
  EXPECT_EQ(nodes[kDepth - 1]->core.y, 0);
  EXPECT_EQ(reinterpret_cast<TreeWidget>(tree_)->tree.maxwidth, 65535);

  XtDestroyWidget(nodes[0]);
  EXPECT_EQ(ChildrenOf(Root()), std::vector<Widget>{nodes[1]});
  EXPECT_EQ(nodes[1]->core.x, 1);
  EXPECT_EQ(nodes[16001]->core.x, 1 + 2 * 16000);
  XtDestroyWidget(tree_);
  ProcessPending();
}

}  // namespace
