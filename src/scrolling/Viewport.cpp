// SPDX-License-Identifier: MIT
// Viewport: one child shown through a clipping window and scrolled by
// Scrollbar children made when needed.  A Form subclass that replaces the
// Form's layout with its own: the clip fills what the bars leave, the child
// is at least the clip's size and moves inside it, never showing space
// beyond its edges.  Moves and layouts are reported with a KivPannerReport.
#include <kiv/ViewportP.h>

#include <kiv/ScrollbarP.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "init/Geometry.h"
#include "init/GeometryTrace.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "scrolling/Report.h"
#include "scrolling/UncoveredPainter.h"
#include "scrolling/Wheel.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(ViewportRec, viewport.field)

// A wheelStep of 0, the default, stands for no fixed step: WheelScroll then derives the step from
// the clip's size along each axis.
static XtResource resources[] = {
    KIV_RESOURCE(XtNforceBars, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(forcebars),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNallowHoriz, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(allowhoriz),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNallowVert, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(allowvert),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNuseBottom, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(usebottom),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNuseRight, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(useright),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNreportCallback, XtCReportCallback, XtRCallback, sizeof(XtPointer),
                 OFFSET(report_callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNwheelStep, XtCWheelStep, XtRDimension, sizeof(Dimension), OFFSET(wheel_step),
                 XtRImmediate, 0),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
static void Resize(Widget);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
static XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
static void ChangeManaged(Widget);
static void ConstraintInitialize(Widget, Widget, ArgList, Cardinal*);
static Boolean Layout(FormWidget, unsigned int, unsigned int, Boolean);

extern "C" {

// The Form's layout is replaced by Layout, while exposure, child insertion and child deletion stay
// inherited. Code below that wants a new layout goes through the class's resize or layout pointer,
// so a subclass that replaces either one is honoured.
ViewportClassRec viewportClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&formClassRec),
            .class_name = const_cast<char*>("Viewport"),
            .widget_size = sizeof(ViewportRec),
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
            .resources = nullptr,
            .num_resources = 0,
            .constraint_size = sizeof(ViewportConstraintsRec),
            .initialize = ConstraintInitialize,
            .destroy = nullptr,
            .set_values = nullptr,
            .extension = nullptr,
        },
    .form_class = {.layout = Layout},
    .viewport_class = {.extension = nullptr},
};

WidgetClass viewportWidgetClass = reinterpret_cast<WidgetClass>(&viewportClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Helpers

static ViewportPart& PartOf(Widget w) { return reinterpret_cast<ViewportWidget>(w)->viewport; }
// The cast holds for direct children of a Viewport, the clip and the bars included, because Xt
// allocates their constraint records with this class's constraint_size.
static ViewportConstraintsRec& ConstraintsOf(Widget child) {
  return *reinterpret_cast<ViewportConstraints>(child->core.constraints);
}

// Width plus border of the vertical bar; height plus border of the
// horizontal one: what a bar takes from the clip.
static int ThicknessOf(Widget bar, bool horizontal) {
  // One border is counted, not two: PlaceParts pushes the bar's outer border past the Viewport's
  // edge. A bar 14 wide with a border of 1 takes 15 pixels from the clip.
  return horizontal ? bar->core.height + bar->core.border_width
                    : bar->core.width + bar->core.border_width;
}

// Needs a child in place; the callers have checked for one before they get here.
static void SendReport(Widget w, unsigned changed) {
  ViewportPart& vp = PartOf(w);
  kiv::SendViewReport(w, changed, vp.child, vp.clip->core.width, vp.clip->core.height);
}

// Tells each existing bar which fraction of the child lies before the clip and which fraction the
// clip shows. A child 400 wide at x = -100 in a clip 200 wide gives 0.25 and 0.5. Must run after
// any change of the child's position or size or of the clip's size.
static void UpdateThumbs(Widget w) {
  ViewportPart& vp = PartOf(w);
  Widget child = vp.child;
  // A child of no size (not yet laid out) counts as one pixel.
  const float width = std::max<int>(child->core.width, 1);
  const float height = std::max<int>(child->core.height, 1);
  if (vp.horiz_bar)
    KivScrollbarSetThumb(vp.horiz_bar, static_cast<float>(-child->core.x) / width,
                         static_cast<float>(vp.clip->core.width) / width);
  if (vp.vert_bar)
    KivScrollbarSetThumb(vp.vert_bar, static_cast<float>(-child->core.y) / height,
                         static_cast<float>(vp.clip->core.height) / height);
}

// The part of the child the clip shows, in the child's coordinates.
static XRectangle VisiblePart(Widget w) {
  ViewportPart& vp = PartOf(w);
  Widget child = vp.child, clip = vp.clip;
  // The clip's origin is at 0, so the negated child position is where the clip starts in the
  // child's own coordinates.
  const int x = -child->core.x, y = -child->core.y;
  // The size is cut to what the child really has there. A child 300 high at y = -250 in a clip 100
  // high shows 50 rows; a child moved wholly out of view gives 0 instead of a negative number that
  // would wrap in the unsigned field.
  return {
      static_cast<short>(x), static_cast<short>(y),
      static_cast<unsigned short>(std::clamp<int>(child->core.width - x, 0, clip->core.width)),
      static_cast<unsigned short>(std::clamp<int>(child->core.height - y, 0, clip->core.height))};
}

// Moves the child to (x, y), kept so that the clip shows no space beyond the
// child's edges; a child smaller than the clip sits at 0.  A child wider or
// taller than the position range reaches stops at the range's end.  A child
// whose class paints what a move uncovers does so in the same batch as the
// move.
static void PlaceChild(Widget w, int x, int y) {
  // All child moves made by scrolling and by layout pass through here, so the limits hold for both
  // and callers may hand in positions out of range.
  ViewportPart& vp = PartOf(w);
  Widget child = vp.child, clip = vp.clip;
  // The far edge is limited first and 0 second, and the order matters. With a clip of 100, a child
  // of 300 asked to go to -250 stops at -200. A child of 60 asked to go to -10 is first sent to 40
  // and then brought back to 0 by the std::min below.
  if (clip->core.width - x > child->core.width) x = clip->core.width - child->core.width;
  if (clip->core.height - y > child->core.height) y = clip->core.height - child->core.height;
  x = std::min(x, 0);
  y = std::min(y, 0);
  // The comparison uses the converted positions, since those are what the widget will hold; a
  // position cut at the range's end may turn out to be no move.
  const Position to_x = kiv::geometry::ToPosition(x), to_y = kiv::geometry::ToPosition(y);
  const bool moves = to_x != child->core.x || to_y != child->core.y;
  // Must be read before the move, because XtMoveWidget overwrites the position that VisiblePart
  // works from.
  const XRectangle before = VisiblePart(w);
  // The serial the next X request will get, hence that of the move, provided one is sent. Nothing
  // may issue a request between this line and the move.
  const unsigned long move_request = NextRequest(XtDisplay(w));
  XtMoveWidget(child, to_x, to_y);
  // Xt sends no request for an unchanged position or an unrealized child, so the serial would
  // belong to something else; the painter is skipped in both cases.
  if (moves && XtIsRealized(child))
    if (kiv::UncoveredPainter paint = kiv::UncoveredPainterOf(child))
      paint(child, move_request, before, VisiblePart(w));
  // Runs even when the child stayed put, because PlaceParts may have changed the size of the clip
  // or the child just before.
  UpdateThumbs(w);
}

// The way in for scrolling, which reports a change of position. PlaceParts calls PlaceChild
// directly instead, since it sends one report of its own that covers everything.
static void MoveChild(Widget w, int x, int y) {
  PlaceChild(w, x, y);
  SendReport(w, KivReportSliderX | KivReportSliderY);
}

// Relative scrolling from a bar. A positive amount moves the child up or left: 30 from the
// vertical bar takes a child at y = -100 to -130, before PlaceChild applies its limits.
static void ScrollHandler(Widget bar, XtPointer client_data, XtPointer call_data) {
  Widget w = static_cast<Widget>(client_data);
  ViewportPart& vp = PartOf(w);
  if (vp.child == nullptr) return;
  // The signed pixel count is carried in the pointer's own value, so call_data must not be
  // dereferenced here, unlike in JumpHandler.
  const int pixels = static_cast<int>(reinterpret_cast<std::intptr_t>(call_data));
  // The bar that called decides the axis; the other axis gets its present position back and so
  // stays.
  const int x = vp.child->core.x - (bar == vp.horiz_bar ? pixels : 0);
  const int y = vp.child->core.y - (bar == vp.vert_bar ? pixels : 0);
  MoveChild(w, x, y);
}

// Absolute scrolling from a bar: call_data points to a float, the fraction of the child that is to
// lie before the clip. 0.25 on a child 400 high gives y = -100.
static void JumpHandler(Widget bar, XtPointer client_data, XtPointer call_data) {
  Widget w = static_cast<Widget>(client_data);
  ViewportPart& vp = PartOf(w);
  if (vp.child == nullptr) return;
  const float top = *static_cast<float*>(call_data);
  const int x =
      bar == vp.horiz_bar ? -static_cast<int>(top * vp.child->core.width) : vp.child->core.x;
  const int y =
      bar == vp.vert_bar ? -static_cast<int>(top * vp.child->core.height) : vp.child->core.y;
  MoveChild(w, x, y);
}

// A wheel notch over the child: a step up, down or sideways.  A notch up or
// down scrolls sideways when the child only has room that way.
static void WheelScroll(Widget w, kiv::wheel::Notch notch) {
  ViewportPart& vp = PartOf(w);
  Widget child = vp.child;
  if (child == nullptr) return;
  const bool tall = child->core.height > vp.clip->core.height;
  const bool wide = child->core.width > vp.clip->core.width;
  // A child of 500x80 in a clip of 200x100 has no room vertically, so a notch of dy = 1 becomes dx
  // = 1. If the child has room both ways, or none, the notch keeps its direction.
  if (notch.dy != 0 && !tall && wide) std::swap(notch.dx, notch.dy);
  const int step_x = vp.wheel_step ? vp.wheel_step : kiv::wheel::DefaultStep(vp.clip->core.width);
  const int step_y = vp.wheel_step ? vp.wheel_step : kiv::wheel::DefaultStep(vp.clip->core.height);
  // No check for room is needed: along an axis where the child fits, PlaceChild puts it back to 0.
  MoveChild(w, child->core.x - notch.dx * step_x, child->core.y - notch.dy * step_y);
}

// Makes a bar, ties it to the Viewport and manages it, but leaves it unmapped; PlaceParts maps it
// once it has its size and place. The chains hold a vertical bar to its side of the Viewport and
// let a horizontal one stretch between left and right.
static Widget CreateBar(Widget w, bool horizontal) {
  ViewportPart& vp = PartOf(w);
  const bool vertical = !horizontal;
  Widget bar = XtVaCreateWidget(
      horizontal ? "horizontal" : "vertical", scrollbarWidgetClass, w, XtNorientation,
      horizontal ? XtorientHorizontal : XtorientVertical, XtNlength,
      horizontal ? vp.clip->core.width : vp.clip->core.height, XtNmappedWhenManaged, False, XtNleft,
      vertical && vp.useright ? KivChainRight : KivChainLeft, XtNright,
      vertical && !vp.useright ? KivChainLeft : KivChainRight, XtNtop,
      horizontal && vp.usebottom ? KivChainBottom : KivChainTop, XtNbottom,
      horizontal && !vp.usebottom ? KivChainTop : KivChainBottom, nullptr);
  XtAddCallback(bar, XtNscrollProc, ScrollHandler, w);
  XtAddCallback(bar, XtNjumpProc, JumpHandler, w);
  // The clip is attached to the new bar in the Form's constraints. PlaceParts clears this again
  // for a bar that is not shown, so that the clip does not keep a pointer to a destroyed widget.
  FormConstraintsPart& clip = ConstraintsOf(vp.clip).form;
  if (horizontal) {
    vp.horiz_bar = bar;
    clip.vert_base = bar;
  } else {
    vp.vert_bar = bar;
    clip.horiz_base = bar;
  }
  // The bar's field must be set by now: managing can run ChangeManaged, which tells bars from the
  // scrolled child by comparing with these fields.
  XtManageChild(bar);
  return bar;
}

// Creates the bar if there is none, so that a layout can measure its thickness before anything is
// placed. Calling this therefore changes the widget tree; RoomForBar is the variant that leaves no
// bar behind.
static Widget BarOf(Widget w, bool horizontal) {
  ViewportPart& vp = PartOf(w);
  Widget bar = horizontal ? vp.horiz_bar : vp.vert_bar;
  return bar ? bar : CreateBar(w, horizontal);
}

// What a layout decides: which bars are shown, the clip's size and the
// child's (`child.width` and `child.height`; `child.request_mode` says which
// of them the Viewport fixes rather than takes from the child).
struct Arrangement {
  // The sizes are plain ints so that taking off a bar's thickness can go below zero and be
  // corrected, where a Dimension would wrap around.
  bool horiz_bar = false, vert_bar = false;
  int clip_width = 0, clip_height = 0;
  XtWidgetGeometry child{};
};

// The arrangement with "forceBars": every allowed bar is shown, and the child
// fills the clip in each direction it cannot scroll.
static Arrangement ForcedBars(Widget w, bool query) {
  ViewportPart& vp = PartOf(w);
  Widget child = vp.child;
  Arrangement a;
  a.horiz_bar = vp.allowhoriz;
  a.vert_bar = vp.allowvert;
  a.clip_width = w->core.width;
  a.clip_height = w->core.height;
  if (a.vert_bar) a.clip_width -= ThicknessOf(BarOf(w, false), false);
  if (a.horiz_bar) a.clip_height -= ThicknessOf(BarOf(w, true), true);
  // Bars can be thicker than the Viewport itself, and X does not allow a window of size 0, so the
  // clip keeps at least one pixel.
  a.clip_width = std::max(a.clip_width, 1);
  a.clip_height = std::max(a.clip_height, 1);

  XtWidgetGeometry& target = a.child;
  target.request_mode = CWBorderWidth;
  target.border_width = 0;
  target.width = child->core.width;
  target.height = child->core.height;
  if (!vp.allowvert) {
    target.height = static_cast<Dimension>(a.clip_height);
    target.request_mode = CWHeight;
  }
  if (!vp.allowhoriz) {
    target.width = static_cast<Dimension>(a.clip_width);
    target.request_mode = CWWidth;
  }
  // The child is asked only if it can scroll somewhere; with both directions fixed to the clip its
  // wishes would change nothing. A dimension missing from its answer falls back to its present
  // size.
  if (query && (vp.allowvert || vp.allowhoriz)) {
    XtWidgetGeometry preferred{};
    kiv::trace::QueryGeometry(child, &target, &preferred);
    if (!(target.request_mode & CWWidth))
      target.width = (preferred.request_mode & CWWidth) ? preferred.width : child->core.width;
    if (!(target.request_mode & CWHeight))
      target.height = (preferred.request_mode & CWHeight) ? preferred.height : child->core.height;
  } else if (!query) {
    if (vp.allowvert) target.height = child->core.height;
    if (vp.allowhoriz) target.width = child->core.width;
  }
  // The child is stretched to at least the clip's size, so no empty strip shows beside it. A child
  // preferring 50 in a clip of 185 becomes 185 wide.
  target.width = static_cast<Dimension>(std::max<int>(target.width, a.clip_width));
  target.height = static_cast<Dimension>(std::max<int>(target.height, a.clip_height));
  return a;
}

// The arrangement without "forceBars": a bar is shown only where the child
// (its preferred size when `query`, else its size) does not fit the clip,
// and each bar shown narrows the clip, which may call for the other.
static Arrangement NeededBars(Widget w, bool query) {
  // Starts with no bars and the clip as large as the Viewport, then adds bars as the child proves
  // too large. Take a Viewport of 200x100, bars 15 thick and a child preferring 195x300. The width
  // fits at first; the height does not, so a vertical bar cuts the clip to 185. Now 195 no longer
  // fits, a horizontal bar follows, and the result is a clip of 185x85 with both bars.
  ViewportPart& vp = PartOf(w);
  Widget child = vp.child;
  Arrangement a;
  a.clip_width = w->core.width;
  a.clip_height = w->core.height;
  XtWidgetGeometry& target = a.child;
  target.request_mode = CWBorderWidth;
  target.border_width = 0;
  // A direction without scrolling is marked as fixed from the start, so the child is asked for its
  // other dimension under that constraint.
  if (!vp.allowhoriz) target.request_mode |= CWWidth;
  target.width = static_cast<Dimension>(std::max<int>(child->core.width, a.clip_width));
  target.height = static_cast<Dimension>(std::max<int>(child->core.height, a.clip_height));
  if (!vp.allowvert) target.request_mode |= CWHeight;
  XtWidgetGeometry preferred{};
  // Without a query the child's present size serves as its wish. It stays the same through all
  // rounds, as the loop then leaves `preferred` alone.
  if (!query) {
    preferred.width = child->core.width;
    preferred.height = child->core.height;
  }
  // Runs a second time when a vertical bar has just narrowed the clip. The test on horiz_bar keeps
  // the bar's height from being taken off twice.
  auto check_horizontal = [&] {
    if (vp.allowhoriz && preferred.width > a.clip_width) {
      if (!a.horiz_bar) {
        a.horiz_bar = true;
        a.clip_height = std::max(a.clip_height - ThicknessOf(BarOf(w, true), true), 1);
      }
      target.width = preferred.width;
    }
  };
  // Converges within a few rounds (each bar is added once); the cap only
  // guards against a child whose answers keep changing.
  for (int round = 0; round < 16; ++round) {
    if (query) {
      kiv::trace::QueryGeometry(child, &target, &preferred);
      // A dimension the child leaves out of its answer counts as accepted at the size just
      // offered.
      if (!(preferred.request_mode & CWWidth)) preferred.width = target.width;
      if (!(preferred.request_mode & CWHeight)) preferred.height = target.height;
    }
    const XtWidgetGeometry before = target;
    check_horizontal();
    // Comes after the horizontal check because a horizontal bar has already lowered clip_height: a
    // child 90 high fits a clip of 100 but not one of 85.
    if (vp.allowvert && preferred.height > a.clip_height) {
      if (!a.vert_bar) {
        a.vert_bar = true;
        a.clip_width = std::max(a.clip_width - ThicknessOf(BarOf(w, false), false), 1);
        check_horizontal();
      }
      target.height = preferred.height;
    }
    // A child narrower than the clip is widened to it, and the width becomes fixed. The next round
    // then asks again, which matters for a child whose height depends on its width.
    if (!vp.allowhoriz || preferred.width < a.clip_width) {
      target.width = static_cast<Dimension>(a.clip_width);
      target.request_mode |= CWWidth;
    }
    if (!vp.allowvert || preferred.height < a.clip_height) {
      target.height = static_cast<Dimension>(a.clip_height);
      target.request_mode |= CWHeight;
    }
    // The round changed nothing that the next query would present as fixed, so another one would
    // bring no news. Dimensions that are not fixed are left out of the comparison.
    if (target.request_mode == before.request_mode &&
        (!(target.request_mode & CWWidth) || target.width == before.width) &&
        (!(target.request_mode & CWHeight) || target.height == before.height))
      break;
  }
  return a;
}

// Puts the clip, the bars and the child where `a` says and reports.  A bar
// not shown leaves the clip's attachment and is destroyed when `destroy`
// says so (else it stays, covered by the raised clip); a shown one spans the
// clip along its length.
static void PlaceParts(Widget w, const Arrangement& a, bool destroy) {
  // Order matters here: the clip gets its size first, then the bars, then the child, since
  // PlaceChild limits the child's position by the clip's size.
  ViewportPart& vp = PartOf(w);
  Widget clip = vp.clip, child = vp.child;
  if (XtIsRealized(clip)) XRaiseWindow(XtDisplay(clip), XtWindow(clip));
  const int vert_width = vp.vert_bar ? ThicknessOf(vp.vert_bar, false) : 0;
  const int horiz_height = vp.horiz_bar ? ThicknessOf(vp.horiz_bar, true) : 0;
  // The clip shifts only for bars on the left or at the top. Bars on the right or at the bottom
  // take their room from its size alone, and the clip stays at 0.
  XtMoveWidget(clip, static_cast<Position>(a.vert_bar && !vp.useright ? vert_width : 0),
               static_cast<Position>(a.horiz_bar && !vp.usebottom ? horiz_height : 0));
  XtResizeWidget(clip, static_cast<Dimension>(a.clip_width), static_cast<Dimension>(a.clip_height),
                 0);

  // Takes the bar and the clip's attachment by reference, so that both the Viewport's field and
  // the constraint are cleared in place.
  auto place = [&](Widget& bar, bool shown, Widget& clip_base, Dimension width, Dimension height,
                   int x, int y) {
    if (!shown) {
      clip_base = nullptr;
      if (destroy) {
        // The field is cleared before the destruction, so that code run by it finds no dying bar
        // there. A later BarOf will then create a new one.
        Widget gone = bar;
        bar = nullptr;
        XtDestroyWidget(gone);
      }
      return;
    }
    XtResizeWidget(bar, width, height, bar->core.border_width);
    XtMoveWidget(bar, static_cast<Position>(x), static_cast<Position>(y));
    // Mapped last, so the bar first appears at its final size and place.
    XtSetMappedWhenManaged(bar, True);
  };
  if (Widget bar = vp.horiz_bar) {
    const int bw = bar->core.border_width;
    // Next to a vertical bar on the left, the horizontal one starts at that bar's inner width so
    // that their borders overlap. With bars 14 wide and borders of 1, the clip starts at 15 and
    // the horizontal bar at 14, its inside at 15 too. Otherwise -bw hides the outer border beyond
    // the edge.
    place(vp.horiz_bar, a.horiz_bar, ConstraintsOf(clip).form.vert_base,
          static_cast<Dimension>(a.clip_width), bar->core.height,
          a.vert_bar && !vp.useright ? vp.vert_bar->core.width : -bw,
          vp.usebottom ? w->core.height - bar->core.height - bw : -bw);
  }
  if (Widget bar = vp.vert_bar) {
    const int bw = bar->core.border_width;
    place(vp.vert_bar, a.vert_bar, ConstraintsOf(clip).form.horiz_base, bar->core.width,
          static_cast<Dimension>(a.clip_height),
          vp.useright ? w->core.width - bar->core.width - bw : -bw,
          a.horiz_bar && !vp.usebottom ? vp.horiz_bar->core.height : -bw);
  }

  XtResizeWidget(child, a.child.width, a.child.height, 0);
  // An axis without a bar goes back to the start, since the user would have no bar to return with.
  // An axis with a bar keeps its position, limited anew: a child 300 high at -200 moves to -150
  // when the clip grows from 100 to 150.
  PlaceChild(w, a.horiz_bar ? child->core.x : 0, a.vert_bar ? child->core.y : 0);
  SendReport(w, KivReportAll);
}

// Lays the Viewport out: decides which bars it needs and where the parts
// go.  `query` asks the child for its preferred size; `destroy` destroys
// bars no longer needed.
static void ComputeLayout(Widget w, bool query, bool destroy) {
  // With no child there is nothing to fit bars to; the clip and any bars keep the geometry they
  // have.
  if (PartOf(w).child == nullptr) return;
  const Arrangement a = PartOf(w).forcebars ? ForcedBars(w, query) : NeededBars(w, query);
  kiv::trace::Line(w, "bars: %s, clip %dx%d, child %ux%u",
                   a.horiz_bar && a.vert_bar ? "both"
                   : a.horiz_bar             ? "horizontal"
                   : a.vert_bar              ? "vertical"
                                             : "none",
                   a.clip_width, a.clip_height, a.child.width, a.child.height);
  PlaceParts(w, a, destroy);
  kiv::trace::Layout(w);
}

// Asks the Viewport's parent for width x height; whether it was granted.
static bool AskParent(Widget w, Dimension width, Dimension height) {
  ViewportPart& vp = PartOf(w);
  // An unchanged size is not worth a request. False here means that the Viewport was not resized,
  // not that the parent refused.
  if (width == w->core.width && height == w->core.height) return false;
  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWWidth | CWHeight;
  request.width = width;
  request.height = height;
  if (XtIsRealized(w)) {
    // The bars absorb growth in a scrolling direction.
    if (vp.allowhoriz && request.width > w->core.width) request.width = w->core.width;
    if (vp.allowvert && request.height > w->core.height) request.height = w->core.height;
  } else {
    // Before realization, a dimension that is already nonzero counts as chosen and is kept; the
    // parent is asked just for what is still 0.
    if (w->core.width != 0 && w->core.height != 0) return false;
    if (w->core.width != 0) request.width = w->core.width;
    if (w->core.height != 0) request.height = w->core.height;
  }
  XtGeometryResult result = kiv::trace::MakeGeometryRequest(w, &request, &reply);
  // The parent offered a compromise. Asking again for exactly that is how Xt's geometry protocol
  // accepts it.
  if (result == XtGeometryAlmost) {
    request = reply;
    result = kiv::trace::MakeGeometryRequest(w, &request, &reply);
  }
  return result == XtGeometryYes;
}

static XtGeometryResult AskParentWith(Widget w, const XtWidgetGeometry* request,
                                      XtWidgetGeometry* reply) {
  // Passed on with its flags as they are, XtCWQueryOnly included, so the parent answers without
  // resizing anything.
  XtWidgetGeometry copy = *request;
  return kiv::trace::MakeGeometryRequest(w, &copy, reply);
}

// The room a bar of that orientation takes, measured on the Viewport's own
// bar or, without one, on a temporary bar destroyed again.
static int RoomForBar(Widget w, bool horizontal) {
  ViewportPart& vp = PartOf(w);
  if (Widget bar = horizontal ? vp.horiz_bar : vp.vert_bar) return ThicknessOf(bar, horizontal);
  // The temporary bar is neither managed nor stored in the Viewport's fields, so ChangeManaged
  // passes over it and no layout places it.
  Widget bar =
      XtVaCreateWidget(horizontal ? "horizontal" : "vertical", scrollbarWidgetClass, w,
                       XtNorientation, horizontal ? XtorientHorizontal : XtorientVertical, nullptr);
  const int room = ThicknessOf(bar, horizontal);
  XtDestroyWidget(bar);
  return room;
}

// A child's XtCWQueryOnly request: whether the Viewport could show it.
static XtGeometryResult QueryRequest(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  // Works without touching the layout. The request is compared with the Viewport's size, not the
  // child's, since the question is whether the Viewport would have to change.
  ViewportPart& vp = PartOf(w);
  const bool width_changes = (request->request_mode & CWWidth) && request->width != w->core.width;
  const bool height_changes =
      (request->request_mode & CWHeight) && request->height != w->core.height;
  // Growth needs no consent because a bar absorbs it; a request smaller than the Viewport goes to
  // the parent.
  auto as_for_both = [&] {
    const bool smaller = ((request->request_mode & CWWidth) && request->width < w->core.width) ||
                         ((request->request_mode & CWHeight) && request->height < w->core.height);
    return smaller ? AskParentWith(w, request, reply) : XtGeometryYes;
  };
  // Scrolling one way and changing both dimensions calls for a bar, whose thickness is added
  // across its length. A request of 500x80 with a horizontal bar of 15 becomes 500x95.
  auto with_room_for_bar = [&](bool horizontal) {
    XtWidgetGeometry grown = *request;
    const int room = RoomForBar(w, horizontal);
    if (horizontal)
      grown.height = static_cast<Dimension>(grown.height + room);
    else
      grown.width = static_cast<Dimension>(grown.width + room);
    return kiv::trace::MakeGeometryRequest(w, &grown, reply);
  };
  if (vp.allowhoriz && vp.allowvert) return as_for_both();
  if (vp.allowhoriz) {
    // With the width unchanged, a new height is the parent's decision, as no bar can absorb it
    // here.
    if (!width_changes) return height_changes ? AskParentWith(w, request, reply) : XtGeometryYes;
    return height_changes ? with_room_for_bar(true) : as_for_both();
  }
  if (vp.allowvert) {
    if (!height_changes) return width_changes ? AskParentWith(w, request, reply) : XtGeometryYes;
    return width_changes ? with_room_for_bar(false) : as_for_both();
  }
  return AskParentWith(w, request, reply);
}

// ---------------------------------------------------------------------------
// Public functions

// Moves the child to minus the offsets `offset` makes of x and y, each from
// (value, the child's size along the axis, its current position there).
template <typename Value, typename Offset>
static void ScrollChild(Widget w, Value x, Value y, Offset offset) {
  Widget child = PartOf(w).child;
  if (child == nullptr) return;
  // Offsets count forward from the child's start while positions run backward, hence the minus
  // signs. An offset equal to minus the current position therefore leaves that axis where it is.
  MoveChild(w, -offset(x, child->core.width, child->core.x),
            -offset(y, child->core.height, child->core.y));
}

extern "C" void KivViewportSetLocation(Widget w, float xoff, float yoff) {
  if (!kiv::IsWidgetOf(w, viewportWidgetClass, "KivViewportSetLocation")) return;
  // A fraction of 0.5 on a child of 400 gives an offset of 200. Above 1 the offset is the whole
  // size, which PlaceChild pulls back to the last full view: with a clip of 100 the child ends at
  // -300.
  ScrollChild(w, xoff, yoff, [](float fraction, Dimension size, Position current) {
    if (std::isnan(fraction)) return -static_cast<int>(current);  // that axis stays
    if (fraction > 1.0f) return static_cast<int>(size);
    if (fraction < 0.0f) return static_cast<int>(current);
    return static_cast<int>(size * fraction);
  });
}

extern "C" void KivViewportSetCoordinates(Widget w, Position x, Position y) {
  if (!kiv::IsWidgetOf(w, viewportWidgetClass, "KivViewportSetCoordinates")) return;
  ScrollChild(w, x, y, [](Position value, Dimension size, Position current) {
    // A value beyond the child is cut to its size, and PlaceChild then stops at the far edge.
    if (value > static_cast<int>(size)) return static_cast<int>(size);
    if (value < 0) return static_cast<int>(current);
    return static_cast<int>(value);
  });
}

// ---------------------------------------------------------------------------
// Methods

static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  ViewportPart& vp = PartOf(new_w);
  // The Form's own spacing would leave gaps between the clip, the bars and the edges.
  reinterpret_cast<FormWidget>(new_w)->form.default_spacing = 0;
  vp.child = vp.horiz_bar = vp.vert_bar = nullptr;
  // A window of no size cannot be created: the clip has at least one pixel.
  vp.clip = XtVaCreateManagedWidget("clip", widgetClass, new_w, XtNbackgroundPixmap, None,
                                    XtNborderWidth, 0, XtNleft, KivChainLeft, XtNright,
                                    KivChainRight, XtNtop, KivChainTop, XtNbottom, KivChainBottom,
                                    XtNwidth, std::max<Dimension>(new_w->core.width, 1), XtNheight,
                                    std::max<Dimension>(new_w->core.height, 1), nullptr);
  // A function is handed over instead of a widget because no child exists yet; it reads the field
  // when called and so follows a later change of child.
  kiv::wheel::TakeWheel(vp.clip, new_w, WheelScroll, [](Widget w) { return PartOf(w).child; });
  // Without forceBars, bars are made later, when a layout or a geometry request first needs one.
  if (!vp.forcebars) return;
  if (vp.allowhoriz) CreateBar(new_w, true);
  if (vp.allowvert) CreateBar(new_w, false);
  Dimension width = vp.clip->core.width, height = vp.clip->core.height;
  if (vp.vert_bar) {
    const int room = ThicknessOf(vp.vert_bar, false);
    // Skipped if the bar would leave nothing. A Viewport 10 wide minus a bar of 15 would wrap
    // around to a huge Dimension.
    if (new_w->core.width > room) width = static_cast<Dimension>(new_w->core.width - room);
  }
  if (vp.horiz_bar) {
    const int room = ThicknessOf(vp.horiz_bar, true);
    if (new_w->core.height > room) height = static_cast<Dimension>(new_w->core.height - room);
  }
  XtVaSetValues(vp.clip, XtNwidth, width, XtNheight, height, nullptr);
}

static void ConstraintInitialize(Widget, Widget new_w, ArgList, Cardinal*) {
  // Set for every child, clip and bars too. For the scrolled child it later records that its
  // window lies inside the clip's window, so that ChangeManaged does not move it there twice.
  ConstraintsOf(new_w).viewport.reparented = False;
}

static void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  ViewportPart& vp = PartOf(w);
  // On a resize the server keeps the window's contents at the top left corner instead of
  // discarding them.
  attributes->bit_gravity = NorthWestGravity;
  *mask |= CWBitGravity;
  // Creates the Viewport's window, which has to exist before the clip and the child can be
  // realized below.
  formClassRec.core_class.realize(w, mask, attributes);
  XtClass(w)->core_class.resize(w);
  // The child is already known here, since Xt calls change_managed before it realizes a composite
  // widget.
  if (Widget child = vp.child) {
    XtMoveWidget(child, 0, 0);
    // Both windows must exist before the reparenting. The child's window is first created in the
    // Viewport's, its parent in the widget tree, and then moved into the clip's.
    XtRealizeWidget(vp.clip);
    XtRealizeWidget(child);
    XReparentWindow(XtDisplay(w), XtWindow(child), XtWindow(vp.clip), 0, 0);
    ConstraintsOf(child).viewport.reparented = True;
    // Mapped by hand, because Xt may map children through the Viewport's window, and that no
    // longer reaches a window inside the clip.
    if (child->core.mapped_when_managed) XtMapWidget(child);
  }
}

// Asks the child for its preferred size anew and destroys bars the new size makes unnecessary.
static void Resize(Widget w) { ComputeLayout(w, true, true); }

// The size arguments are ignored: the parts are laid out for the Viewport's present size, which is
// also recorded as its preferred size.
static Boolean Layout(FormWidget fw, unsigned int, unsigned int, Boolean) {
  Widget w = reinterpret_cast<Widget>(fw);
  ComputeLayout(w, true, true);
  fw->form.preferred_width = w->core.width;
  fw->form.preferred_height = w->core.height;
  return False;
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  ViewportPart& was = PartOf(current);
  ViewportPart& now = PartOf(new_w);
  // These options decide which bars appear and where, so a change calls for a new layout. The
  // wheel step is missing because WheelScroll reads it at each notch.
  if (was.forcebars != now.forcebars || was.allowhoriz != now.allowhoriz ||
      was.allowvert != now.allowvert || was.useright != now.useright ||
      was.usebottom != now.usebottom)
    XtClass(new_w)->core_class.resize(new_w);
  return False;
}

static XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request,
                                      XtWidgetGeometry* reply) {
  Widget child = PartOf(w).child;
  // The Viewport wants what its child wants; without a child it agrees to whatever is proposed.
  return child ? kiv::trace::QueryGeometry(child, request, reply) : XtGeometryYes;
}

// Answers a child's wish for a new size in steps: let the Viewport itself grow or shrink, work out
// what it can then grant in `allowed`, and compare that with the request. Equal means yes;
// different means a counter-offer, which the child may accept by asking again.
static XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request,
                                        XtWidgetGeometry* reply) {
  Widget w = XtParent(child);
  ViewportPart& vp = PartOf(w);
  if (request->request_mode & XtCWQueryOnly) return QueryRequest(w, request, reply);
  // Only the scrolled child may ask, and only for a size. Its position belongs to scrolling, and
  // its border stays 0, which the layout relies on.
  if (child != vp.child || (request->request_mode & ~(CWWidth | CWHeight | CWBorderWidth)) ||
      ((request->request_mode & CWBorderWidth) && request->border_width != 0))
    return XtGeometryNo;

  const bool asks_width = request->request_mode & CWWidth;
  const bool asks_height = request->request_mode & CWHeight;
  XtWidgetGeometry allowed = *request;
  // Done first, because a granted request changes the Viewport's size, and the code below measures
  // against the new one.
  bool reconfigured = AskParent(w, asks_width ? request->width : w->core.width,
                                asks_height ? request->height : w->core.height);
  // Worked out before the child's fields are overwritten further down, where the difference would
  // be lost.
  const bool child_changed_size = (asks_width && request->width != child->core.width) ||
                                  (asks_height && request->height != child->core.height);

  int height_remaining = w->core.height;
  if (asks_width && request->width != w->core.width) {
    if (vp.allowhoriz && request->width > w->core.width) {
      // The horizontal bar takes its height from what the child can fill: in a Viewport 100 high
      // with a bar of 15, 85 remain.
      height_remaining -= ThicknessOf(BarOf(w, true), true);
      reconfigured = true;
    } else {
      allowed.width = w->core.width;
    }
  }
  if (asks_height && request->height != height_remaining) {
    if (!vp.allowvert || request->height <= height_remaining) {
      // The child is to fill the remaining height. A request of 500x60 with 85 remaining is thus
      // answered with an offer of 500x85.
      allowed.height = static_cast<Dimension>(std::max(height_remaining, 0));
    } else if (vp.allowhoriz && request->width >= w->core.width) {
      // the allowed height stays as requested
    } else {
      // The child is too tall, so a vertical bar will narrow the clip, and the width must give
      // way. In a Viewport of 200x100 with a bar of 15, a request of 200x400 gets the offer
      // 185x400. If the Viewport keeps its size, asking again with 185x400 leads to the same
      // numbers and is granted.
      const int room = ThicknessOf(BarOf(w, false), false);
      if (!asks_width) {
        allowed.width = w->core.width;
        // The child did not mention its width, so the flag is added to make the new width part of
        // the offer.
        allowed.request_mode |= CWWidth;
      }
      allowed.width = allowed.width > room ? static_cast<Dimension>(allowed.width - room) : 1;
      reconfigured = true;
    }
  }

  XtGeometryResult answer;
  if (allowed.width != request->width || allowed.height != request->height) {
    *reply = allowed;
    answer = XtGeometryAlmost;
  } else {
    // Stored before ComputeLayout, which runs without a query here and so takes these fields as
    // the size the child wants.
    if (asks_width) child->core.width = request->width;
    if (asks_height) child->core.height = request->height;
    answer = XtGeometryYes;
  }
  // Bars are destroyed only after a yes. With a counter-offer pending, the bars stay for the
  // child's next request, which may need them.
  if (reconfigured || child_changed_size) ComputeLayout(w, false, answer == XtGeometryYes);
  return answer;
}

static void ChangeManaged(Widget w) {
  ViewportPart& vp = PartOf(w);
  Widget child = nullptr;
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  // Picks the first managed child that is neither the clip nor a bar; further ones are ignored. A
  // child being destroyed is passed over, as it can still be in the list and marked as managed.
  for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
    Widget c = cw->composite.children[i];
    if (XtIsManaged(c) && !c->core.being_destroyed && c != vp.clip && c != vp.horiz_bar &&
        c != vp.vert_bar) {
      child = c;
      break;
    }
  }
  // Managing a bar also leads here, and with the child unchanged there is nothing to do.
  if (child == vp.child) return;
  vp.child = child;
  if (child == nullptr) return;
  XtResizeWidget(child, child->core.width, child->core.height, 0);
  if (XtIsRealized(w)) {
    ViewportConstraintsPart& c = ConstraintsOf(child).viewport;
    if (!XtIsRealized(child)) {
      // Realized with the clip standing in for the Viewport, the child's
      // window is created inside the clip's.
      Window window = w->core.window;
      w->core.window = XtWindow(vp.clip);
      XtMoveWidget(child, 0, 0);
      XtRealizeWidget(child);
      // Put back at once: the Viewport's own window must be in this field for whatever uses the
      // widget next.
      w->core.window = window;
      c.reparented = True;
    } else if (!c.reparented) {
      XReparentWindow(XtDisplay(w), XtWindow(child), XtWindow(vp.clip), 0, 0);
      // Brings the position recorded in the widget in line with the 0, 0 given to the reparented
      // window.
      XtMoveWidget(child, 0, 0);
      c.reparented = True;
      if (child->core.mapped_when_managed) XtMapWidget(child);
    }
  }
  // Comes before the layout so that the layout sees the size the parent granted. The answer itself
  // is not needed, as the parts are laid out for whatever size the Viewport now has.
  AskParent(w, child->core.width, child->core.height);
  auto wc = reinterpret_cast<ViewportWidgetClass>(XtClass(w));
  wc->form_class.layout(reinterpret_cast<FormWidget>(w), w->core.width, w->core.height, True);
}
