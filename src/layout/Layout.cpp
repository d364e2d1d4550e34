// SPDX-License-Identifier: MIT
// Layout: a constraint container that arranges its children by a layout
// description, a tree of boxes and glue given as text in the "layout"
// resource.  The children are named in the text by their widget names; each
// child's natural size (its preferred size with its border) is kept in its
// constraint record.
#include <kiv/LayoutP.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "init/Geometry.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "layout/Solver.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(LayoutRec, layout.field)

XtResource resources[] = {
    KIV_RESOURCE(XtNlayout, XtCLayout, XtRLayout, sizeof(LayoutBox*), OFFSET(layout), XtRImmediate,
                 nullptr),
    KIV_RESOURCE(XtNdebug, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(debug), XtRImmediate,
                 False),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Destroy(Widget);
void Resize(Widget);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void ChangeManaged(Widget);
void InsertChild(Widget);
void ConstraintDestroy(Widget);

}  // namespace

extern "C" {

LayoutClassRec layoutClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&constraintClassRec),
            .class_name = const_cast<char*>("Layout"),
            .widget_size = sizeof(LayoutRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = nullptr,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = False,
            .compress_exposure = XtExposeNoCompress,
            .compress_enterleave = False,
            .visible_interest = False,
            .destroy = Destroy,
            .resize = Resize,
            .expose = nullptr,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = QueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .composite_class =
        {
            .geometry_manager = GeometryManager,
            .change_managed = ChangeManaged,
            .insert_child = InsertChild,
            .delete_child = XtInheritDeleteChild,
            .extension = nullptr,
        },
    .constraint_class =
        {
            .resources = nullptr,
            .num_resources = 0,
            .constraint_size = sizeof(LayoutConstraintsRec),
            .initialize = nullptr,
            .destroy = ConstraintDestroy,
            .set_values = nullptr,
            .extension = nullptr,
        },
    .layout_class = {.unused = 0},
};

WidgetClass layoutWidgetClass = reinterpret_cast<WidgetClass>(&layoutClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// The String-to-Layout converter

// Trees made by the converter, by conversion.  A converted tree belongs to
// the widget that holds it: the widget frees it when the "layout" resource
// is replaced and when it is destroyed (the Intrinsics do not run the
// destructor of an uncached conversion made at creation).  The destructor,
// when the Intrinsics do run it, frees what is left.  Conversions are
// numbered, never reused, so a late destructor cannot free a newer tree that
// happens to have the same address.
std::unordered_map<std::uintptr_t, LayoutBox*> conversion_trees;
std::unordered_map<const LayoutBox*, std::uintptr_t> tree_conversions;
std::uintptr_t last_conversion = 0;

Boolean CvtStringToLayout(Display*, XrmValue*, Cardinal*, XrmValue* from, XrmValue* to,
                          XtPointer* converter_data) {
  static LayoutBox* static_tree;
  if (to->addr != nullptr && to->size < sizeof(LayoutBox*)) {
    to->size = sizeof(LayoutBox*);
    return False;
  }
  LayoutBox* tree = nullptr;
  LayYYsetsource(from->addr);
  LayYYsetdest(&tree);
  const bool parsed = LayYYparse() == 0;
  // The scanner keeps no pointer into the Intrinsics' string.
  LayYYsetsource(nullptr);
  if (!parsed) return False;
  if (to->addr != nullptr) {
    *reinterpret_cast<LayoutBox**>(to->addr) = tree;
  } else {
    static_tree = tree;
    to->addr = reinterpret_cast<XPointer>(&static_tree);
  }
  to->size = sizeof(LayoutBox*);
  std::uintptr_t conversion = ++last_conversion;
  conversion_trees[conversion] = tree;
  tree_conversions[tree] = conversion;
  *converter_data = reinterpret_cast<XtPointer>(conversion);
  return True;
}

void FreeConvertedLayout(XtAppContext, XrmValue*, XtPointer converter_data, XrmValue*, Cardinal*) {
  auto it = conversion_trees.find(reinterpret_cast<std::uintptr_t>(converter_data));
  if (it == conversion_trees.end()) return;
  LayoutBox* tree = it->second;
  tree_conversions.erase(tree);
  conversion_trees.erase(it);
  KivLayoutFreeTree(tree);
}

// Frees a tree the converter made (the application's own trees are its own).
void ReleaseConvertedLayout(LayoutBox* tree) {
  auto it = tree_conversions.find(tree);
  if (it == tree_conversions.end()) return;
  conversion_trees.erase(it->second);
  tree_conversions.erase(it);
  KivLayoutFreeTree(tree);
}

// The same once no layout pass of the widget walks the tree any more: a
// child's resize method may replace the tree or destroy the widget.
void ReleaseConvertedLayoutAfterPasses(Widget w, LayoutBox* tree) {
  kiv::geometry::PassGuard::AfterPasses(
      w, [](void* data) { ReleaseConvertedLayout(static_cast<LayoutBox*>(data)); }, tree);
}

// ---------------------------------------------------------------------------
// The solver's view of the widget

LayoutConstraintsPart& Natural(Widget child) {
  return reinterpret_cast<LayoutConstraints>(child->core.constraints)->layout;
}

using kiv::geometry::ToDimension;
using kiv::geometry::ToPosition;

class WidgetHost {
 public:
  // Indexes the children by name (the first of a name wins, as with
  // XtNameToWidget), so that a layout takes time linear in their number.
  // Guards the pass: once the Layout or one of its children is destroyed
  // (by a child's resize method), nothing more is found or configured.
  explicit WidgetHost(LayoutWidget l)
      : pass_(reinterpret_cast<Widget>(l)),
        app_(XtWidgetToApplicationContext(reinterpret_cast<Widget>(l))) {
    children_.reserve(l->composite.num_children);
    for (Cardinal i = 0; i < l->composite.num_children; ++i) {
      Widget child = l->composite.children[i];
      if (child->core.constraints) children_.try_emplace(child->core.xrm_name, child);
    }
  }

  bool Ended() const { return pass_.Ended(); }

  bool FindChild(XrmQuark name, kiv::layout::ChildSize* out) {
    if (pass_.Ended()) return false;
    auto it = children_.find(name);
    if (it == children_.end()) return false;
    const LayoutConstraintsPart& natural = Natural(it->second);
    out->widget = it->second;
    out->natural[0] = natural.natural[0];
    out->natural[1] = natural.natural[1];
    out->border = natural.natural_border;
    return true;
  }

  void Configure(Widget child, int x, int y, int width, int height, int border) {
    if (pass_.Ended()) return;
    XtConfigureWidget(child, ToPosition(x), ToPosition(y), ToDimension(width), ToDimension(height),
                      ToDimension(border));
  }

  // A variable that cannot be evaluated is a mistake in the description,
  // often in a resource file: it is reported and counts as 0, and the
  // program goes on.
  void VariableError(const char* message_name, const char* format, XrmQuark name) {
    kiv::Warning(app_, {message_name, "layout", kiv::kWarningClass}, format,
                 {XrmQuarkToString(name)});
  }

 private:
  kiv::geometry::PassGuard pass_;
  XtAppContext app_;
  std::unordered_map<XrmQuark, Widget> children_;
};

// Without a tree (none given, or its description did not convert) a Layout
// with no size yet takes the largest natural size of its children, and at
// least one pixel, so that it can still be realized.
void SizeWithoutTree(LayoutWidget l) {
  Widget w = reinterpret_cast<Widget>(l);
  if (w->core.width != 0 && w->core.height != 0) return;
  int width = 1, height = 1;
  for (Cardinal i = 0; i < l->composite.num_children; ++i) {
    Widget child = l->composite.children[i];
    if (!XtIsManaged(child) || !child->core.constraints) continue;
    width = std::max(width, Natural(child).natural[0]);
    height = std::max(height, Natural(child).natural[1]);
  }
  if (w->core.width == 0) w->core.width = ToDimension(width);
  if (w->core.height == 0) w->core.height = ToDimension(height);
}

void DoLayout(LayoutWidget l, bool attempt_resize) {
  LayoutBox* root = l->layout.layout;
  if (root == nullptr) {
    SizeWithoutTree(l);
    return;
  }
  WidgetHost host(l);
  kiv::layout::Solver solver(kiv::layout::HostOf(host));
  solver.ComputeNatural(root, LayoutHorizontal);
  // A window is at least one pixel on each side, even when the tree names
  // no child that exists.
  Dimension preferred_width = std::max<Dimension>(ToDimension(root->natural[0]), 1);
  Dimension preferred_height = std::max<Dimension>(ToDimension(root->natural[1]), 1);
  if (l->core.width == 0 || l->core.height == 0) {
    l->core.width = preferred_width;
    l->core.height = preferred_height;
  }
  root->size[0] = l->core.width;
  root->size[1] = l->core.height;
  if (!solver.Distribute(root) && attempt_resize) {
    Dimension width, height;
    Widget w = reinterpret_cast<Widget>(l);
    XtGeometryResult answer =
        XtMakeResizeRequest(w, preferred_width, preferred_height, &width, &height);
    if (answer == XtGeometryAlmost && !host.Ended())
      answer = XtMakeResizeRequest(w, width, height, &width, &height);
    if (host.Ended()) return;
    // Laid out again only for a size the parent granted.
    if ((answer == XtGeometryYes || answer == XtGeometryDone) &&
        (l->core.width != root->size[0] || l->core.height != root->size[1])) {
      root->size[0] = l->core.width;
      root->size[1] = l->core.height;
      solver.Distribute(root);
    }
  }
  if (l->layout.debug) {
    kiv::layout::PrintTree(root, stdout);
    std::fflush(stdout);
  }
  solver.Position(root, 0, 0);
}

// A child's natural size: its preferred size with its border.
void RefreshNatural(Widget child) {
  XtWidgetGeometry preferred;
  XtQueryGeometry(child, nullptr, &preferred);
  LayoutConstraintsPart& natural = Natural(child);
  natural.natural_border = preferred.border_width;
  natural.natural[0] = preferred.width + 2 * preferred.border_width;
  natural.natural[1] = preferred.height + 2 * preferred.border_width;
}

// ---------------------------------------------------------------------------
// Methods

void ClassInitialize() {
  XtSetTypeConverter(XtRString, XtRLayout, CvtStringToLayout, nullptr, 0, XtCacheNone,
                     FreeConvertedLayout);
}

void Destroy(Widget w) {
  kiv::geometry::PassGuard::End(w);
  ReleaseConvertedLayoutAfterPasses(w, reinterpret_cast<LayoutWidget>(w)->layout.layout);
}

void Resize(Widget w) { DoLayout(reinterpret_cast<LayoutWidget>(w), false); }

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  auto old_l = reinterpret_cast<LayoutWidget>(current);
  auto new_l = reinterpret_cast<LayoutWidget>(new_w);
  if (old_l->layout.layout != new_l->layout.layout) {
    ReleaseConvertedLayoutAfterPasses(new_w, old_l->layout.layout);
    DoLayout(new_l, true);
  }
  return False;
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  // The Intrinsics hand a plain query (XtQueryGeometry without a proposal)
  // over as a request that names nothing: it asks for the preferred size.
  // A proposal of anything but a size (a move, a border) is accepted.
  if (request && request->request_mode == 0) request = nullptr;
  if (request && !(request->request_mode & (CWWidth | CWHeight))) return XtGeometryYes;
  auto l = reinterpret_cast<LayoutWidget>(w);
  Dimension preferred[2] = {0, 0};
  if (LayoutBox* root = l->layout.layout) {
    WidgetHost host(l);
    kiv::layout::Solver(kiv::layout::HostOf(host)).ComputeNatural(root, LayoutHorizontal);
    preferred[0] = ToDimension(root->natural[0]);
    preferred[1] = ToDimension(root->natural[1]);
  }
  reply->request_mode = 0;
  XtGeometryResult result = XtGeometryYes;
  if (request == nullptr) {
    reply->width = preferred[0];
    reply->height = preferred[1];
    if (preferred[0] != w->core.width) reply->request_mode |= CWWidth;
    if (preferred[1] != w->core.height) reply->request_mode |= CWHeight;
    if (reply->request_mode) result = XtGeometryAlmost;
    return result;
  }
  const struct {
    XtGeometryMask bit;
    Dimension requested, preferred, current;
    Dimension XtWidgetGeometry::*field;
  } sides[] = {
      {CWWidth, request->width, preferred[0], w->core.width, &XtWidgetGeometry::width},
      {CWHeight, request->height, preferred[1], w->core.height, &XtWidgetGeometry::height},
  };
  for (const auto& side : sides) {
    if (!(request->request_mode & side.bit) || side.preferred <= side.requested) continue;
    if (side.preferred == side.current) {
      result = XtGeometryNo;
    } else if (result != XtGeometryNo) {
      result = XtGeometryAlmost;
      reply->request_mode |= side.bit;
      reply->*side.field = side.preferred;
    }
  }
  return result;
}

XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*) {
  // A query changes nothing.
  if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
  LayoutConstraintsPart& natural = Natural(child);
  const LayoutConstraintsPart before = natural;
  XtGeometryMask mode = request->request_mode;
  if (mode & CWBorderWidth) natural.natural_border = request->border_width;
  if (mode & (CWBorderWidth | CWWidth))
    natural.natural[0] =
        ((mode & CWWidth) ? request->width : child->core.width) + 2 * natural.natural_border;
  if (mode & (CWBorderWidth | CWHeight))
    natural.natural[1] =
        ((mode & CWHeight) ? request->height : child->core.height) + 2 * natural.natural_border;
  if (natural.natural[0] != before.natural[0] || natural.natural[1] != before.natural[1] ||
      natural.natural_border != before.natural_border)
    DoLayout(reinterpret_cast<LayoutWidget>(XtParent(child)), true);
  // The layout has configured the child already.
  return XtGeometryDone;
}

void ChangeManaged(Widget w) {
  auto l = reinterpret_cast<LayoutWidget>(w);
  for (Cardinal i = 0; i < l->composite.num_children; ++i)
    if (XtIsManaged(l->composite.children[i])) RefreshNatural(l->composite.children[i]);
  DoLayout(l, true);
}

void InsertChild(Widget child) {
  auto super = reinterpret_cast<CompositeWidgetClass>(layoutClassRec.core_class.superclass);
  super->composite_class.insert_child(child);
  RefreshNatural(child);
}

// A pass that holds the children by name stops when one is destroyed.
void ConstraintDestroy(Widget child) { kiv::geometry::PassGuard::End(XtParent(child)); }

}  // namespace
