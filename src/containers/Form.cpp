// SPDX-License-Identifier: MIT
// Form: places each child at a distance from the Form's edges or from the
// siblings it names, sizes itself to hold them all, and on a resize moves and
// stretches the children by the edge types they chose.
#include <kiv/FormP.h>

#include <X11/Xmu/Converters.h>

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "init/Geometry.h"
#include "init/GeometryTrace.h"
#include "init/Inherit.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "init/WordConverter.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

XtResource resources[] = {
    KIV_RESOURCE(XtNdefaultDistance, XtCThickness, XtRInt, sizeof(int),
                 XtOffsetOf(FormRec, form.default_spacing), XtRImmediate, 4),
};

// A distance left at this value is replaced by the Form's "defaultDistance".
constexpr int kUseDefaultDistance = -99999;

#define OFFSET(field) XtOffsetOf(FormConstraintsRec, form.field)
#define EDGE(name, field)                                                                    \
  KIV_RESOURCE(name, XtCEdge, XtREdgeType, sizeof(KivEdgeType), OFFSET(field), XtRImmediate, \
               KivRubber)

XtResource constraintResources[] = {
    EDGE(XtNtop, top),
    EDGE(XtNbottom, bottom),
    EDGE(XtNleft, left),
    EDGE(XtNright, right),
    KIV_RESOURCE(XtNhorizDistance, XtCThickness, XtRInt, sizeof(int), OFFSET(dx), XtRImmediate,
                 kUseDefaultDistance),
    KIV_RESOURCE(XtNfromHoriz, XtCWidget, XtRWidget, sizeof(Widget), OFFSET(horiz_base),
                 XtRImmediate, nullptr),
    KIV_RESOURCE(XtNvertDistance, XtCThickness, XtRInt, sizeof(int), OFFSET(dy), XtRImmediate,
                 kUseDefaultDistance),
    KIV_RESOURCE(XtNfromVert, XtCWidget, XtRWidget, sizeof(Widget), OFFSET(vert_base), XtRImmediate,
                 nullptr),
    KIV_RESOURCE(XtNresizable, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(allow_resize),
                 XtRImmediate, False),
};

#undef EDGE
#undef OFFSET

// The "EdgeType" converter: case-insensitive words, a warning for any other.
constexpr kiv::Word kEdgeTypes[] = {
    {"chaintop", KivChainTop},     {"chainbottom", KivChainBottom}, {"chainleft", KivChainLeft},
    {"chainright", KivChainRight}, {"rubber", KivRubber},
};
kiv::WordConverter edgeTypes{"edgeType", kEdgeTypes, 1000};

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void ClassPartInitialize(WidgetClass);
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
void Resize(Widget);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void ChangeManaged(Widget);
void ConstraintInitialize(Widget, Widget, ArgList, Cardinal*);
void ConstraintDestroy(Widget);
Boolean ConstraintSetValues(Widget, Widget, Widget, ArgList, Cardinal*);
Boolean Layout(FormWidget, unsigned int, unsigned int, Boolean);

}  // namespace

extern "C" {

FormClassRec formClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&constraintClassRec),
            .class_name = const_cast<char*>("Form"),
            .widget_size = sizeof(FormRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = ClassPartInitialize,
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
            .visible_interest = False,
            .destroy = Destroy,
            .resize = Resize,
            .expose = XtInheritExpose,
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
            .constraint_size = sizeof(FormConstraintsRec),
            .initialize = ConstraintInitialize,
            .destroy = ConstraintDestroy,
            .set_values = ConstraintSetValues,
            .extension = nullptr,
        },
    .form_class = {.layout = Layout},
};

WidgetClass formWidgetClass = reinterpret_cast<WidgetClass>(&formClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

FormWidget AsForm(Widget w) { return reinterpret_cast<FormWidget>(w); }
FormConstraintsPart& Constraints(Widget child) {
  return reinterpret_cast<FormConstraints>(child->core.constraints)->form;
}

template <class F>
void ForEachManagedChild(FormWidget fw, F&& f) {
  for (Cardinal i = 0; i < fw->composite.num_children; ++i)
    if (XtIsManaged(fw->composite.children[i])) f(fw->composite.children[i]);
}

// Runs the layout method of the Form's own class, so that a subclass's
// replacement takes effect.
Boolean ClassLayout(FormWidget fw, unsigned int width, unsigned int height, Boolean force) {
  auto wc = reinterpret_cast<FormWidgetClass>(XtClass(reinterpret_cast<Widget>(fw)));
  return wc->form_class.layout(fw, width, height, force);
}

// Only siblings have a place to be measured from; a base elsewhere in the
// widget tree has no constraint record of this Form.
Widget SiblingBase(Widget child, Widget base) {
  return base && XtParent(base) == XtParent(child) ? base : nullptr;
}

using kiv::geometry::OuterHeight;
using kiv::geometry::OuterWidth;
using kiv::geometry::ToPosition;
using kiv::geometry::Wide;

// The virtual sizes are shorts in the constraint record: a larger size
// saturates there rather than turning negative.
short ToVirtualSize(Wide v) { return static_cast<short>(std::clamp<Wide>(v, SHRT_MIN, SHRT_MAX)); }

// Set when a chain walk meets a constraint loop.
bool loop_found = false;

// Places one child after the siblings it is chained to (the chain walk).
void LayoutChild(Widget child) {
  FormConstraintsPart& c = Constraints(child);
  switch (c.layout_state) {
    case KivLayoutDone: return;
    case KivLayoutInProgress: {
      loop_found = true;
      kiv::Warning(child, {"constraintLoop", "kivFormLayout", kiv::kToolkitErrorClass},
                   "constraint loop detected while laying out child '%s' in FormWidget '%s'",
                   {XtName(child), XtName(XtParent(child))});
      return;
    }
    case KivLayoutPending: c.layout_state = KivLayoutInProgress; break;
  }

  // Distances and chains add up in wide arithmetic; the position clamps.
  Wide x = c.dx, y = c.dy;
  if (Widget base = SiblingBase(child, c.horiz_base)) {
    LayoutChild(base);
    x += Constraints(base).new_x + OuterWidth(base);
  }
  if (Widget base = SiblingBase(child, c.vert_base)) {
    LayoutChild(base);
    y += Constraints(base).new_y + OuterHeight(base);
  }
  c.new_x = ToPosition(x);
  c.new_y = ToPosition(y);
  c.layout_state = KivLayoutDone;
}

struct FormRequest {
  bool always_resize;       // the parent granted exactly what was asked
  Dimension width, height;  // the size finally asked for, or kept when refused
};

// Asks the Form's parent for a new size; a compromise is taken as it is.
FormRequest ChangeFormGeometry(FormWidget fw, bool query_only, Dimension width, Dimension height) {
  if (width == fw->core.width && height == fw->core.height) return {true, width, height};

  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWWidth | CWHeight | (query_only ? XtCWQueryOnly : 0);
  request.width = width;
  request.height = height;

  fw->form.resize_is_no_op = True;  // the children are placed by the caller
  bool always_resize;
  XtGeometryResult result =
      kiv::trace::MakeGeometryRequest(reinterpret_cast<Widget>(fw), &request, &reply);
  if (result == XtGeometryAlmost) {
    request = reply;
    // A query stays a query when it takes up the compromise.
    if (query_only) request.request_mode |= XtCWQueryOnly;
    kiv::trace::MakeGeometryRequest(reinterpret_cast<Widget>(fw), &request, &reply);
    always_resize = false;
  } else {
    always_resize = result == XtGeometryYes;
  }
  fw->form.resize_is_no_op = False;
  // Refused, the Form keeps the size it has: that is what it can offer.
  if (result == XtGeometryNo) return {false, fw->core.width, fw->core.height};
  return {always_resize, request.width, request.height};
}

// A coordinate moved from the old Form size to the new one by an edge type.
// Wide, so that the callers clamp what no longer fits in 16 bits.
Wide TransformCoord(Wide c, Dimension old_size, Dimension new_size, KivEdgeType edge) {
  switch (edge) {
    case KivRubber:
      if (old_size != 0) return c * new_size / old_size;
      return c;
    case KivChainBottom:
    case KivChainRight: return c + new_size - old_size;
    default: return c;
  }
}

// What the last complete layout pass left, when every child was managed and
// placed: managing children added after it then lays out only those, so
// that creating a long chain of children one by one stays linear.  Anything
// that may change the placement of the others (a child's request, a
// constraint change, a resize, a destroyed child) forgets it.
struct PlacedChildren {
  Cardinal count;  // children[0, count) are placed
  Wide maxx, maxy;
};
std::unordered_map<Widget, PlacedChildren> placed_children;

void ForgetPlacedChildren(Widget form) { placed_children.erase(form); }

// A realized Form in a shell that children are added to one by one asks the
// shell for the size that holds them once, when the application's event
// loop goes idle, instead of once per child: each request of a realized
// shell scans the event queue for the window manager's answer.  The children
// are placed at once either way; a complete layout pass or the Form's end
// drops the pending request (the pass asks for itself).  When a batch grows
// large the Form's window is unmapped until the request, as the Box does for
// many moves: the server maps a child of a window that is not viewable
// without validating all its siblings.
struct PendingRequest {
  XtWorkProcId id;
  Cardinal added;
  bool hidden;
};
std::unordered_map<Widget, PendingRequest> pending_requests;
constexpr Cardinal kAddedBeforeHidingTheForm = 64;

bool GetPreferredSize(FormWidget fw, Boolean force);

void ShowAgain(Widget w, const PendingRequest& pending) {
  if (pending.hidden) XMapWindow(XtDisplay(w), XtWindow(w));
}

Boolean AskParentWhenIdle(XtPointer client) {
  Widget w = static_cast<Widget>(client);
  const PendingRequest pending = pending_requests[w];
  pending_requests.erase(w);
  auto placed = placed_children.find(w);
  const PlacedChildren kept = placed != placed_children.end() ? placed->second : PlacedChildren{};
  placed_children.erase(w);  // the request may change anything
  GetPreferredSize(reinterpret_cast<FormWidget>(w), True);
  if (kept.count != 0 && reinterpret_cast<CompositeWidget>(w)->composite.num_children == kept.count)
    placed_children[w] = kept;
  ShowAgain(w, pending);
  return True;
}

void AskParentLater(Widget w, Cardinal added) {
  auto [it, made] = pending_requests.try_emplace(w, PendingRequest{0, 0, false});
  PendingRequest& pending = it->second;
  if (made) pending.id = XtAppAddWorkProc(XtWidgetToApplicationContext(w), AskParentWhenIdle, w);
  pending.added += added;
  if (!pending.hidden && pending.added > kAddedBeforeHidingTheForm) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes) &&
        attributes.map_state == IsViewable) {
      XUnmapWindow(XtDisplay(w), XtWindow(w));
      pending.hidden = true;
    }
  }
}

void DropPendingRequest(Widget w, bool show = true) {
  auto it = pending_requests.find(w);
  if (it == pending_requests.end()) return;
  XtRemoveWorkProc(it->second.id);
  if (show) ShowAgain(w, it->second);
  pending_requests.erase(it);
}

// Asks the parent for the preferred size and tells whether the children may
// be placed: the Form got what it asked for, or enough, or force is set.
bool GetPreferredSize(FormWidget fw, Boolean force) {
  FormRequest answer =
      ChangeFormGeometry(fw, false, fw->form.preferred_width, fw->form.preferred_height);
  fw->form.old_width = fw->core.width;
  fw->form.old_height = fw->core.height;
  return force || answer.always_resize ||
         (fw->core.width >= fw->form.preferred_width &&
          fw->core.height >= fw->form.preferred_height);
}

void SetPreferredSize(FormWidget fw, Wide maxx, Wide maxy) {
  fw->form.preferred_width = kiv::geometry::ToDimension(maxx + fw->form.default_spacing);
  fw->form.preferred_height = kiv::geometry::ToDimension(maxy + fw->form.default_spacing);
}

void PlaceChild(FormWidget fw, Widget child) {
  const FormConstraintsPart& c = Constraints(child);
  if (fw->form.no_refigure) {
    // Frozen: only the record moves; KivFormDoLayout moves the window.
    child->core.x = c.new_x;
    child->core.y = c.new_y;
  } else {
    XtMoveWidget(child, c.new_x, c.new_y);
  }
}

void ClassInitialize() {
  static XtConvertArgRec parentArg[] = {
      {XtWidgetBaseOffset, reinterpret_cast<XtPointer>(XtOffsetOf(WidgetRec, core.parent)),
       sizeof(Widget)},
  };
  KivInitializeWidgetSet();
  edgeTypes.MakeQuarks();
  kiv::AddWordConverter<edgeTypes>(XtREdgeType);
  XtSetTypeConverter(XtRString, XtRWidget, XmuNewCvtStringToWidget, parentArg, XtNumber(parentArg),
                     XtCacheNone, nullptr);
}

void ClassPartInitialize(WidgetClass wc) {
  if (wc == formWidgetClass) return;  // Constraint's record ends before this part
  auto c = reinterpret_cast<FormWidgetClass>(wc);
  auto super = reinterpret_cast<FormWidgetClass>(wc->core_class.superclass);
  kiv::InheritSlot(c->form_class.layout, super->form_class.layout);
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  FormWidget fw = AsForm(new_w);
  fw->form.old_width = new_w->core.width;
  fw->form.old_height = new_w->core.height;
  fw->form.no_refigure = 0;
  fw->form.needs_relayout = False;
  fw->form.resize_in_layout = True;
  fw->form.resize_is_no_op = False;
}

// The Form's layout step: places every managed child by its chain, asks the
// parent for the size that holds them and, if it got it (or force is set),
// moves the children there.
Boolean Layout(FormWidget fw, unsigned int, unsigned int, Boolean force) {
  Widget w = reinterpret_cast<Widget>(fw);
  ForgetPlacedChildren(w);
  DropPendingRequest(w);
  for (Cardinal i = 0; i < fw->composite.num_children; ++i)
    Constraints(fw->composite.children[i]).layout_state = KivLayoutPending;

  Wide maxx = 1, maxy = 1;
  Cardinal managed = 0;
  loop_found = false;
  ForEachManagedChild(fw, [&](Widget child) {
    LayoutChild(child);
    const FormConstraintsPart& c = Constraints(child);
    maxx = std::max(maxx, c.new_x + OuterWidth(child));
    maxy = std::max(maxy, c.new_y + OuterHeight(child));
    ++managed;
  });
  SetPreferredSize(fw, maxx, maxy);

  Boolean placed = False;
  if (fw->form.resize_in_layout) {
    placed = GetPreferredSize(fw, force);
    if (placed) {
      ForEachManagedChild(fw, [&](Widget child) { PlaceChild(fw, child); });
      kiv::trace::Layout(w);
      // (A loop is warned about in every complete pass: none is skipped.)
      if (managed == fw->composite.num_children && !loop_found)
        placed_children[w] = {managed, maxx, maxy};
    }
  }
  fw->form.needs_relayout = False;
  return placed;
}

// The layout of change_managed when the only change since the last complete
// pass is children added after it and managed: those are laid out and
// placed, the others stay where they are.  False when that does not apply.
bool PlaceAddedChildren(FormWidget fw) {
  Widget w = reinterpret_cast<Widget>(fw);
  auto it = placed_children.find(w);
  const auto wc = reinterpret_cast<FormWidgetClass>(XtClass(w));
  if (it == placed_children.end() || wc->form_class.layout != Layout || fw->form.needs_relayout ||
      !fw->form.resize_in_layout)
    return false;
  const Cardinal first = it->second.count, count = fw->composite.num_children;
  if (count <= first) return false;
  for (Cardinal i = first; i < count; ++i) {
    Widget child = fw->composite.children[i];
    if (!XtIsManaged(child)) return false;
  }
  for (Cardinal i = first; i < count; ++i) {
    Widget child = fw->composite.children[i];
    FormConstraintsPart& c = Constraints(child);
    c.layout_state = KivLayoutPending;
    // As for every managed child in the complete pass.
    if (child->core.width != 1) c.virtual_width = ToVirtualSize(child->core.width);
    if (child->core.height != 1) c.virtual_height = ToVirtualSize(child->core.height);
  }
  Wide maxx = it->second.maxx, maxy = it->second.maxy;
  loop_found = false;
  for (Cardinal i = first; i < count; ++i) {
    Widget child = fw->composite.children[i];
    LayoutChild(child);
    const FormConstraintsPart& c = Constraints(child);
    maxx = std::max(maxx, c.new_x + OuterWidth(child));
    maxy = std::max(maxy, c.new_y + OuterHeight(child));
  }
  SetPreferredSize(fw, maxx, maxy);
  if (XtIsRealized(w) && XtIsShell(XtParent(w))) {
    for (Cardinal i = first; i < count; ++i) PlaceChild(fw, fw->composite.children[i]);
    if (loop_found)
      placed_children.erase(it);
    else
      it->second = {count, maxx, maxy};
    AskParentLater(w, count - first);
    return true;
  }
  placed_children.erase(it);  // the request below may change anything
  GetPreferredSize(fw, True);
  for (Cardinal i = first; i < count; ++i) PlaceChild(fw, fw->composite.children[i]);
  if (!loop_found) placed_children[w] = {count, maxx, maxy};
  return true;
}

// A pass that calls the children's methods stops when one of them destroys
// the Form.
void Destroy(Widget w) {
  kiv::geometry::PassGuard::End(w);
  ForgetPlacedChildren(w);
  DropPendingRequest(w, false);
}

void Resize(Widget w) {
  FormWidget fw = AsForm(w);
  if (!fw->form.resize_is_no_op) {
    ForgetPlacedChildren(w);
    const Dimension old_w = fw->form.old_width, old_h = fw->form.old_height;
    const Dimension new_w = w->core.width, new_h = w->core.height;
    kiv::geometry::PassGuard pass(w);
    for (Cardinal i = 0; !pass.Ended() && i < fw->composite.num_children; ++i) {
      Widget child = fw->composite.children[i];
      if (!XtIsManaged(child)) continue;
      FormConstraintsPart& c = Constraints(child);
      const Wide border2 = 2 * Wide{child->core.border_width};
      const Wide x = TransformCoord(child->core.x, old_w, new_w, c.left);
      const Wide y = TransformCoord(child->core.y, old_h, new_h, c.top);
      c.virtual_width = ToVirtualSize(
          TransformCoord(child->core.x + c.virtual_width + border2, old_w, new_w, c.right) -
          (x + border2));
      c.virtual_height = ToVirtualSize(
          TransformCoord(child->core.y + c.virtual_height + border2, old_h, new_h, c.bottom) -
          (y + border2));
      // Shown at least one pixel wide; the virtual size keeps the true one.
      // (This runs the child's resize method.)
      XtConfigureWidget(child, ToPosition(x), ToPosition(y),
                        static_cast<Dimension>(std::max<short>(c.virtual_width, 1)),
                        static_cast<Dimension>(std::max<short>(c.virtual_height, 1)),
                        child->core.border_width);
    }
    if (pass.Ended()) return;
  }
  fw->form.old_width = w->core.width;
  fw->form.old_height = w->core.height;
}

Boolean SetValues(Widget, Widget, Widget new_w, ArgList, Cardinal*) {
  // "defaultDistance" takes effect at the next layout.
  ForgetPlacedChildren(new_w);
  return False;
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  FormWidget fw = AsForm(w);
  return kiv::geometry::AnswerPreferredSize(w, request, reply, fw->form.preferred_width,
                                            fw->form.preferred_height);
}

XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*) {
  FormWidget fw = AsForm(XtParent(child));
  FormConstraintsPart& c = Constraints(child);
  ForgetPlacedChildren(XtParent(child));

  // Refused; a constraint change that waited for this request is applied.
  auto refuse = [&] {
    if (fw->form.needs_relayout) ClassLayout(fw, 0, 0, True);
    return XtGeometryNo;
  };

  const XtGeometryMask mode = request->request_mode;
  if ((mode & ~(XtCWQueryOnly | CWWidth | CWHeight)) || !c.allow_resize) return refuse();

  const Dimension width = (mode & CWWidth) ? request->width : child->core.width;
  const Dimension height = (mode & CWHeight) ? request->height : child->core.height;
  if (width == child->core.width && height == child->core.height) return refuse();

  const Dimension old_width = child->core.width, old_height = child->core.height;
  auto restore = [&] {
    child->core.width = old_width;
    child->core.height = old_height;
  };
  child->core.width = width;
  child->core.height = height;

  if (mode & XtCWQueryOnly) {
    // Measure with the asked size, change nothing, and ask the parent whether
    // it would give the Form the size that needs.
    fw->form.resize_in_layout = False;
    ClassLayout(fw, width, height, False);
    restore();
    fw->form.resize_in_layout = True;
    FormRequest answer =
        ChangeFormGeometry(fw, true, fw->form.preferred_width, fw->form.preferred_height);
    return answer.always_resize || (answer.width >= fw->form.preferred_width &&
                                    answer.height >= fw->form.preferred_height)
               ? XtGeometryYes
               : XtGeometryNo;
  }

  if (!ClassLayout(fw, width, height, False)) {
    restore();
    return XtGeometryNo;
  }
  c.virtual_width = ToVirtualSize(child->core.width);
  c.virtual_height = ToVirtualSize(child->core.height);
  if (fw->form.no_refigure) {
    // Frozen: the window follows at KivFormDoLayout(w, True).
    c.deferred_resize = True;
    return XtGeometryDone;
  }
  return XtGeometryYes;
}

void ChangeManaged(Widget w) {
  FormWidget fw = AsForm(w);
  if (PlaceAddedChildren(fw)) return;
  ForEachManagedChild(fw, [](Widget child) {
    // A size of 1 is what a resize clamps to: the virtual size stays true.
    FormConstraintsPart& c = Constraints(child);
    if (child->core.width != 1) c.virtual_width = ToVirtualSize(child->core.width);
    if (child->core.height != 1) c.virtual_height = ToVirtualSize(child->core.height);
  });
  ClassLayout(fw, w->core.width, w->core.height, True);
}

void ConstraintInitialize(Widget, Widget new_w, ArgList, Cardinal*) {
  FormConstraintsPart& c = Constraints(new_w);
  FormWidget fw = AsForm(XtParent(new_w));
  c.virtual_width = ToVirtualSize(new_w->core.width);
  c.virtual_height = ToVirtualSize(new_w->core.height);
  if (c.dx == kUseDefaultDistance) c.dx = fw->form.default_spacing;
  if (c.dy == kUseDefaultDistance) c.dy = fw->form.default_spacing;
  c.deferred_resize = False;
}

// A destroyed child may be the base of siblings: they are then placed from
// the Form's edge instead of following a pointer to a freed widget.
void ConstraintDestroy(Widget w) {
  FormWidget fw = AsForm(XtParent(w));
  ForgetPlacedChildren(XtParent(w));
  if (fw->core.being_destroyed) return;  // the siblings go with the Form
  for (Cardinal i = 0; i < fw->composite.num_children; ++i) {
    Widget sibling = fw->composite.children[i];
    if (sibling == w || sibling->core.being_destroyed) continue;
    FormConstraintsPart& c = Constraints(sibling);
    if (c.horiz_base == w) c.horiz_base = nullptr;
    if (c.vert_base == w) c.vert_base = nullptr;
  }
}

Boolean ConstraintSetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  const FormConstraintsPart& was = Constraints(current);
  const FormConstraintsPart& now = Constraints(new_w);
  if (was.top == now.top && was.bottom == now.bottom && was.left == now.left &&
      was.right == now.right && was.dx == now.dx && was.dy == now.dy &&
      was.horiz_base == now.horiz_base && was.vert_base == now.vert_base)
    return False;

  FormWidget fw = AsForm(XtParent(new_w));
  ForgetPlacedChildren(XtParent(new_w));
  const bool geometry_unchanged =
      current->core.x == new_w->core.x && current->core.y == new_w->core.y &&
      current->core.width == new_w->core.width && current->core.height == new_w->core.height &&
      current->core.border_width == new_w->core.border_width;
  if (XtClass(XtParent(new_w)) == formWidgetClass && geometry_unchanged) {
    Layout(fw, 0, 0, True);
    // The layout has moved this child already.  The Intrinsics compare the
    // child with `current` after this method and would take the move for a
    // request of the child's own (which the Form refuses) and undo it.
    current->core.x = new_w->core.x;
    current->core.y = new_w->core.y;
  } else
    fw->form.needs_relayout = True;  // applied when the geometry request arrives
  return False;
}

}  // namespace

extern "C" void KivFormDoLayout(Widget w, Boolean doit) {
  if (!kiv::IsWidgetOf(w, formWidgetClass, "KivFormDoLayout")) return;
  FormWidget fw = AsForm(w);
  ForgetPlacedChildren(w);
  fw->form.no_refigure = !doit;
  if (!doit || !XtIsRealized(w)) return;
  kiv::geometry::PassGuard pass(w);
  for (Cardinal i = 0; !pass.Ended() && i < fw->composite.num_children; ++i) {
    Widget child = fw->composite.children[i];
    if (!XtIsManaged(child)) continue;
    if (XtIsWidget(child) && XtIsRealized(child))
      XMoveResizeWindow(XtDisplay(child), XtWindow(child), child->core.x, child->core.y,
                        child->core.width, child->core.height);
    FormConstraintsPart& c = Constraints(child);
    if (c.deferred_resize && XtClass(child)->core_class.resize) {
      c.deferred_resize = False;  // before the call, which may destroy the child
      XtClass(child)->core_class.resize(child);
    }
  }
}
