// SPDX-License-Identifier: MIT
// Porthole: a window onto one child that always covers it.  The child's
// position stays between (Porthole size - child size) and 0; requests that
// would show space outside the child get the nearest acceptable geometry.
// Every change of the visible rectangle is reported with a KivPannerReport.
#include <kiv/PortholeP.h>

#include <X11/StringDefs.h>

#include <algorithm>

#include "init/Geometry.h"
#include "init/GeometryTrace.h"
#include "init/Resources.h"
#include "scrolling/Report.h"
#include "scrolling/Wheel.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

XtResource resources[] = {
    KIV_RESOURCE(XtNreportCallback, XtCReportCallback, XtRCallback, sizeof(XtPointer),
                 XtOffsetOf(PortholeRec, porthole.report_callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNwheelStep, XtCWheelStep, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(PortholeRec, porthole.wheel_step), XtRImmediate, 0),
};

// ---------------------------------------------------------------------------
// Class record

void Initialize(Widget, Widget, ArgList, Cardinal*);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Resize(Widget);
XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void ChangeManaged(Widget);

}  // namespace

extern "C" {

PortholeClassRec portholeClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&compositeClassRec),
            .class_name = const_cast<char*>("Porthole"),
            .widget_size = sizeof(PortholeRec),
            .class_initialize = KivInitializeWidgetSet,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = Realize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = True,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = nullptr,
            .resize = Resize,
            .expose = nullptr,
            .set_values = nullptr,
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
    .porthole_class = {.extension = nullptr},
};

WidgetClass portholeWidgetClass = reinterpret_cast<WidgetClass>(&portholeClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Helpers

// The first managed child; further children are ignored.
Widget ScrolledChild(Widget w) {
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  // The order of the children list decides. If the first managed child is unmanaged, the next
  // managed one becomes the scrolled child at the following call, so callers look it up afresh and
  // store no pointer to it.
  for (Cardinal i = 0; i < cw->composite.num_children; ++i)
    if (XtIsManaged(cw->composite.children[i])) return cw->composite.children[i];
  return nullptr;
}

void SendReport(Widget w, Widget child, unsigned changed) {
  kiv::SendViewReport(w, changed, child, w->core.width, w->core.height);
}

// Plain ints, so that differences such as Porthole width minus child width can go negative before
// the result is narrowed to Position and Dimension.
struct Placement {
  int x, y, width, height;
};

// The child's geometry (or the requested one where `request` names it),
// grown to cover the Porthole and moved so that it still covers it.
Placement FitChild(Widget w, Widget child, const XtWidgetGeometry* request) {
  Placement p{child->core.x, child->core.y, child->core.width, child->core.height};
  // Only fields named in request_mode are read, since the caller need not have set the others.
  // Fields not named keep the child's current value.
  if (request) {
    const XtGeometryMask mode = request->request_mode;
    if (mode & CWX) p.x = request->x;
    if (mode & CWY) p.y = request->y;
    if (mode & CWWidth) p.width = request->width;
    if (mode & CWHeight) p.height = request->height;
  }
  // Size comes before position because the limits below depend on the final size. In a Porthole
  // 100 wide, a request for width 60 becomes 100, which leaves 0 as the only possible x.
  p.width = std::max<int>(p.width, w->core.width);
  p.height = std::max<int>(p.height, w->core.height);
  // The lower limit puts the child's right edge on the Porthole's right edge, the upper limit does
  // the same on the left. With widths 100 and 300 the range is -200 to 0, so x = -250 becomes -200
  // and x = 10 becomes 0.
  p.x = std::min(std::max<int>(p.x, w->core.width - p.width), 0);
  p.y = std::min(std::max<int>(p.y, w->core.height - p.height), 0);
  return p;
}

// A wheel notch: the child moves a step, as far as it still covers the
// Porthole, and the move is reported.
void WheelScroll(Widget w, kiv::wheel::Notch notch) {
  Widget child = ScrolledChild(w);
  if (child == nullptr) return;
  const Dimension step = reinterpret_cast<PortholeWidget>(w)->porthole.wheel_step;
  auto to = [](int position) { return static_cast<Position>(std::clamp(position, -32768, 32767)); };
  XtWidgetGeometry moved{};
  moved.request_mode = CWX | CWY;
  moved.x = to(child->core.x - notch.dx * (step ? step : kiv::wheel::DefaultStep(w->core.width)));
  moved.y = to(child->core.y - notch.dy * (step ? step : kiv::wheel::DefaultStep(w->core.height)));
  const Placement p = FitChild(w, child, &moved);
  if (p.x == child->core.x && p.y == child->core.y) return;
  XtMoveWidget(child, static_cast<Position>(p.x), static_cast<Position>(p.y));
  SendReport(w, child, KivReportSliderX | KivReportSliderY);
}

// ---------------------------------------------------------------------------
// Methods

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  kiv::wheel::TakeWheel(new_w, new_w, WheelScroll, ScrolledChild);
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  // The server keeps the window's contents at the top left corner when the size changes, instead
  // of discarding them.
  attributes->bit_gravity = NorthWestGravity;
  *mask |= CWBitGravity;
  // X refuses to create a window with a zero side. The size can still be 0 here, for instance when
  // no child was managed to supply one.
  if (w->core.width == 0) w->core.width = 1;
  if (w->core.height == 0) w->core.height = 1;
  compositeClassRec.core_class.realize(w, mask, attributes);
}

void Resize(Widget w) {
  Widget child = ScrolledChild(w);
  if (child == nullptr) return;
  const Placement p = FitChild(w, child, nullptr);
  XtConfigureWidget(child, static_cast<Position>(p.x), static_cast<Position>(p.y),
                    static_cast<Dimension>(p.width), static_cast<Dimension>(p.height), 0);
  kiv::trace::Layout(w);
  SendReport(w, child, KivReportCanvasWidth | KivReportCanvasHeight);
}

// The preferred size is the child's current one, at which the whole child would show. Without a
// child there is nothing to prefer.
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  Widget child = ScrolledChild(w);
  if (child == nullptr) return XtGeometryNo;
  return kiv::geometry::AnswerPreferredSize(w, request, reply, child->core.width,
                                            child->core.height);
}

XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  Widget w = XtParent(child);
  // Refuses children other than the scrolled one, so they can't disturb the view.
  if (child != ScrolledChild(w)) return XtGeometryNo;
  const XtGeometryMask mode = request->request_mode;
  *reply = *request;
  bool acceptable = true;
  // The child must have no border; a request for one is answered with a border of 0 as the
  // compromise.
  if ((mode & CWBorderWidth) && request->border_width != 0) {
    reply->border_width = 0;
    acceptable = false;
  }
  const Placement p = FitChild(w, child, request);
  reply->x = static_cast<Position>(p.x);
  reply->y = static_cast<Position>(p.y);
  reply->width = static_cast<Dimension>(p.width);
  reply->height = static_cast<Dimension>(p.height);
  // Only requested fields count as refused. A child 300 wide at x = -200 in a Porthole 100 wide
  // may ask for width 250 alone: x has to move to -150, yet the answer is still yes.
  if (((mode & CWX) && reply->x != request->x) || ((mode & CWY) && reply->y != request->y) ||
      ((mode & CWWidth) && reply->width != request->width) ||
      ((mode & CWHeight) && reply->height != request->height))
    acceptable = false;
  // The child is untouched here and reply holds the compromise. A request for width 60 in a
  // Porthole 100 wide gets 100 back, and asking again with 100 succeeds.
  if (!acceptable) return XtGeometryAlmost;
  // A query must neither store anything nor send a report.
  if (mode & XtCWQueryOnly) return XtGeometryYes;

  unsigned changed = 0;
  // Writes the child's core fields directly and notes which ones differed. XtMakeGeometryRequest
  // reconfigures the child's window from them once it sees XtGeometryYes.
  auto store = [&changed](auto& field, auto value, unsigned bit) {
    if (field != value) {
      field = value;
      changed |= bit;
    }
  };
  store(child->core.x, reply->x, KivReportSliderX);
  store(child->core.y, reply->y, KivReportSliderY);
  store(child->core.width, reply->width, KivReportSliderWidth);
  store(child->core.height, reply->height, KivReportSliderHeight);
  if (changed) SendReport(w, child, changed);
  return XtGeometryYes;
}

void ChangeManaged(Widget w) {
  Widget child = ScrolledChild(w);
  if (child == nullptr) return;
  if (!XtIsRealized(w)) {
    // A Porthole of no size takes its child's.
    XtWidgetGeometry request{}, reply{};
    if (w->core.width == 0) {
      request.request_mode |= CWWidth;
      request.width = child->core.width;
    }
    if (w->core.height == 0) {
      request.request_mode |= CWHeight;
      request.height = child->core.height;
    }
    if (request.request_mode &&
        kiv::trace::MakeGeometryRequest(w, &request, &reply) == XtGeometryAlmost)
      kiv::trace::MakeGeometryRequest(w, &reply, nullptr);
  }
  XtResizeWidget(child, std::max(child->core.width, w->core.width),
                 std::max(child->core.height, w->core.height), 0);
  kiv::trace::Layout(w);
  SendReport(w, child, KivReportAll);
}

}  // namespace
