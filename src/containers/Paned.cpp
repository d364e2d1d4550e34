// SPDX-License-Identifier: MIT
// Paned: panes stacked along one axis with internal borders between them and
// a Grip on each border.  Sizes are worked out in a refigure pass (which pane
// gives or takes a size difference follows three rules, see ChoosePane) and
// applied to the children in a commit pass.
#include <kiv/GripP.h>
#include <kiv/PanedP.h>
#include <kiv/VendorShellP.h>

#include <X11/Xmu/Converters.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "base/EventPoint.h"
#include "init/Geometry.h"
#include "init/GeometryTrace.h"
#include "init/Messages.h"
#include "init/Resources.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(PanedRec, paned.field)
// The default is a cursor name, which the Intrinsics convert when a widget is created. NO_CURSOR
// below stores None instead, and the code that picks a cursor reads None as "not set".
#define CURSOR(name, field, default_name) \
  KIV_RESOURCE(name, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(field), XtRString, default_name)
#define NO_CURSOR(name, field) \
  KIV_RESOURCE(name, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(field), XtRImmediate, None)

// HandleGrip looks only at the first letter of each parameter, so "UpLeftPane" and "UpLeft" are
// the same direction. A drag is one Start, a number of Moves and one Commit, and the button held
// decides which side of the grip is sized. Commit carries no direction.
const char defaultGripTranslations[] =
    "<Btn1Down>:\t\tGripAction(Start, UpLeftPane) \n"
    "     <Btn2Down>:\t\tGripAction(Start, ThisBorderOnly) \n"
    "     <Btn3Down>:\t\tGripAction(Start, LowRightPane) \n"
    "     <Btn1Motion>:\t\tGripAction(Move, UpLeft) \n"
    "     <Btn2Motion>:\t\tGripAction(Move, ThisBorder) \n"
    "     <Btn3Motion>:\t\tGripAction(Move, LowRight) \n"
    "     Any<BtnUp>:\t\tGripAction(Commit)";

XtResource resources[] = {
    KIV_RESOURCE(XtNinternalBorderColor, XtCBorderColor, XtRPixel, sizeof(Pixel),
                 OFFSET(internal_bp), XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNinternalBorderWidth, XtCBorderWidth, XtRDimension, sizeof(Dimension),
                 OFFSET(internal_bw), XtRImmediate, 1),
    KIV_RESOURCE(XtNgripIndent, XtCGripIndent, XtRPosition, sizeof(Position), OFFSET(grip_indent),
                 XtRImmediate, 10),
    KIV_RESOURCE(XtNrefigureMode, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(refiguremode),
                 XtRImmediate, True),
    KIV_RESOURCE(XtNgripTranslations, XtCTranslations, XtRTranslationTable, sizeof(XtTranslations),
                 OFFSET(grip_translations), XtRString, defaultGripTranslations),
    KIV_RESOURCE(XtNorientation, XtCOrientation, XtROrientation, sizeof(XtOrientation),
                 OFFSET(orientation), XtRImmediate, XtorientVertical),
    NO_CURSOR(XtNcursor, cursor),
    NO_CURSOR(XtNgripCursor, grip_cursor),
    CURSOR(XtNverticalGripCursor, v_grip_cursor, "sb_v_double_arrow"),
    CURSOR(XtNhorizontalGripCursor, h_grip_cursor, "sb_h_double_arrow"),
    NO_CURSOR(XtNbetweenCursor, adjust_this_cursor),
    CURSOR(XtNverticalBetweenCursor, v_adjust_this_cursor, "sb_left_arrow"),
    CURSOR(XtNhorizontalBetweenCursor, h_adjust_this_cursor, "sb_up_arrow"),
    CURSOR(XtNupperCursor, adjust_upper_cursor, "sb_up_arrow"),
    CURSOR(XtNlowerCursor, adjust_lower_cursor, "sb_down_arrow"),
    CURSOR(XtNleftCursor, adjust_left_cursor, "sb_left_arrow"),
    CURSOR(XtNrightCursor, adjust_right_cursor, "sb_right_arrow"),
};

#undef NO_CURSOR
#undef CURSOR
#undef OFFSET

// The same macro name as for the widget's own table, now with offsets into the constraint record
// that the Intrinsics attach to each child.
#define OFFSET(field) XtOffsetOf(PanedConstraintsRec, paned.field)

// Zero means "not given" for two of these: a min of 0 is replaced in InsertChild, and a
// preferredPaneSize of 0 makes GetPreferredSizes ask the pane itself. The default max, 65535, is
// the largest value a Dimension holds, so it sets no limit.
XtResource constraintResources[] = {
    KIV_RESOURCE(XtNallowResize, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(allow_resize),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNposition, XtCPosition, XtRInt, sizeof(int), OFFSET(position), XtRImmediate, 0),
    KIV_RESOURCE(XtNmin, XtCMin, XtRDimension, sizeof(Dimension), OFFSET(min), XtRImmediate, 0),
    KIV_RESOURCE(XtNmax, XtCMax, XtRDimension, sizeof(Dimension), OFFSET(max), XtRImmediate, 65535),
    KIV_RESOURCE(XtNpreferredPaneSize, XtCPreferredPaneSize, XtRDimension, sizeof(Dimension),
                 OFFSET(preferred_size), XtRImmediate, 0),
    KIV_RESOURCE(XtNresizeToPreferred, XtCBoolean, XtRBoolean, sizeof(Boolean),
                 OFFSET(resize_to_pref), XtRImmediate, False),
    KIV_RESOURCE(XtNskipAdjust, XtCBoolean, XtRBoolean, sizeof(Boolean), OFFSET(skip_adjust),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNshowGrip, XtCShowGrip, XtRBoolean, sizeof(Boolean), OFFSET(show_grip),
                 XtRImmediate, True),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Destroy(Widget);
void Resize(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
XtGeometryResult GeometryManager(Widget, XtWidgetGeometry*, XtWidgetGeometry*);
void ChangeManaged(Widget);
void InsertChild(Widget);
void DeleteChild(Widget);
Boolean PaneSetValues(Widget, Widget, Widget, ArgList, Cardinal*);

}  // namespace

extern "C" {

// The constraint part has no initialize method: the private fields of a pane's record are set in
// InsertChild. There is no action table either, because a drag reaches the Paned through the
// callback of the Grip.
PanedClassRec panedClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&constraintClassRec),
            .class_name = const_cast<char*>("Paned"),
            .widget_size = sizeof(PanedRec),
            .class_initialize = ClassInitialize,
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
            .destroy = Destroy,
            .resize = Resize,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .composite_class =
        {
            .geometry_manager = kiv::trace::TracedManager<GeometryManager>,
            .change_managed = ChangeManaged,
            .insert_child = InsertChild,
            .delete_child = DeleteChild,
            .extension = nullptr,
        },
    .constraint_class =
        {
            .resources = constraintResources,
            .num_resources = XtNumber(constraintResources),
            .constraint_size = sizeof(PanedConstraintsRec),
            .initialize = nullptr,
            .destroy = nullptr,
            .set_values = PaneSetValues,
            .extension = nullptr,
        },
    .paned_class = {.extension = nullptr},
};

WidgetClass panedWidgetClass = reinterpret_cast<WidgetClass>(&panedClassRec);
// Both names point at the same class record, so either one creates the same widget, and class
// checks cannot tell them apart.
WidgetClass vPanedWidgetClass = reinterpret_cast<WidgetClass>(&panedClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Methods

constexpr int kNoIndex = -100;
// Pane offsets count up from 0, so this value equals none of them and the first DrawTrackLines of
// a drag draws every line. It also lies outside the window, so inverting a line at this "old"
// place changes nothing on the screen.
constexpr Position kNoTrackLine = -99;

// The directions of a drag or refigure: the pane above (left of) the grip,
// the one below (right of) it, this border only, or any pane.
enum Direction : char { kUpLeft = 'U', kLowRight = 'L', kThisBorder = 'T', kAny = 'A' };

// Wide intermediate sizes go back into the Intrinsics' 16-bit fields
// through the shared clamps.
using kiv::geometry::ToDimension;
using kiv::geometry::ToPosition;

PanedWidget AsPaned(Widget w) { return reinterpret_cast<PanedWidget>(w); }
// Grips are children of the Paned too and carry the same record. Of a grip's record ChangeManaged
// sets only the position.
Pane PaneInfo(Widget w) { return &reinterpret_cast<PanedConstraints>(w->core.constraints)->paned; }
// Panes and grips share one child list, and the exact class decides which is which. A child of a
// class derived from Grip would count as a pane.
bool IsPane(Widget w) { return XtClass(w) != gripWidgetClass; }
bool IsVertical(PanedWidget pw) { return pw->paned.orientation == XtorientVertical; }

// The on-size runs along the stacking axis and the off-size across it. A vertical Paned of 200 by
// 300 has an on-size of 300 and an off-size of 200.
Dimension OnSize(PanedWidget pw, Widget w) {
  return IsVertical(pw) ? w->core.height : w->core.width;
}
Dimension OffSize(PanedWidget pw, Widget w) {
  return IsVertical(pw) ? w->core.width : w->core.height;
}
// Returns a reference into the core record, so that a caller can put in a trial size for a
// calculation. Writing here resizes no window, and the caller must restore the value or have the
// Intrinsics apply it.
Dimension& OnSizeField(PanedWidget pw, Widget w) {
  return IsVertical(pw) ? w->core.height : w->core.width;
}
Dimension& OffSizeField(PanedWidget pw, Widget w) {
  return IsVertical(pw) ? w->core.width : w->core.height;
}

// Into lo...hi; lo wins when a pane's min exceeds its max.
int ClampInto(int v, int lo, int hi) { return v > hi ? (hi < lo ? lo : hi) : (v < lo ? lo : v); }

// An index below num_panes reaches a managed pane only because ChangeManaged has moved the managed
// panes to the front of the child list.
Widget PaneAt(PanedWidget pw, int index) { return pw->composite.children[index]; }

void ClampSize(Pane pane) { pane->size = ClampInto(pane->size, pane->min, pane->max); }

// The panes' total on-size with the borders between them.
int UsedSize(PanedWidget pw, bool clamp) {
  // Summed in 64 bits, since many panes of up to 65535 each could pass the range of an int on the
  // way.
  std::int64_t used = 0;
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Pane pane = PaneInfo(PaneAt(pw, i));
    if (clamp) ClampSize(pane);
    // Each pane adds a border and the one too many comes off after the loop: sizes 100, 50 and 30
    // with a border of 1 give 183, then 182. With clamp set, the panes' stored sizes are changed
    // as well, not only the sum.
    used += pane->size + pw->paned.internal_bw;
  }
  return static_cast<int>(used - pw->paned.internal_bw);
}

// --- the pane stack --------------------------------------------------------

void PushPane(PanedWidget pw, Pane pane) {
  // The entry keeps the size the pane has now, so a pane must be pushed before its size is
  // changed. DistributeDifference uses that size as the point to which the pane is given back.
  auto* entry = reinterpret_cast<KivPaneStack*>(XtMalloc(sizeof(KivPaneStack)));
  entry->next = pw->paned.stack;
  entry->pane = pane;
  entry->start_size = pane->size;
  pw->paned.stack = entry;
}

void PopPane(PanedWidget pw) {
  KivPaneStack* top = pw->paned.stack;
  if (!top) return;
  pw->paned.stack = top->next;
  XtFree(reinterpret_cast<char*>(top));
}

// Entries outlive a single refigure: during a drag they collect over all the moves, and
// CommitNewLocations drops them. That is why moving the pointer back returns the panes in reverse
// order.
void ClearPaneStack(PanedWidget pw) {
  while (pw->paned.stack) PopPane(pw);
}

// --- choosing the pane that gives or takes space ----------------------------

// Rule 1: the pane can still change that way.
bool CanChange(Pane pane, bool shrink) {
  // The test is for inequality, so it relies on the size having been clamped into the pane's range
  // first, which UsedSize does at the start of each refigure.
  return shrink ? pane->size != pane->min : pane->size != pane->max;
}
// Rule 2: the pane is not to be skipped, or the Paned sized it before.
bool MayAdjust(Pane pane) { return !pane->skip_adjust || pane->paned_adjusted_me; }
// Rule 3: the change moves a pane the Paned sized before back toward its
// preferred size.
bool ReturnsToPreferred(Pane pane, bool shrink) {
  // With a preferred size of 100, a pane the Paned has set to 120 qualifies for shrinking but not
  // for growing, and one set to 80 the other way round. A pane the Paned has not adjusted never
  // qualifies.
  if (!pane->paned_adjusted_me) return false;
  return shrink ? pane->wp_size <= pane->size : pane->wp_size >= pane->size;
}

// Walks from `index` (from the last pane for no index or kAny) toward the
// first pane for kLowRight, toward the last otherwise, with all three rules;
// each sweep that finds nothing drops the strictest rule left.
Widget ChoosePane(PanedWidget pw, int index, char direction, bool shrink) {
  const int count = pw->paned.num_panes;
  if (count == 0) return nullptr;
  int start = index;
  char walk = direction;
  // Without a fixed pane the search starts at the bottom (right) end and moves up, so the last
  // panes are the first to give or take space.
  if (index == kNoIndex || direction == kAny) {
    start = count - 1;
    walk = kLowRight;
  }
  // Reached for a kLowRight drag on the last pane: DistributeDifference has raised the index to
  // num_panes, and there is no pane after the border to hold fixed.
  if (start < 0 || start >= count) return nullptr;
  bool rule3 = true, rule2 = true;
  for (;;) {
    for (int i = start; i >= 0 && i < count; i += walk == kLowRight ? -1 : 1) {
      Pane pane = PaneInfo(PaneAt(pw, i));
      // The pane at index is the one being dragged, so it must not also absorb the difference;
      // only kAny may pick it. Rule 1 applies in every sweep, since a pane already at its limit
      // cannot help.
      if ((!rule3 || ReturnsToPreferred(pane, shrink)) && (!rule2 || MayAdjust(pane)) &&
          CanChange(pane, shrink) && (i != index || direction == kAny))
        return PaneAt(pw, i);
    }
    // Up to three sweeps over the same panes: rules 1 to 3, then 1 and 2, then 1 alone. So a pane
    // with skipAdjust set is taken only when no other pane in the walk can change.
    if (rule3) {
      rule3 = false;
    } else if (rule2) {
      rule2 = false;
    } else {
      return nullptr;
    }
  }
}

// Spreads (Paned on-size - used) over the panes, reusing the panes pushed
// earlier in this pass first.
void DistributeDifference(PanedWidget pw, int index, char direction, int& used) {
  const int total = OnSize(pw, reinterpret_cast<Widget>(pw));
  const bool shrink = used > total;
  // The index names the pane before the grip, while a kLowRight drag sizes the pane after it.
  // Raised by one, it makes ChoosePane hold that pane fixed and walk over the panes before the
  // border.
  if (direction == kLowRight) ++index;

  // Each turn changes one pane by as much as it can bear and passes the rest on to the next turn,
  // until the panes fill the Paned or no pane can be found.
  while (used != total) {
    Pane pane = nullptr;
    int start_size = 0;
    bool from_stack = false, toward_preferred = false;
    KivPaneStack* top = pw->paned.stack;
    // A pane that an earlier step grew is shrunk first, and one that was shrunk is grown first,
    // but no further than its recorded size. Example: shrunk from 100 to 60 with 50 to give back,
    // it is set to 110, cut to 100 and popped, and the other 10 go to another pane.
    if (top && (shrink ? top->pane->size > top->start_size : top->pane->size <= top->start_size)) {
      pane = top->pane;
      start_size = top->start_size;
      from_stack = true;
    } else {
      Widget chosen = ChoosePane(pw, index, direction, shrink);
      // No pane can change any further. The difference stays in `used`, and RefigureLocations
      // charges it to the dragged pane if there is one.
      if (!chosen) break;
      pane = PaneInfo(chosen);
      toward_preferred = ReturnsToPreferred(pane, shrink);
      PushPane(pw, pane);
    }

    const int old_size = pane->size;
    pane->size += total - used;
    if (from_stack) {
      pane->size = shrink ? std::max(pane->size, start_size) : std::min(pane->size, start_size);
      if (pane->size == start_size) PopPane(pw);
    } else if (toward_preferred) {
      // Stops at the preferred size instead of running past it. With a preferred size of 100, a
      // size of 130 and 50 to lose, the pane goes to 100 and the other 20 are looked for in the
      // next turn.
      pane->size = shrink ? std::max<int>(pane->size, pane->wp_size)
                          : std::min<int>(pane->size, pane->wp_size);
    }
    pane->paned_adjusted_me = pane->size != pane->wp_size;
    ClampSize(pane);
    // Counts the change that is left after the limits and the clamp, not the one asked for, so the
    // loop knows what remains to be spread.
    used += pane->size - old_size;
  }
}

// Works on the records only: it settles each pane's size and its offset (delta) but moves no
// window. CommitNewLocations does that, which lets a drag run this on every motion and show just
// track lines.
void RefigureLocations(PanedWidget pw, int index, char direction) {
  if (pw->paned.num_panes == 0 || !pw->paned.refiguremode) return;
  int used = UsedSize(pw, true);
  const int total = OnSize(pw, reinterpret_cast<Widget>(pw));
  // A kThisBorder drag leaves the panes beyond the two at the border alone, so nothing is spread
  // in that case.
  if (direction != kThisBorder && used != total) DistributeDifference(pw, index, direction, used);
  // The dragged pane absorbs what the others could not. If the Paned is 200 long and the panes
  // still need 230 with the others at their minimum, a dragged pane of 150 comes back to 120, so
  // the border stops there instead of pushing panes out of view.
  if (index != kNoIndex && direction != kAny && index >= 0 && index < pw->paned.num_panes) {
    Pane pane = PaneInfo(PaneAt(pw, index));
    pane->size += total - used;
    ClampSize(pane);
  }
  std::int64_t location = 0;
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Pane pane = PaneInfo(PaneAt(pw, i));
    // Sizes of 100, 50 and 30 with a border of 1 give offsets 0, 101 and 152. The sum is kept in
    // 64 bits and clamped only on its way into the Position.
    pane->delta = ToPosition(location);
    location += pane->size + pw->paned.internal_bw;
  }
}

// Centres the grip on the border after its pane. For a vertical pane at y 0 with height 100, an
// internal border of 2 and a grip 8 high with a border of 1, y is 100 - 4 - 1 + 1 = 96; the grip
// then covers 96 to 106, around the border's middle at 101.
void PlaceGrip(PanedWidget pw, Widget pane_widget, Widget grip) {
  const int bw = grip->core.border_width;
  const int ibw_half = pw->paned.internal_bw / 2;
  int x, y;
  if (IsVertical(pw)) {
    x = pw->core.width - pw->paned.grip_indent - grip->core.width - 2 * bw;
    y = pane_widget->core.y + pane_widget->core.height - grip->core.height / 2 - bw + ibw_half;
  } else {
    x = pane_widget->core.x + pane_widget->core.width - grip->core.width / 2 - bw + ibw_half;
    y = pw->core.height - pw->paned.grip_indent - grip->core.height - 2 * bw;
  }
  grip->core.x = ToPosition(x);
  grip->core.y = ToPosition(y);
  // An unrealized grip needs only the record, from which its window is later created. A realized
  // one is also raised, since it overlaps the panes on both sides and would be hidden behind them.
  if (XtIsRealized(grip)) {
    XWindowChanges changes;
    changes.x = grip->core.x;
    changes.y = grip->core.y;
    changes.stack_mode = Above;
    XConfigureWindow(XtDisplay(grip), XtWindow(grip), CWX | CWY | CWStackMode, &changes);
  }
}

// Applies the sizes and offsets of the last RefigureLocations, so that must run first. The grip
// comes after its pane because PlaceGrip reads the pane's new place from its core record.
void CommitNewLocations(PanedWidget pw) {
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Widget w = PaneAt(pw, i);
    Pane pane = PaneInfo(w);
    // A pane is never sized 0: the window system refuses empty windows.
    const Dimension size = std::max<Dimension>(ToDimension(pane->size), 1);
    if (IsVertical(pw)) {
      XtMoveWidget(w, 0, pane->delta);
      XtResizeWidget(w, std::max<Dimension>(pw->core.width, 1), size, 0);
    } else {
      XtMoveWidget(w, pane->delta, 0);
      XtResizeWidget(w, size, std::max<Dimension>(pw->core.height, 1), 0);
    }
    if (pane->grip) PlaceGrip(pw, w, pane->grip);
  }
  kiv::trace::Layout(reinterpret_cast<Widget>(pw));
  // The sizes are now in effect, so there is nothing left to give back, and the next pass records
  // its own starting sizes.
  ClearPaneStack(pw);
}

// Does nothing while refigure mode is off, before the Paned is realized or when it has no panes.
// Realize and KivPanedSetRefigureMode call it again once the condition has changed, so a skipped
// layout is made up for.
void RefigureAndCommit(PanedWidget pw) {
  if (!pw->paned.refiguremode || !XtIsRealized(reinterpret_cast<Widget>(pw)) ||
      pw->paned.num_panes == 0)
    return;
  RefigureLocations(pw, kNoIndex, kAny);
  CommitNewLocations(pw);
}

// --- drawing ------------------------------------------------------------------

void FillBorderBefore(PanedWidget pw, GC gc, int location) {
  Widget self = reinterpret_cast<Widget>(pw);
  // The strip lies directly before the given offset. For the first pane, at offset 0, it starts at
  // minus the border width, outside the window, so the loops over all panes need no special case
  // for it.
  const int ibw = pw->paned.internal_bw;
  if (IsVertical(pw))
    XFillRectangle(XtDisplay(self), XtWindow(self), gc, 0, location - ibw, self->core.width, ibw);
  else
    XFillRectangle(XtDisplay(self), XtWindow(self), gc, location - ibw, 0, ibw, self->core.height);
}

// Used with two GCs: normgc shows the borders, invgc paints them in the background colour at the
// start of a drag. With both colours equal there is nothing to tell apart and nothing is drawn.
void DrawInternalBorders(PanedWidget pw, GC gc) {
  if (pw->paned.internal_bp == pw->core.background_pixel ||
      !XtIsRealized(reinterpret_cast<Widget>(pw)))
    return;
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Widget w = PaneAt(pw, i);
    FillBorderBefore(pw, gc, IsVertical(pw) ? w->core.y : w->core.x);
  }
}

// Inverts the border line of every pane that moved since the last drawing
// (of every pane when erasing); inverting twice restores the picture.
void DrawTrackLines(PanedWidget pw, bool erase) {
  if (!XtIsRealized(reinterpret_cast<Widget>(pw))) return;
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Pane pane = PaneInfo(PaneAt(pw, i));
    if (!erase && pane->olddelta == pane->delta) continue;
    if (!erase) FillBorderBefore(pw, pw->paned.flipgc, pane->olddelta);
    FillBorderBefore(pw, pw->paned.flipgc, pane->delta);
    pane->olddelta = pane->delta;
  }
}

void MakeGCs(PanedWidget pw) {
  Widget self = reinterpret_cast<Widget>(pw);
  XGCValues values;
  values.foreground = pw->paned.internal_bp;
  pw->paned.normgc = XtGetGC(self, GCForeground, &values);
  values.foreground = pw->core.background_pixel;
  pw->paned.invgc = XtGetGC(self, GCForeground, &values);
  values.function = GXinvert;
  // Inverting just the bits in which the two colours differ turns one into the other. With a
  // border pixel of 0x0F and a background of 0x3C the mask is 0x33, and 0x0F with those bits
  // flipped is 0x3C.
  values.plane_mask = pw->paned.internal_bp ^ pw->core.background_pixel;
  // The track lines run across the panes, which are child windows and would otherwise clip the
  // drawing.
  values.subwindow_mode = IncludeInferiors;
  pw->paned.flipgc = XtGetGC(self, GCPlaneMask | GCFunction | GCSubwindowMode, &values);
}

// GCs from XtGetGC are shared and counted, so each must be released once. Clearing the fields
// makes a second call do nothing.
void ReleaseGCs(PanedWidget pw) {
  Widget self = reinterpret_cast<Widget>(pw);
  for (GC* gc : {&pw->paned.normgc, &pw->paned.invgc, &pw->paned.flipgc}) {
    if (*gc) XtReleaseGC(self, *gc);
    *gc = nullptr;
  }
}

// --- sizes ----------------------------------------------------------------------

struct Answer {
  Dimension on_size, off_size;
};

// Asks the parent for the size the panes need, `off_size` across.  As a
// query, returns what the parent would give; otherwise makes the request
// (taking a compromise) and returns nothing useful.
Answer AdjustPanedSize(PanedWidget pw, Dimension off_size, bool query) {
  Widget self = reinterpret_cast<Widget>(pw);
  // The limits are applied to a copy here. A query must leave the panes' sizes as they are, unlike
  // UsedSize with clamp set.
  std::int64_t needed = 0;
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Pane pane = PaneInfo(PaneAt(pw, i));
    needed += ClampInto(pane->size, pane->min, pane->max) + pw->paned.internal_bw;
  }
  needed -= pw->paned.internal_bw;
  // With no panes the sum is 0 or below, and a window cannot have a size of 0.
  const Dimension new_size = needed <= 0 ? 1 : ToDimension(needed);
  const Dimension current = OnSize(pw, self);

  XtWidgetGeometry request{}, reply{};
  request.request_mode = CWWidth | CWHeight;
  if (IsVertical(pw)) {
    request.width = off_size;
    request.height = new_size;
  } else {
    request.width = new_size;
    request.height = off_size;
  }

  if (query) {
    request.request_mode |= XtCWQueryOnly;
    const XtGeometryResult result = kiv::trace::MakeGeometryRequest(self, &request, &reply);
    _KivImCallVendorShellExtResize(self);
    // A refusal means that the panes must share the size the Paned already has, so that is what is
    // reported. On a compromise the parent's reply is turned back from width and height into
    // on-size and off-size.
    if (new_size == current || result == XtGeometryNo) return {current, off_size};
    if (result != XtGeometryAlmost) return {new_size, off_size};
    if (IsVertical(pw)) return {reply.height, reply.width};
    return {reply.width, reply.height};
  }
  if (new_size == current) return {current, off_size};
  // Asks a second time with exactly the parent's offer. The result is not looked at, because the
  // size is read from the core record afterwards.
  if (kiv::trace::MakeGeometryRequest(self, &request, &reply) == XtGeometryAlmost)
    kiv::trace::MakeGeometryRequest(self, &reply, nullptr);
  return {OnSize(pw, self), OffSize(pw, self)};
}

// The preferred on-size of each pane, for `off_size` across.
void GetPreferredSizes(PanedWidget pw, Dimension off_size) {
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Widget w = PaneAt(pw, i);
    Pane pane = PaneInfo(w);
    // A pane's preferred size is worked out again only when all panes are to be asked, when the
    // pane is new (InsertChild leaves its size at 0) or when it has resizeToPreferred set.
    // Otherwise wp_size stays, and with it the size a user gave the pane by dragging.
    if (pw->paned.resize_children_to_pref || pane->size == 0 || pane->resize_to_pref) {
      if (pane->preferred_size != 0) {
        pane->wp_size = pane->preferred_size;
      } else {
        XtWidgetGeometry request{}, reply{};
        if (IsVertical(pw)) {
          request.request_mode = CWWidth;
          request.width = off_size;
        } else {
          request.request_mode = CWHeight;
          request.height = off_size;
        }
        // Only the off-size is proposed, and XtGeometryAlmost means that the pane's reply holds a
        // different size to use. On any other answer the pane's present size serves as its
        // preference.
        if (kiv::trace::QueryGeometry(w, &request, &reply) == XtGeometryAlmost)
          pane->wp_size = IsVertical(pw) ? reply.height : reply.width;
        else
          pane->wp_size = OnSize(pw, w);
      }
    }
    // Done for every pane, also when its preference was not renewed. Each layout thus starts from
    // the preferred sizes and not from what the last one squeezed them to, so a Paned made small
    // and then large again gets its old proportions back.
    pane->size = pane->wp_size;
  }
}

// The off-size to lay out with: the Paned's own, or when that is 0 the
// largest among the managed panes (at least 1).
Dimension LayoutOffSize(PanedWidget pw) {
  Widget self = reinterpret_cast<Widget>(pw);
  Dimension off_size = OffSize(pw, self);
  if (off_size != 0) return off_size;
  // Goes through all the children and not the first num_panes, because ChangeManaged calls this
  // before it has counted and sorted the panes.
  for (Cardinal i = 0; i < pw->composite.num_children; ++i) {
    Widget child = pw->composite.children[i];
    if (IsPane(child) && XtIsManaged(child)) off_size = std::max(off_size, OffSize(pw, child));
  }
  return std::max<Dimension>(off_size, 1);
}

// --- grips ------------------------------------------------------------------------

Cursor IdleGripCursor(PanedWidget pw) {
  if (pw->paned.grip_cursor != None) return pw->paned.grip_cursor;
  return IsVertical(pw) ? pw->paned.v_grip_cursor : pw->paned.h_grip_cursor;
}

void HandleGrip(Widget grip, XtPointer client_data, XtPointer call_data);

void CreateGrip(Widget pane_widget) {
  PanedWidget pw = AsPaned(XtParent(pane_widget));
  // Creating the grip runs InsertChild for it in turn, which returns early for a child that is not
  // a pane. The grip starts unmanaged; as a rule ChangeManaged manages it together with its pane.
  Widget grip =
      XtVaCreateWidget("grip", gripWidgetClass, reinterpret_cast<Widget>(pw), XtNtranslations,
                       pw->paned.grip_translations, XtNcursor, IdleGripCursor(pw), nullptr);
  XtAddCallback(grip, XtNcallback, HandleGrip, pane_widget);
  PaneInfo(pane_widget)->grip = grip;
}

void SetGripCursors(PanedWidget pw) {
  const Cursor cursor = IdleGripCursor(pw);
  // Covers all children, so that the grips of panes unmanaged at the moment get the new cursor
  // too.
  for (Cardinal i = 0; i < pw->composite.num_children; ++i) {
    Widget child = pw->composite.children[i];
    if (IsPane(child) && PaneInfo(child)->grip)
      XtVaSetValues(PaneInfo(child)->grip, XtNcursor, cursor, nullptr);
  }
}

int EventLocation(PanedWidget pw, XEvent* event) {
  const auto at = kiv::PointOf(event);
  // An event without a pointer position counts as no movement: MoveGripAdjustment then works out a
  // difference of 0. Root coordinates are used because they do not depend on the window that
  // reported the event.
  if (!at) return pw->paned.start_loc;
  return IsVertical(pw) ? at->y_root : at->x_root;
}

void StartGripAdjustment(PanedWidget pw, Widget grip, int index, char direction) {
  pw->paned.resize_children_to_pref = False;
  // whichadd grows and whichsub shrinks as the pointer moves down (right). A kUpLeft drag sets
  // just the first, a kLowRight drag just the second and a kThisBorder drag both; the last pane
  // has none after it to shrink.
  pw->paned.whichadd = pw->paned.whichsub = nullptr;
  if (direction == kThisBorder || direction == kUpLeft) pw->paned.whichadd = PaneAt(pw, index);
  if ((direction == kThisBorder || direction == kLowRight) && index + 1 < pw->paned.num_panes)
    pw->paned.whichsub = PaneAt(pw, index + 1);

  if (XtIsRealized(grip)) {
    const bool vertical = IsVertical(pw);
    Cursor cursor;
    if (direction == kUpLeft)
      cursor = vertical ? pw->paned.adjust_upper_cursor : pw->paned.adjust_left_cursor;
    else if (direction == kLowRight)
      cursor = vertical ? pw->paned.adjust_lower_cursor : pw->paned.adjust_right_cursor;
    else if (pw->paned.adjust_this_cursor != None)
      cursor = pw->paned.adjust_this_cursor;
    else
      cursor = vertical ? pw->paned.v_adjust_this_cursor : pw->paned.h_adjust_this_cursor;
    XDefineCursor(XtDisplay(grip), XtWindow(grip), cursor);
  }
  // The borders are blanked so that the inverted track lines show up in the border colour.
  // CommitGripAdjustment paints them again.
  DrawInternalBorders(pw, pw->paned.invgc);
  for (int i = 0; i < pw->paned.num_panes; ++i) PaneInfo(PaneAt(pw, i))->olddelta = kNoTrackLine;
}

void MoveGripAdjustment(PanedWidget pw, int index, char direction, int location) {
  // The difference is measured from the start of the drag and added to the panes' core sizes,
  // which stay unchanged until the commit. So moves do not add up: panes of 100 and 80 with the
  // pointer 30 further on become 130 and 50, whatever came between.
  const int diff = location - pw->paned.start_loc;
  Widget grow = pw->paned.whichadd, shrink = pw->paned.whichsub;
  int grow_size = 0, shrink_size = 0;
  if (grow) grow_size = OnSize(pw, grow) + diff;
  if (shrink) shrink_size = OnSize(pw, shrink) - diff;

  if (direction == kThisBorder && grow && shrink) {
    Pane grow_pane = PaneInfo(grow), shrink_pane = PaneInfo(shrink);
    const int clamped = ClampInto(grow_size, grow_pane->min, grow_pane->max);
    // What the clamp took from one pane goes to the other, so their sum stays the same. If 130 is
    // cut to a max of 120, the other pane gets 60 instead of 50. Should that break the other
    // pane's limits, the move is ignored and the lines stay where they were.
    shrink_size -= clamped - grow_size;
    grow_size = clamped;
    if (shrink_size < shrink_pane->min || shrink_size > shrink_pane->max) return;
  }
  // Zero stands for "no pane on this side", so this test also keeps the null widget from being
  // used. Sizes outside the pane's limits, even negative ones, may be stored here, as
  // RefigureLocations clamps them.
  if (grow_size != 0) PaneInfo(grow)->size = grow_size;
  if (shrink_size != 0) PaneInfo(shrink)->size = shrink_size;
  RefigureLocations(pw, index, direction);
  DrawTrackLines(pw, false);
}

void CommitGripAdjustment(PanedWidget pw, Widget grip) {
  if (XtIsRealized(grip)) {
    Cursor cursor = None;
    // The drag changed the cursor on the window only and not the grip's resource, so the resource
    // still holds the cursor to go back to.
    XtVaGetValues(grip, XtNcursor, &cursor, nullptr);
    XDefineCursor(XtDisplay(grip), XtWindow(grip), cursor);
  }
  // Erased before the panes move, because inverting restores the picture only while the pixels
  // under the lines are the ones that were inverted.
  DrawTrackLines(pw, true);
  CommitNewLocations(pw);
  DrawInternalBorders(pw, pw->paned.normgc);
  // The user's choice becomes the preference of both panes.
  for (Widget w : {pw->paned.whichadd, pw->paned.whichsub}) {
    if (!w) continue;
    Pane pane = PaneInfo(w);
    pane->wp_size = ToDimension(pane->size);
  }
}

// The grip's callback; the client data is the pane above (left of) the grip.
void HandleGrip(Widget grip, XtPointer client_data, XtPointer call_data) {
  auto* data = static_cast<KivGripCallData>(call_data);
  Widget pane_widget = static_cast<Widget>(client_data);
  PanedWidget pw = AsPaned(XtParent(grip));
  const Cardinal count = data->num_params;
  String* params = data->params;

  // Commit stands alone, while Start and Move each need a direction as a second parameter.
  if (count < 1 || !params[0] || (params[0][0] == 'C' ? count != 1 : count != 2) ||
      (count == 2 && !params[1]))
    kiv::Error(grip, {"badParameters", "gripAction", kiv::kErrorClass},
               "Paned GripAction has been passed incorrect parameters.");

  const char action = static_cast<char>(std::toupper(static_cast<unsigned char>(params[0][0])));
  const char direction =
      count > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(params[1][0]))) : 0;
  const int location = EventLocation(pw, data->event);
  const int index = PaneInfo(pane_widget)->position;

  switch (action) {
    case 'S':
      if (index < 0 || index >= pw->paned.num_panes) return;
      StartGripAdjustment(pw, grip, index, direction);
      // Kept for the whole drag as the origin from which each Move measures its distance.
      pw->paned.start_loc = location;
      break;
    case 'M': MoveGripAdjustment(pw, index, direction, location); break;
    case 'C': CommitGripAdjustment(pw, grip); break;
    default:
      kiv::Error(grip, {"badAction", "gripAction", kiv::kErrorClass},
                 "Paned GripAction(); 1st parameter invalid");
  }
}

// ---------------------------------------------------------------------------
// Class methods

void ClassInitialize() {
  KivInitializeWidgetSet();
  XtAddConverter(XtRString, XtROrientation, XmuCvtStringToOrientation, nullptr, 0);
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  PanedWidget pw = AsPaned(new_w);
  pw->paned.normgc = pw->paned.invgc = pw->paned.flipgc = nullptr;
  MakeGCs(pw);
  pw->paned.recursively_called = False;
  pw->paned.stack = nullptr;
  // Makes the first layouts ask every pane for its size. Realize turns it off, after which only
  // new panes and those with resizeToPreferred are asked.
  pw->paned.resize_children_to_pref = True;
  pw->paned.num_panes = 0;
  pw->paned.start_loc = 0;
  pw->paned.whichadd = pw->paned.whichsub = nullptr;
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  PanedWidget pw = AsPaned(w);
  if (pw->paned.cursor != None) {
    attributes->cursor = pw->paned.cursor;
    *mask |= CWCursor;
  }
  // Goes through the Paned's own class record and not through the class of the widget: for a
  // widget of a derived class the latter could lead back into this method.
  panedClassRec.core_class.superclass->core_class.realize(w, mask, attributes);
  for (int i = 0; i < pw->paned.num_panes; ++i) {
    Widget pane = PaneAt(pw, i);
    // The panes and grips get their windows before the layout below, because PlaceGrip can raise
    // only a grip that has a window.
    XtRealizeWidget(pane);
    if (PaneInfo(pane)->grip) XtRealizeWidget(PaneInfo(pane)->grip);
  }
  RefigureAndCommit(pw);
  pw->paned.resize_children_to_pref = False;
}

void Destroy(Widget w) {
  PanedWidget pw = AsPaned(w);
  ReleaseGCs(pw);
  ClearPaneStack(pw);
}

void Resize(Widget w) {
  PanedWidget pw = AsPaned(w);
  GetPreferredSizes(pw, OffSize(pw, w));
  RefigureAndCommit(pw);
}

void Redisplay(Widget w, XEvent*, Region) {
  DrawInternalBorders(AsPaned(w), AsPaned(w)->paned.normgc);
}

Boolean SetValues(Widget current_w, Widget, Widget new_w, ArgList, Cardinal*) {
  PanedWidget old_pw = AsPaned(current_w), pw = AsPaned(new_w);
  Boolean redisplay = False;

  if (old_pw->paned.cursor != pw->paned.cursor && XtIsRealized(new_w))
    XDefineCursor(XtDisplay(new_w), XtWindow(new_w), pw->paned.cursor);

  if (old_pw->paned.internal_bp != pw->paned.internal_bp ||
      old_pw->core.background_pixel != pw->core.background_pixel) {
    // Released through the old copy of the widget. The new copy holds the same three handles, so
    // it is cleared without releasing them a second time.
    ReleaseGCs(old_pw);
    pw->paned.normgc = pw->paned.invgc = pw->paned.flipgc = nullptr;
    MakeGCs(pw);
    redisplay = True;
  }

  if (old_pw->paned.grip_cursor != pw->paned.grip_cursor ||
      old_pw->paned.v_grip_cursor != pw->paned.v_grip_cursor ||
      old_pw->paned.h_grip_cursor != pw->paned.h_grip_cursor)
    SetGripCursors(pw);

  if (old_pw->paned.orientation != pw->paned.orientation) {
    // Laid out across the panes' own extent (the largest of them), which the
    // Intrinsics then ask the parent for: an off-size of 0 is no window size.
    OffSizeField(pw, new_w) = 0;
    OffSizeField(pw, new_w) = LayoutOffSize(pw);
    // The sizes known so far belong to the other axis, so for this one layout every pane is asked
    // again.
    pw->paned.resize_children_to_pref = True;
    ChangeManaged(new_w);
    pw->paned.resize_children_to_pref = False;
    if (pw->paned.grip_cursor == None) SetGripCursors(pw);
    return True;
  }

  if (old_pw->paned.internal_bw != pw->paned.internal_bw) {
    // The room for the borders is part of the size asked for: with three panes, going from a
    // border of 1 to 3 needs 4 pixels more. If the parent refuses, the layout below takes them
    // from the panes.
    AdjustPanedSize(pw, OffSize(pw, new_w), false);
    RefigureAndCommit(pw);
    return True;
  }

  if (old_pw->paned.grip_indent != pw->paned.grip_indent && XtIsRealized(new_w)) {
    CommitNewLocations(pw);
    redisplay = True;
  }
  return redisplay;
}

XtGeometryResult GeometryManager(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  PanedWidget pw = AsPaned(XtParent(w));
  Widget self = reinterpret_cast<Widget>(pw);
  Pane pane = PaneInfo(w);
  const bool vertical = IsVertical(pw);
  const XtGeometryMask mask = request->request_mode;
  const XtGeometryMask on_bit = vertical ? CWHeight : CWWidth;
  const XtGeometryMask off_bit = vertical ? CWWidth : CWHeight;
  const Dimension requested_on = vertical ? request->height : request->width;

  // The pane's allowResize counts only once the Paned is realized. Refused as well are requests
  // that leave the on-size as it is and those with any other bit set, such as a position, a border
  // width or a query.
  if ((XtIsRealized(self) && !pane->allow_resize) || !(mask & on_bit) ||
      (mask & ~(CWWidth | CWHeight)) || requested_on == OnSize(pw, w))
    return XtGeometryNo;

  const Dimension old_paned_size = OnSize(pw, self);
  const Dimension old_wp_size = pane->wp_size;
  const int old_size = pane->size;
  // From here to the comparison below this is a trial: the pane is given the size it wants, the
  // parent is asked what it would allow, and the other panes are laid out around it in the records
  // only.
  pane->wp_size = requested_on;
  pane->size = requested_on;

  const Answer answer = AdjustPanedSize(pw, OffSize(pw, self), true);
  // RefigureLocations takes the Paned's size from the core record, so the size the parent would
  // give is put there for this one call and taken out again right after it.
  OnSizeField(pw, self) = answer.on_size;
  RefigureLocations(pw, pane->position, kAny);
  OnSizeField(pw, self) = old_paned_size;

  const Dimension reply_on = ToDimension(pane->size);
  const Dimension reply_off = answer.off_size;
  const Dimension requested_off =
      (mask & off_bit) ? (vertical ? request->width : request->height) : OffSize(pw, w);
  reply->width = vertical ? reply_off : reply_on;
  reply->height = vertical ? reply_on : reply_off;

  // The pane did not get exactly what it asked for, so its old values go back and the layout runs
  // once more. That run starts with the panes the trial pushed on the stack, which return toward
  // their earlier sizes. The caller sees the possible size in the reply.
  if (reply_on != requested_on || reply_off != requested_off) {
    pane->wp_size = old_wp_size;
    pane->size = old_size;
    RefigureLocations(pw, pane->position, kAny);
    reply->request_mode = CWWidth | CWHeight;
    return XtGeometryAlmost;
  }
  AdjustPanedSize(pw, OffSize(pw, self), false);
  CommitNewLocations(pw);
  // Done and not Yes, because the commit has already given the pane its new geometry.
  return XtGeometryDone;
}

void ChangeManaged(Widget w) {
  PanedWidget pw = AsPaned(w);
  // Managing and unmanaging the grips below calls this method again for the same Paned. The flag
  // ends those inner calls, which would otherwise work on a half-updated set of children.
  if (pw->paned.recursively_called) return;
  pw->paned.recursively_called = True;

  const Dimension off_size = LayoutOffSize(pw);

  // Grips of managed panes are managed, except the last managed pane's.
  const Cardinal count = pw->composite.num_children;
  // Each grip collected is itself a child next to its pane, so there are at most count / 2 of
  // them: three panes with three grips make 6 children and 4 slots. The extra slot keeps the
  // allocation above 0 bytes.
  WidgetList manage = reinterpret_cast<WidgetList>(XtMalloc(sizeof(Widget) * (count / 2 + 1)));
  WidgetList unmanage = reinterpret_cast<WidgetList>(XtMalloc(sizeof(Widget) * (count / 2 + 1)));
  Cardinal num_manage = 0, num_unmanage = 0;
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = pw->composite.children[i];
    if (!IsPane(child) || !PaneInfo(child)->grip) continue;
    if (XtIsManaged(child))
      manage[num_manage++] = PaneInfo(child)->grip;
    else
      unmanage[num_unmanage++] = PaneInfo(child)->grip;
  }
  if (num_manage > 0) {
    // The last managed pane: its grip, if it has one, is the last collected.
    Widget last = nullptr;
    for (Cardinal i = count; i-- > 0;) {
      Widget child = pw->composite.children[i];
      if (IsPane(child) && XtIsManaged(child)) {
        last = child;
        break;
      }
    }
    // A grip sizes the border after its pane, and the last pane has none. If that pane has no
    // grip, the last one collected belongs to an earlier pane and must stay, hence the comparison.
    if (last && PaneInfo(last)->grip && manage[num_manage - 1] == PaneInfo(last)->grip)
      unmanage[num_unmanage++] = manage[--num_manage];
  }
  if (num_manage > 0) XtManageChildren(manage, num_manage);
  if (num_unmanage > 0) XtUnmanageChildren(unmanage, num_unmanage);
  XtFree(reinterpret_cast<char*>(manage));
  XtFree(reinterpret_cast<char*>(unmanage));

  pw->paned.recursively_called = False;

  // Managed panes first, in their order.
  std::stable_partition(pw->composite.children, pw->composite.children + count,
                        [](Widget child) { return IsPane(child) && XtIsManaged(child); });

  int num_panes = 0;
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = pw->composite.children[i];
    // The managed panes now form an unbroken run at the front, so the first other child ends the
    // count.
    if (!IsPane(child) || !XtIsManaged(child)) break;
    Pane pane = PaneInfo(child);
    pane->position = num_panes;
    // The grip gets the same number in its own record. DrawTrackLines and the layout do not read
    // it; HandleGrip takes the position from the pane.
    if (pane->grip) PaneInfo(pane->grip)->position = num_panes;
    ++num_panes;
  }
  pw->paned.num_panes = num_panes;

  // Needs the new num_panes and order, so it comes after the count. A Paned with no on-size yet
  // then asks its parent for the sum of these sizes, and one not yet realized leaves the layout to
  // Realize.
  GetPreferredSizes(pw, off_size);
  if (OnSize(pw, w) == 0) AdjustPanedSize(pw, off_size, false);
  if (XtIsRealized(w)) RefigureAndCommit(pw);
}

void InsertChild(Widget w) {
  constraintClassRec.composite_class.insert_child(w);
  if (!IsPane(w)) return;
  Pane pane = PaneInfo(w);
  pane->grip = nullptr;
  if (pane->show_grip == True) {
    CreateGrip(w);
    // With no min given, a pane shrinks no further than the length of its grip, which leaves
    // neighbouring grips room beside each other. Without a grip the limit is 1.
    if (pane->min == 0) pane->min = OnSize(AsPaned(XtParent(w)), pane->grip);
  } else if (pane->min == 0) {
    pane->min = 1;
  }
  // Zero marks the pane as not sized yet, which makes GetPreferredSizes ask for its size at the
  // next layout.
  pane->size = 0;
  pane->paned_adjusted_me = False;
  pane->olddelta = kNoTrackLine;
}

void DeleteChild(Widget w) {
  PanedWidget pw = AsPaned(XtParent(w));
  if (IsPane(w)) {
    if (PaneInfo(w)->grip) XtDestroyWidget(PaneInfo(w)->grip);
    PaneInfo(w)->grip = nullptr;
    // A pane may go in the middle of a drag. Later moves and the commit skip a null side and do
    // not touch the freed record.
    if (pw->paned.whichadd == w) pw->paned.whichadd = nullptr;
    if (pw->paned.whichsub == w) pw->paned.whichsub = nullptr;
    // A pane on the stack goes with it.
    for (KivPaneStack** link = &pw->paned.stack; *link;) {
      if ((*link)->pane == PaneInfo(w)) {
        KivPaneStack* gone = *link;
        *link = gone->next;
        XtFree(reinterpret_cast<char*>(gone));
      } else {
        link = &(*link)->next;
      }
    }
  } else {
    // A grip destroyed on its own is forgotten by its pane.
    for (Cardinal i = 0; i < pw->composite.num_children; ++i) {
      Widget child = pw->composite.children[i];
      if (IsPane(child) && PaneInfo(child)->grip == w) PaneInfo(child)->grip = nullptr;
    }
  }
  constraintClassRec.composite_class.delete_child(w);
}

Boolean PaneSetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  if (!IsPane(new_w)) return False;
  PanedWidget pw = AsPaned(XtParent(new_w));
  Pane old_pane = PaneInfo(current), pane = PaneInfo(new_w);
  Boolean redisplay = False;

  if (old_pane->min != pane->min || old_pane->max != pane->max) {
    // The new limits are in the record already; the call is made for the layout that follows from
    // them.
    KivPanedSetMinMax(new_w, pane->min, pane->max);
    // The pane has its new geometry already: the Intrinsics would otherwise
    // ask the Paned for it on the pane's behalf and, refused, restore the
    // old one.
    current->core.x = new_w->core.x;
    current->core.y = new_w->core.y;
    current->core.width = new_w->core.width;
    current->core.height = new_w->core.height;
    current->core.border_width = new_w->core.border_width;
  }

  if (old_pane->show_grip != pane->show_grip) {
    if (pane->show_grip == True) {
      if (!pane->grip) {
        CreateGrip(new_w);
        if (XtIsRealized(reinterpret_cast<Widget>(pw))) {
          // The last managed pane keeps no managed grip.
          if (XtIsManaged(new_w) && pane->position + 1 < pw->paned.num_panes)
            XtManageChild(pane->grip);
          // The window must exist before the commit, which places the grip and raises it above the
          // panes.
          XtRealizeWidget(pane->grip);
          CommitNewLocations(pw);
        }
      }
    } else if (pane->grip) {
      XtDestroyWidget(pane->grip);
      pane->grip = nullptr;
      redisplay = True;
    }
  }
  return redisplay;
}

// ---------------------------------------------------------------------------
// Public functions

}  // namespace

extern "C" {

// Lays the panes out again within the Paned's present size and does not ask the parent for a
// different one. While refigure mode is off or the Paned is unrealized, the limits are only
// stored.
void KivPanedSetMinMax(Widget pane_widget, int min, int max) {
  if (!kiv::IsChildOf(pane_widget, panedWidgetClass, "KivPanedSetMinMax")) return;
  Pane pane = PaneInfo(pane_widget);
  pane->min = ToDimension(min);
  pane->max = ToDimension(max);
  RefigureAndCommit(AsPaned(XtParent(pane_widget)));
}

// For a widget that is not a child of a Paned the two results are left unwritten, so a caller
// should set them beforehand.
void KivPanedGetMinMax(Widget pane_widget, int* min, int* max) {
  if (!kiv::IsChildOf(pane_widget, panedWidgetClass, "KivPanedGetMinMax")) return;
  Pane pane = PaneInfo(pane_widget);
  *min = pane->min;
  *max = pane->max;
}

// Switching the mode off lets a caller change several panes without a layout for each; switching
// it on runs the one layout that was held back.
void KivPanedSetRefigureMode(Widget w, Boolean mode) {
  if (!kiv::IsWidgetOf(w, panedWidgetClass, "KivPanedSetRefigureMode")) return;
  AsPaned(w)->paned.refiguremode = mode;
  RefigureAndCommit(AsPaned(w));
}

// Counts the managed panes as of the last ChangeManaged; grips and unmanaged panes are left out.
int KivPanedGetNumSub(Widget w) {
  if (!kiv::IsWidgetOf(w, panedWidgetClass, "KivPanedGetNumSub")) return 0;
  return AsPaned(w)->paned.num_panes;
}

void KivPanedAllowResize(Widget pane_widget, Boolean allow) {
  if (!kiv::IsChildOf(pane_widget, panedWidgetClass, "KivPanedAllowResize")) return;
  PaneInfo(pane_widget)->allow_resize = allow;
}

}  // extern "C"
