// SPDX-License-Identifier: MIT
// Tree: children placed as the nodes of a tree.  Every node keeps the list
// of the nodes below it in its constraints; a hidden 1x1 core widget is the
// parent of the top-level nodes.  A layout measures every subtree's box
// (first pass), places the nodes from the root outward (second pass), then
// mirrors the places for East and South gravity.
#include <kiv/TreeP.h>

#include <X11/Xmu/Converters.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "init/Geometry.h"
#include "init/GeometryTrace.h"
#include "init/Messages.h"
#include "init/Resources.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(TreeRec, tree.field)

// Both spacings default to 0. When both are still 0, Initialize takes that as not set and picks
// values to suit the gravity.
XtResource resources[] = {
    KIV_RESOURCE(XtNautoReconfigure, XtCAutoReconfigure, XtRBoolean, sizeof(Boolean),
                 OFFSET(auto_reconfigure), XtRImmediate, False),
    KIV_RESOURCE(XtNhSpace, XtCHSpace, XtRDimension, sizeof(Dimension), OFFSET(hpad), XtRImmediate,
                 0),
    KIV_RESOURCE(XtNvSpace, XtCVSpace, XtRDimension, sizeof(Dimension), OFFSET(vpad), XtRImmediate,
                 0),
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNlineWidth, XtCLineWidth, XtRDimension, sizeof(Dimension), OFFSET(line_width),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNgravity, XtCGravity, XtRGravity, sizeof(XtGravity), OFFSET(gravity),
                 XtRImmediate, WestGravity),
};

#undef OFFSET

#define OFFSET(field) XtOffsetOf(TreeConstraintsRec, tree.field)

// A null treeParent marks a top-level node, and a null treeGC makes Redisplay fall back to the
// Tree's own GC. The other constraint fields have no resource behind them, so NodeInitialize has
// to set them.
XtResource constraintResources[] = {
    KIV_RESOURCE(XtNtreeParent, XtCTreeParent, XtRWidget, sizeof(Widget), OFFSET(parent),
                 XtRImmediate, nullptr),
    KIV_RESOURCE(XtNtreeGC, XtCTreeGC, XtRGC, sizeof(GC), OFFSET(gc), XtRImmediate, nullptr),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void ChangeManaged(Widget);
void NodeInitialize(Widget, Widget, ArgList, Cardinal*);
void NodeDestroy(Widget);
Boolean NodeSetValues(Widget, Widget, Widget, ArgList, Cardinal*);

}  // namespace

extern "C" {

// There is no resize method, so a new window size by itself moves no node. visible_interest makes
// the Intrinsics keep core.visible up to date, which Redisplay tests before it draws.
TreeClassRec treeClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&constraintClassRec),
            .class_name = const_cast<char*>("Tree"),
            .widget_size = sizeof(TreeRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = True,
            .compress_enterleave = True,
            .visible_interest = True,
            .destroy = Destroy,
            .resize = nullptr,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = kiv::trace::TracedQuery<QueryGeometry>,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .composite_class =
        {
            .geometry_manager = kiv::trace::TracedManager<GeometryManager>,
            .change_managed = ChangeManaged,
            .insert_child = XtInheritInsertChild,
            .delete_child = XtInheritDeleteChild,
            .extension = nullptr,
        },
    .constraint_class =
        {
            .resources = constraintResources,
            .num_resources = XtNumber(constraintResources),
            .constraint_size = sizeof(TreeConstraintsRec),
            .initialize = NodeInitialize,
            .destroy = NodeDestroy,
            .set_values = NodeSetValues,
            .extension = nullptr,
        },
    .tree_class = {.extension = nullptr},
};

WidgetClass treeWidgetClass = reinterpret_cast<WidgetClass>(&treeClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

TreeWidget AsTree(Widget w) { return reinterpret_cast<TreeWidget>(w); }
// Valid only for children of a Tree, whose constraint record has this layout; for another widget
// the cast would read unrelated memory. That is why a proposed parent must pass IsNodeOf before
// its constraints are read.
TreeConstraintsPart& Node(Widget w) {
  return reinterpret_cast<TreeConstraints>(w->core.constraints)->tree;
}

// When true, levels follow each other along x with hpad between them, and siblings are stacked
// along y with vpad between them. For North and South gravity the two axes change roles.
bool IsHorizontal(TreeWidget tw) {
  return tw->tree.gravity == WestGravity || tw->tree.gravity == EastGravity;
}

// Wide intermediate sizes go back into the Intrinsics' 16-bit fields
// through the shared clamps.
using kiv::geometry::ToDimension;
using kiv::geometry::ToPosition;

int OuterWidth(Widget w) { return w->core.width + 2 * w->core.border_width; }
int OuterHeight(Widget w) { return w->core.height + 2 * w->core.border_width; }

// A node takes part in the layout when it is managed (the hidden root
// always does).
bool IsLaidOut(TreeWidget tw, Widget w) { return w == tw->tree.tree_root || XtIsManaged(w); }

// --- node lists -------------------------------------------------------------

void InsertNode(Widget parent, Widget node) {
  // The capacity runs 0, 2, 5, 9, 15, so a long list needs few reallocations, and XtRealloc treats
  // the null list of a new node as a fresh allocation. The array may move, so no pointer into it
  // may be kept across this call.
  TreeConstraintsPart& pc = Node(parent);
  if (pc.n_children == pc.max_children) {
    pc.max_children += pc.max_children / 2 + 2;
    pc.children = reinterpret_cast<Widget*>(
        XtRealloc(reinterpret_cast<char*>(pc.children),
                  static_cast<Cardinal>(pc.max_children * sizeof(Widget))));
  }
  pc.children[pc.n_children++] = node;
  // For a top-level node this names the hidden root, while other code expects null there.
  // NodeInitialize and NodeDestroy therefore write the parent again after the call.
  Node(node).parent = parent;
}

void DeleteNode(Widget parent, Widget node) {
  TreeConstraintsPart& pc = Node(parent);
  Widget* end = pc.children + pc.n_children;
  Widget* found = std::find(pc.children, end, node);
  if (found == end) return;
  // Later entries shift down one slot, so the siblings keep the order in which they are placed.
  // The capacity stays as it is, and the removed node's own parent link is left to the caller.
  std::copy(found + 1, end, found);
  pc.children[--pc.n_children] = nullptr;
}

// The list a node with `parent` belongs to: its parent's, or the hidden
// root's for a top-level node.
Widget ListHolder(TreeWidget tw, Widget parent) { return parent ? parent : tw->tree.tree_root; }

// A tree parent must be another node of the same Tree.
bool IsNodeOf(TreeWidget tw, Widget parent) {
  // The hidden root is refused as well, because a node directly below it is recorded with a null
  // parent instead. A parent that is being destroyed would soon take its list with it.
  return XtParent(parent) == reinterpret_cast<Widget>(tw) && parent != tw->tree.tree_root &&
         !parent->core.being_destroyed;
}

// Whether `parent` is `node` or below it (a parent the node cannot take).
// Costs the depth of `parent`.
bool IsAtOrBelow(Widget parent, Widget node) {
  // The null parent of a top-level node ends the climb. Refusing a parent found this way keeps the
  // links free of loops, and the climb itself depends on that to finish.
  for (Widget up = parent; up; up = Node(up).parent)
    if (up == node) return true;
  return false;
}

void WarnInvalidParent(Widget node, Widget parent) {
  kiv::Warning(node, {"treeParent", "invalidParent", kiv::kWarningClass},
               "Tree: %s cannot be placed under %s (not a node of its tree, or below it)",
               {XtName(node), XtName(parent)});
}

// --- layout -------------------------------------------------------------------

void EnsureDepth(TreeWidget tw, int depth) {
  // The array holds one entry per depth and at least doubles: reaching depth 10 with 10 entries
  // makes it 20. XtRealloc leaves the added entries unset, and they must be 0 because MeasureTree
  // takes maxima against them.
  if (depth < tw->tree.n_largest) return;
  const int old_count = tw->tree.n_largest;
  const int count = std::max(depth + 1, 2 * old_count);
  tw->tree.largest = reinterpret_cast<Dimension*>(XtRealloc(
      reinterpret_cast<char*>(tw->tree.largest), static_cast<Cardinal>(count * sizeof(Dimension))));
  std::fill(tw->tree.largest + old_count, tw->tree.largest + count, 0);
  tw->tree.n_largest = count;
}

// Visits `top` and every laid-out node below it, depth first and in the
// order of the nodes' lists: enter(node, depth) before a node's children,
// leave(node, depth) after them.  The path is kept in a vector, not on the
// call stack, so that a chain a million nodes deep costs memory, not a stack
// overflow.  Costs O(nodes).
template <typename Enter, typename Leave>
void WalkSubtree(TreeWidget tw, Widget top, Enter&& enter, Leave&& leave) {
  struct Frame {
    Widget node;
    int next;  // the index of the next child to visit
  };
  std::vector<Frame> path{{top, 0}};
  enter(top, 0);
  while (!path.empty()) {
    Frame& frame = path.back();
    const TreeConstraintsPart& tc = Node(frame.node);
    if (frame.next < tc.n_children) {
      // The index is advanced before the push, since push_back may move the vector's storage and
      // leave the frame reference dangling. An unmanaged child is skipped together with everything
      // below it.
      Widget child = tc.children[frame.next++];
      if (!IsLaidOut(tw, child)) continue;
      // The length of the path before the push is the child's depth: with only the top node on it
      // the length is 1, and the top's children are at depth 1.
      const int depth = static_cast<int>(path.size());
      path.push_back({child, 0});
      enter(child, depth);
    } else {
      leave(frame.node, static_cast<int>(path.size()) - 1);
      path.pop_back();
    }
  }
}

// Measures the box of every node below the root, each from its children's.
void MeasureTree(TreeWidget tw) {
  const bool horizontal = IsHorizontal(tw);
  // On the way down, the largest outer size along the growth axis is kept for each depth.
  // PlaceTree steps by it, so all nodes of one level start on the same line however much their
  // sizes differ.
  auto enter = [tw, horizontal](Widget w, int depth) {
    EnsureDepth(tw, depth);
    tw->tree.largest[depth] = std::max<Dimension>(
        tw->tree.largest[depth], ToDimension(horizontal ? OuterWidth(w) : OuterHeight(w)));
  };
  // Runs once the children's boxes are known. For West gravity with hpad 20 and vpad 6, a 30x20
  // node with two 40x10 leaves gets sub_width 40 and sub_height 2 * (6 + 10) = 32. Its box is 30 +
  // 20 + 40 = 90 wide and max(20, 32 - 6) = 26 high. The surplus spacing comes off the box but
  // stays in bbsubheight.
  auto leave = [tw, horizontal](Widget w, int) {
    TreeConstraintsPart& tc = Node(w);
    std::int64_t box_width = OuterWidth(w), box_height = OuterHeight(w);
    std::int64_t sub_width = 0, sub_height = 0;
    bool any = false;
    for (int i = 0; i < tc.n_children; ++i) {
      Widget child = tc.children[i];
      if (!IsLaidOut(tw, child)) continue;
      any = true;
      const TreeConstraintsPart& cc = Node(child);
      if (horizontal) {
        sub_width = std::max<std::int64_t>(sub_width, cc.bbwidth);
        sub_height += tw->tree.vpad + cc.bbheight;
      } else {
        sub_height = std::max<std::int64_t>(sub_height, cc.bbheight);
        sub_width += tw->tree.hpad + cc.bbwidth;
      }
    }
    if (any) {
      if (horizontal) {
        box_width += tw->tree.hpad + sub_width;
        box_height = std::max(box_height, sub_height - tw->tree.vpad);
      } else {
        box_height += tw->tree.vpad + sub_height;
        box_width = std::max(box_width, sub_width - tw->tree.hpad);
      }
      tc.bbsubwidth = ToDimension(sub_width);
      tc.bbsubheight = ToDimension(sub_height);
    }
    tc.bbwidth = ToDimension(box_width);
    tc.bbheight = ToDimension(box_height);
  };
  WalkSubtree(tw, tw->tree.tree_root, enter, leave);
}

// The extent stays in 64 bits while places are added up; Layout clamps it when it stores the
// result.
struct Totals {
  std::int64_t width = 0, height = 0;
};

// Places every node, the root at (0, 0) and each subtree beside its parent,
// centring a parent on its children unless it is larger than they are
// together; returns the extent of the places.
Totals PlaceTree(TreeWidget tw) {
  const bool horizontal = IsHorizontal(tw);
  // What the node on the path at each depth knows while its children are
  // placed: where the next one goes, and the first and last placed.
  struct Placing {
    // Along the growth axis this stays fixed for all children of the node; across it, each
    // finished child moves it on.
    std::int64_t child_x, child_y;
    Widget first, last;
    bool centre_on_children;
  };
  std::vector<Placing> path;
  Totals totals;
  // Each node starts where its parent's slot says. Only depths above 0 add a spacing after their
  // level, so the 1-pixel hidden root puts the top-level nodes at 1, not at 1 plus the spacing.
  auto enter = [&](Widget w, int depth) {
    std::int64_t x = 0, y = 0;
    if (depth > 0) x = path[depth - 1].child_x, y = path[depth - 1].child_y;
    TreeConstraintsPart& tc = Node(w);
    tc.x = ToPosition(x);
    tc.y = ToPosition(y);
    bool centre_on_children = true;
    if (horizontal) {
      // A node taller than its children together keeps its place, and the children are shifted
      // instead. With a height of 60 and bbsubheight 32, they start (60 - 32) / 2 = 14 lower, and
      // the leave step must not centre the node again.
      if (OuterHeight(w) > tc.bbsubheight) {
        y += (OuterHeight(w) - tc.bbsubheight) / 2;
        centre_on_children = false;
      }
    } else if (OuterWidth(w) > tc.bbsubwidth) {
      x += (OuterWidth(w) - tc.bbsubwidth) / 2;
      centre_on_children = false;
    }
    totals.width = std::max(totals.width, x + tc.bbwidth);
    totals.height = std::max(totals.height, y + tc.bbheight);
    if (horizontal)
      x += tw->tree.largest[depth] + (depth > 0 ? tw->tree.hpad : 0);
    else
      y += tw->tree.largest[depth] + (depth > 0 ? tw->tree.vpad : 0);
    // Deeper slots belong to subtrees that are already finished. Cutting them off and writing this
    // slot afresh keeps a former sibling's first and last child from being taken for this node's.
    path.resize(depth + 1);
    path[depth] = {x, y, nullptr, nullptr, centre_on_children};
  };
  auto leave = [&](Widget w, int depth) {
    const Placing& placing = path[depth];
    TreeConstraintsPart& tc = Node(w);
    // A node is never moved up or left of its place.
    if (Widget first = placing.first; first && placing.centre_on_children) {
      Widget last = placing.last;
      if (horizontal) {
        // The children are already at their final places here, since each was left before its
        // parent. With the first at y 0, the last at y 16 and 10 high, and a parent 20 high, the
        // parent goes to (26 - 20 + 1) / 2 = 3.
        const std::int64_t top = Node(first).y;
        const std::int64_t centred =
            top + (Node(last).y + OuterHeight(last) - top - OuterHeight(w) + 1) / 2;
        if (centred > tc.y) tc.y = ToPosition(centred);
      } else {
        const std::int64_t left = Node(first).x;
        const std::int64_t centred =
            left + (Node(last).x + OuterWidth(last) - left - OuterWidth(w) + 1) / 2;
        if (centred > tc.x) tc.x = ToPosition(centred);
      }
    }
    if (depth == 0) return;
    // The next sibling starts after this node's whole box, not after the node itself, so that the
    // two subtrees do not overlap.
    Placing& parent = path[depth - 1];
    if (horizontal)
      parent.child_y += tw->tree.vpad + tc.bbheight;
    else
      parent.child_x += tw->tree.hpad + tc.bbwidth;
    if (!parent.first) parent.first = w;
    parent.last = w;
  };
  WalkSubtree(tw, tw->tree.tree_root, enter, leave);
  return totals;
}

// Moves every node below the root to its place, mirrored for East and South.
void MoveNodes(TreeWidget tw) {
  auto enter = [tw](Widget w, int depth) {
    if (depth == 0) return;  // the hidden root stays where it is
    const TreeConstraintsPart& tc = Node(w);
    // The mirror is taken against the extent found by Layout, not the window's size, which the
    // Tree's parent may have set differently. For East gravity and maxwidth 200, a node 30 wide
    // placed at x 20 moves to 150. The stored place is left unmirrored.
    std::int64_t x = tc.x, y = tc.y;
    if (tw->tree.gravity == EastGravity) x = std::int64_t{tw->tree.maxwidth} - w->core.width - x;
    if (tw->tree.gravity == SouthGravity) y = std::int64_t{tw->tree.maxheight} - w->core.height - y;
    XtMoveWidget(w, ToPosition(x), ToPosition(y));
  };
  WalkSubtree(tw, tw->tree.tree_root, enter, [](Widget, int) {});
}

void Layout(TreeWidget tw, bool within_set_values) {
  Widget self = reinterpret_cast<Widget>(tw);
  Widget root = tw->tree.tree_root;
  // The root is null while Initialize is still creating the hidden widget, and there is nothing to
  // lay out then.
  if (!root) return;
  // MeasureTree only ever raises these entries, so without the reset a level would stay as wide as
  // its largest node had once been.
  std::fill(tw->tree.largest, tw->tree.largest + tw->tree.n_largest, 0);
  MeasureTree(tw);
  const Totals totals = PlaceTree(tw);
  tw->tree.maxwidth = ToDimension(totals.width);
  tw->tree.maxheight = ToDimension(totals.height);

  // During set_values the size is only written to the fields: the Intrinsics compare them when the
  // method returns and make the geometry request themselves.
  if (within_set_values) {
    self->core.width = tw->tree.maxwidth;
    self->core.height = tw->tree.maxheight;
  } else {
    Dimension width = 0, height = 0;
    // On Almost, width and height hold the parent's compromise, and asking for exactly that size
    // accepts it. Whatever the answer, the nodes are then placed for the full extent.
    if (kiv::trace::MakeResizeRequest(self, tw->tree.maxwidth, tw->tree.maxheight, &width,
                                      &height) == XtGeometryAlmost)
      kiv::trace::MakeResizeRequest(self, width, height, nullptr, nullptr);
  }
  MoveNodes(tw);
  kiv::trace::Layout(self);
  // The connecting lines are drawn in the Tree's own window, so old ones must be wiped after a
  // move. A zero width and height reach to the window's edges, and True asks for the Expose event
  // that leads to Redisplay.
  if (XtIsRealized(self)) XClearArea(XtDisplay(self), XtWindow(self), 0, 0, 0, 0, True);
}

// --- drawing ----------------------------------------------------------------------

void MakeGC(TreeWidget tw) {
  XGCValues values;
  values.foreground = tw->tree.foreground;
  values.background = tw->core.background_pixel;
  XtGCMask mask = GCForeground | GCBackground;
  // A line width of 0 is left out of the mask, which gives the GC the X default, also 0.
  if (tw->tree.line_width != 0) {
    values.line_width = tw->tree.line_width;
    mask |= GCLineWidth;
  }
  // XtGetGC may hand out a GC shared with other widgets, so it must not be changed in place.
  // SetValues gets a new one instead.
  tw->tree.gc = XtGetGC(reinterpret_cast<Widget>(tw), mask, &values);
}

void ReleaseGC(TreeWidget tw) {
  if (tw->tree.gc) XtReleaseGC(reinterpret_cast<Widget>(tw), tw->tree.gc);
  tw->tree.gc = nullptr;
}

// The type also has corner and centre values, for which there is no layout. Replacing them here
// lets the switches in Redisplay treat their default case as SouthGravity.
void CheckGravity(TreeWidget tw, XtGravity fallback) {
  switch (tw->tree.gravity) {
    case NorthGravity:
    case WestGravity:
    case EastGravity:
    case SouthGravity: return;
    default: tw->tree.gravity = fallback;
  }
}

// ---------------------------------------------------------------------------
// Class methods

void ClassInitialize() {
  KivInitializeWidgetSet();
  // Lets gravity be given as text, for example in a resource file. Class initialization comes
  // before the first instance's resources are fetched, so the converter is there in time.
  XtAddConverter(XtRString, XtRGravity, XmuCvtStringToGravity, nullptr, 0);
}

void Initialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  TreeWidget tw = AsTree(new_w);
  // X refuses a window of zero width or height, so a Tree created without a size gets a small one
  // until a Layout asks for the real extent.
  if (request->core.width == 0) new_w->core.width = 5;
  if (request->core.height == 0) new_w->core.height = 5;
  CheckGravity(tw, WestGravity);
  // The wider gap goes between levels and the narrower one between siblings: 20 and 6 for West, 6
  // and 20 for North. If either spacing was given, both are kept, so a lone 0 really means no gap.
  if (tw->tree.hpad == 0 && tw->tree.vpad == 0) {
    tw->tree.hpad = IsHorizontal(tw) ? 20 : 6;
    tw->tree.vpad = IsHorizontal(tw) ? 6 : 20;
  }
  tw->tree.gc = nullptr;
  MakeGC(tw);
  // Must be null while the hidden widget is created, because that calls NodeInitialize, which then
  // enters the widget in no list. The widget is left unmanaged, which is why IsLaidOut has to
  // admit it by identity.
  tw->tree.tree_root = nullptr;
  // The count must match the entries allocated on the next line, since EnsureDepth relies on it.
  tw->tree.n_largest = 10;
  tw->tree.largest = reinterpret_cast<Dimension*>(XtCalloc(10, sizeof(Dimension)));
  tw->tree.maxwidth = tw->tree.maxheight = 0;
  tw->tree.tree_root = XtVaCreateWidget("root", widgetClass, new_w, XtNwidth, 1, XtNheight, 1,
                                        XtNborderWidth, 0, nullptr);
}

// Nodes destroyed along with the Tree skip Layout in NodeDestroy, so they do not touch the array
// freed here.
void Destroy(Widget w) {
  TreeWidget tw = AsTree(w);
  ReleaseGC(tw);
  XtFree(reinterpret_cast<char*>(tw->tree.largest));
  tw->tree.largest = nullptr;
}

void Redisplay(Widget w, XEvent*, Region) {
  TreeWidget tw = AsTree(w);
  if (!w->core.visible) return;
  Display* dpy = XtDisplay(w);
  const Window window = XtWindow(w);
  for (Cardinal i = 0; i < tw->composite.num_children; ++i) {
    Widget node = tw->composite.children[i];
    const TreeConstraintsPart& tc = Node(node);
    // The hidden root is among the composite children too, but no lines are drawn from it to the
    // top-level nodes.
    if (node == tw->tree.tree_root || tc.n_children == 0 || !XtIsManaged(node)) continue;
    const int x = node->core.x, y = node->core.y, b = node->core.border_width;
    const int width = node->core.width, height = node->core.height;
    int sx = 0, sy = 0;
    // A line starts at the middle of the side that faces the children, outside the border. For
    // West gravity, a borderless 30x20 node at (1, 3) gives (31, 13).
    switch (tw->tree.gravity) {
      case WestGravity: sx = x + 2 * b + width, sy = y + b + height / 2; break;
      case EastGravity: sx = x + b, sy = y + b + height / 2; break;
      case NorthGravity: sx = x + b + width / 2, sy = y + 2 * b + height; break;
      default:  // SouthGravity
        sx = x + b + width / 2, sy = y + b;
        break;
    }
    // A node's own GC is used for the lines to its children, not for the line to its parent. This
    // code neither creates nor releases it.
    GC gc = tc.gc ? tc.gc : tw->tree.gc;
    for (int k = 0; k < tc.n_children; ++k) {
      Widget child = tc.children[k];
      if (!XtIsManaged(child)) continue;
      const int kx = child->core.x, ky = child->core.y, kb = child->core.border_width;
      const int kw = child->core.width, kh = child->core.height;
      int ex = 0, ey = 0;
      // The line ends at the middle of the child's side that faces the parent: for West gravity, a
      // borderless 40x10 child at (51, 0) gives (51, 5).
      switch (tw->tree.gravity) {
        case WestGravity: ex = kx, ey = ky + kb + kh / 2; break;
        case NorthGravity: ex = kx + kb + kw / 2, ey = ky; break;
        case EastGravity: ex = kx + 2 * kb + kw, ey = ky + kb + kh / 2; break;
        default:  // SouthGravity
          ex = kx + kb + kw / 2, ey = ky + 2 * kb + kh;
          break;
      }
      XDrawLine(dpy, window, gc, sx, sy, ex, ey);
    }
  }
}

Boolean SetValues(Widget current_w, Widget, Widget new_w, ArgList, Cardinal*) {
  TreeWidget old_tw = AsTree(current_w), tw = AsTree(new_w);
  Boolean redisplay = False;

  if (old_tw->tree.foreground != tw->tree.foreground ||
      old_tw->core.background_pixel != tw->core.background_pixel ||
      old_tw->tree.line_width != tw->tree.line_width) {
    // The new record starts as a copy of the old one and names the same GC, so it is released
    // once, through the old record, and merely cleared in the new one.
    ReleaseGC(old_tw);
    tw->tree.gc = nullptr;
    MakeGC(tw);
    redisplay = True;
  }
  // Comes before the comparisons below, so that an unsupported gravity falls back to the old one
  // and causes no layout.
  if (old_tw->tree.gravity != tw->tree.gravity) CheckGravity(tw, old_tw->tree.gravity);

  if (IsHorizontal(old_tw) != IsHorizontal(tw) && old_tw->tree.hpad == tw->tree.hpad &&
      old_tw->tree.vpad == tw->tree.vpad) {
    // Spacings left alone while the tree turns keep their meaning: 20 between levels and 6 between
    // siblings for West become vpad 20 and hpad 6 for North.
    std::swap(tw->tree.hpad, tw->tree.vpad);
  }
  if (old_tw->tree.hpad != tw->tree.hpad || old_tw->tree.vpad != tw->tree.vpad ||
      old_tw->tree.gravity != tw->tree.gravity) {
    Layout(tw, true);
    // Layout has already cleared a realized window and asked for its Expose event, so a second
    // redraw is not needed.
    redisplay = False;
  }
  return redisplay;
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* intended, XtWidgetGeometry* preferred) {
  TreeWidget tw = AsTree(w);
  // The preferred size is the extent of the latest Layout, whatever size the parent granted then.
  return kiv::geometry::AnswerPreferredSize(w, intended, preferred, tw->tree.maxwidth,
                                            tw->tree.maxheight);
}

XtGeometryResult GeometryManager(Widget w, XtWidgetGeometry* request, XtWidgetGeometry*) {
  TreeWidget tw = AsTree(XtParent(w));
  // Only the fields named in the mask are meaningful. A request that repeats the current position
  // passes, but a real move is refused because Layout alone decides the places.
  const XtGeometryMask mask = request->request_mode;
  if (((mask & CWX) && request->x != w->core.x) || ((mask & CWY) && request->y != w->core.y))
    return XtGeometryNo;
  // A query is answered without changing the node.
  if (mask & XtCWQueryOnly) return XtGeometryYes;
  if (mask & CWWidth) w->core.width = request->width;
  if (mask & CWHeight) w->core.height = request->height;
  if (mask & CWBorderWidth) w->core.border_width = request->border_width;
  // Without autoReconfigure the new size is accepted but the nodes stay where they are until
  // something else causes a layout, such as KivTreeForceLayout.
  if (tw->tree.auto_reconfigure) Layout(tw, false);
  return XtGeometryYes;
}

// Unmanaged nodes drop out of the layout with their subtrees, so each change in the managed set
// calls for new places.
void ChangeManaged(Widget w) { Layout(AsTree(w), false); }

void NodeInitialize(Widget, Widget new_w, ArgList, Cardinal*) {
  TreeWidget tw = AsTree(XtParent(new_w));
  TreeConstraintsPart& tc = Node(new_w);
  tc.children = nullptr;
  tc.n_children = tc.max_children = 0;
  tc.x = tc.y = 0;
  tc.bbsubwidth = tc.bbsubheight = tc.bbwidth = tc.bbheight = 0;
  // (A new node has nothing below it yet.)
  if (tc.parent && !IsNodeOf(tw, tc.parent)) {
    WarnInvalidParent(new_w, tc.parent);
    tc.parent = nullptr;
  }
  // Saved because InsertNode overwrites the field, with the hidden root for a top-level node.
  const Widget parent = tc.parent;
  if (parent)
    InsertNode(parent, new_w);
  else if (tw->tree.tree_root)
    InsertNode(tw->tree.tree_root, new_w);
  tc.parent = parent;  // a top-level node names no parent
}

void NodeDestroy(Widget w) {
  TreeWidget tw = AsTree(XtParent(w));
  TreeConstraintsPart& tc = Node(w);
  // The whole Tree going away needs no bookkeeping.
  if (!reinterpret_cast<Widget>(tw)->core.being_destroyed) {
    if (w == tw->tree.tree_root) {
      tw->tree.tree_root = tc.n_children > 0 ? tc.children[0] : nullptr;
    } else {
      Widget holder = ListHolder(tw, tc.parent);
      if (holder) {
        DeleteNode(holder, w);
        // The children move up, after the parent's own.
        for (int i = 0; i < tc.n_children; ++i) {
          // InsertNode appends, so the orphans keep their order behind the siblings of the
          // destroyed node. The line after it restores the null parent when they become top-level
          // nodes.
          InsertNode(holder, tc.children[i]);
          Node(tc.children[i]).parent = tc.parent;
        }
      }
    }
  }
  XtFree(reinterpret_cast<char*>(tc.children));
  tc.children = nullptr;
  tc.n_children = tc.max_children = 0;
  // Closes the gap, and must wait until the node is out of its holder's list and its children have
  // been handed on.
  if (!reinterpret_cast<Widget>(tw)->core.being_destroyed) Layout(tw, false);
}

Boolean NodeSetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  TreeWidget tw = AsTree(XtParent(new_w));
  // The current widget is the copy made by the Intrinsics before the change, so its constraints
  // still name the old parent.
  TreeConstraintsPart& old_tc = Node(current);
  TreeConstraintsPart& tc = Node(new_w);
  if (old_tc.parent == tc.parent) return False;
  // The order matters: IsAtOrBelow reads the constraints of the proposed parent, which are of the
  // right kind only once IsNodeOf has accepted it. A refused parent is rolled back with the lists
  // untouched.
  if (tc.parent && (!IsNodeOf(tw, tc.parent) || IsAtOrBelow(tc.parent, new_w))) {
    WarnInvalidParent(new_w, tc.parent);
    tc.parent = old_tc.parent;
    return False;
  }
  Widget new_parent = tc.parent;
  // A top-level node leaves the hidden root's list.
  if (Widget holder = ListHolder(tw, old_tc.parent)) DeleteNode(holder, new_w);
  if (new_parent) InsertNode(new_parent, new_w);
  tc.parent = new_parent;
  if (XtIsRealized(reinterpret_cast<Widget>(tw))) {
    Layout(tw, false);
    // The node has been moved already: the Intrinsics would otherwise ask
    // the Tree for the move on its behalf, and the Tree refuses moves.
    current->core.x = new_w->core.x;
    current->core.y = new_w->core.y;
  }
  return False;
}

// ---------------------------------------------------------------------------
// Public functions

}  // namespace

// Lets a program place the nodes again at a moment of its choosing, for instance after several
// size changes with autoReconfigure off. A widget turned down by the class check is left alone.
extern "C" void KivTreeForceLayout(Widget w) {
  if (!kiv::IsWidgetOf(w, treeWidgetClass, "KivTreeForceLayout")) return;
  Layout(AsTree(w), false);
}
