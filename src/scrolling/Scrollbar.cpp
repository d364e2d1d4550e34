// SPDX-License-Identifier: MIT
// Scrollbar: a proportional thumb inside a sunken ThreeD trough.  Pointer
// gestures become callbacks (scrollProc for page-like scrolls, thumbProc and
// jumpProc while the thumb is dragged); the client moves its data and sets
// the thumb back with KivScrollbarSetThumb.  Only the part of the thumb that
// changed is repainted.
#include <kiv/ScrollbarP.h>

#include <X11/Xmu/CharSet.h>
#include <X11/Xmu/Converters.h>
#include <X11/Xmu/Drawing.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/EventPoint.h"
#include "base/Graphics.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "init/Translations.h"
#include "scrolling/Wheel.h"
#include "shell/FocusTraversal.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(ScrollbarRec, scrollbar.field)

// Xt takes the default of an XtRFloat resource by address, so the value needs storage that
// outlasts the resource list's use.
float kZero = 0.0f;

XtResource resources[] = {
    KIV_RESOURCE(XtNscrollVCursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(verCursor),
                 XtRString, "sb_v_double_arrow"),
    KIV_RESOURCE(XtNscrollHCursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(horCursor),
                 XtRString, "sb_h_double_arrow"),
    KIV_RESOURCE(XtNscrollUCursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(upCursor),
                 XtRString, "sb_up_arrow"),
    KIV_RESOURCE(XtNscrollDCursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(downCursor),
                 XtRString, "sb_down_arrow"),
    KIV_RESOURCE(XtNscrollLCursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(leftCursor),
                 XtRString, "sb_left_arrow"),
    KIV_RESOURCE(XtNscrollRCursor, XtCCursor, XtRCursor, sizeof(Cursor), OFFSET(rightCursor),
                 XtRString, "sb_right_arrow"),
    KIV_RESOURCE(XtNlength, XtCLength, XtRDimension, sizeof(Dimension), OFFSET(length),
                 XtRImmediate, 1),
    KIV_RESOURCE(XtNthickness, XtCThickness, XtRDimension, sizeof(Dimension), OFFSET(thickness),
                 XtRImmediate, 14),
    KIV_RESOURCE(XtNorientation, XtCOrientation, XtROrientation, sizeof(XtOrientation),
                 OFFSET(orientation), XtRImmediate, XtorientVertical),
    KIV_RESOURCE(XtNscrollProc, XtCCallback, XtRCallback, sizeof(XtPointer), OFFSET(scrollProc),
                 XtRCallback, nullptr),
    KIV_RESOURCE(XtNthumbProc, XtCCallback, XtRCallback, sizeof(XtPointer), OFFSET(thumbProc),
                 XtRCallback, nullptr),
    KIV_RESOURCE(XtNjumpProc, XtCCallback, XtRCallback, sizeof(XtPointer), OFFSET(jumpProc),
                 XtRCallback, nullptr),
    KIV_RESOURCE(XtNthumb, XtCThumb, XtRBitmap, sizeof(Pixmap), OFFSET(thumb), XtRImmediate,
                 XtUnspecifiedPixmap),
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNshown, XtCShown, XtRFloat, sizeof(float), OFFSET(shown), XtRFloat, &kZero),
    KIV_RESOURCE(XtNtopOfThumb, XtCTopOfThumb, XtRFloat, sizeof(float), OFFSET(top), XtRFloat,
                 &kZero),
    KIV_RESOURCE(XtNminimumThumb, XtCMinimumThumb, XtRDimension, sizeof(Dimension),
                 OFFSET(min_thumb), XtRImmediate, 7),
    KIV_RESOURCE(XtNwheelStep, XtCWheelStep, XtRDimension, sizeof(Dimension), OFFSET(wheel_step),
                 XtRImmediate, 0),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

void StartScroll(Widget, XEvent*, String*, Cardinal*);
void MoveThumb(Widget, XEvent*, String*, Cardinal*);
void NotifyThumb(Widget, XEvent*, String*, Cardinal*);
void NotifyScroll(Widget, XEvent*, String*, Cardinal*);
void EndScroll(Widget, XEvent*, String*, Cardinal*);
void Wheel(Widget, XEvent*, String*, Cardinal*);
void KeyScroll(Widget, XEvent*, String*, Cardinal*);

XtActionsRec actions[] = {
    {const_cast<char*>("StartScroll"), StartScroll},
    {const_cast<char*>("MoveThumb"), MoveThumb},
    {const_cast<char*>("NotifyThumb"), NotifyThumb},
    {const_cast<char*>("NotifyScroll"), NotifyScroll},
    {const_cast<char*>("EndScroll"), EndScroll},
    {const_cast<char*>("Wheel"), Wheel},
    {const_cast<char*>("KeyScroll"), KeyScroll},
};

// The order within a line matters. StartScroll sets the direction without which the other actions
// do nothing, MoveThumb computes the fraction that NotifyThumb reports, and EndScroll comes last
// because it clears the direction NotifyScroll still needs.
const char defaultTranslations[] =
    "<Btn1Down>:   StartScroll(Forward) \n"
    "     <Btn2Down>:   StartScroll(Continuous) MoveThumb() NotifyThumb() \n"
    "     <Btn3Down>:   StartScroll(Backward) \n"
    "     <Btn2Motion>: MoveThumb() NotifyThumb() \n"
    "     <BtnUp>:      NotifyScroll(Proportional) EndScroll()";

// Beside the classic table: buttons 4 to 7, which have no names of their own
// in translations, come through the catch-all press after buttons 1 to 3.
const char wheelTranslations[] = "<BtnDown>:    Wheel()";

// ---------------------------------------------------------------------------
// Class record

void ClassInitialize();
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Destroy(Widget);
void Resize(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);

}  // namespace

extern "C" {

ScrollbarClassRec scrollbarClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&threeDClassRec),
            .class_name = const_cast<char*>("Scrollbar"),
            .widget_size = sizeof(ScrollbarRec),
            .class_initialize = ClassInitialize,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = Realize,
            .actions = actions,
            .num_actions = XtNumber(actions),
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
            .tm_table = const_cast<char*>(defaultTranslations),
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .scrollbar_class = {.extension = nullptr},
};

WidgetClass scrollbarWidgetClass = reinterpret_cast<WidgetClass>(&scrollbarClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Helpers

ScrollbarPart& PartOf(Widget w) { return reinterpret_cast<ScrollbarWidget>(w)->scrollbar; }
int ShadowOf(Widget w) { return reinterpret_cast<ScrollbarWidget>(w)->threeD.shadow_width; }
bool IsVertical(Widget w) { return PartOf(w).orientation == XtorientVertical; }

// Keeps length and thickness in step with the window: a vertical bar of 20 x 200 has thickness 20
// and length 200. The drawing code relies on these two, so call this whenever the core size
// changes.
void TakeSizeFromCore(Widget w) {
  ScrollbarPart& sb = PartOf(w);
  sb.length = IsVertical(w) ? w->core.height : w->core.width;
  sb.thickness = IsVertical(w) ? w->core.width : w->core.height;
}

// Fills (or clears) the stretch top..bottom along the length, cut to the
// trough.  The cut is measured from the clipped start, so a stretch that
// begins inside the frame never reaches past its own end.
void PaintStretch(Widget w, int top, int bottom, bool fill) {
  ScrollbarPart& sb = PartOf(w);
  // Stretches wholly before the window are dropped at once. Redisplay depends on this when it
  // places the old thumb at negative positions.
  if (bottom <= 0 || bottom <= top) return;
  const int s = ShadowOf(w);
  const int floor = sb.length - s;
  const int start = std::max(top, s);
  const int along = std::min(bottom, floor) - start;
  const int across = static_cast<int>(sb.thickness) - 2 * s;
  if (along <= 0 || across <= 0) return;
  // Laid out as for a horizontal bar; a vertical one swaps the axes.
  int x = start, y = s, width = along, height = across;
  if (IsVertical(w)) {
    std::swap(x, y);
    std::swap(width, height);
  }
  // Clearing restores the window background and passes False, so that no Expose event follows and
  // triggers another redraw.
  if (fill)
    XFillRectangle(XtDisplay(w), XtWindow(w), sb.gc, x, y, width, height);
  else
    XClearArea(XtDisplay(w), XtWindow(w), x, y, width, height, False);
}

// Recomputes the thumb's pixels from top and shown and repaints only what
// changed.  A trough shorter than the frame has no room: L is 0 then.
void PaintThumb(Widget w) {
  ScrollbarPart& sb = PartOf(w);
  const int s = ShadowOf(w);
  const int usable = std::max(0, static_cast<int>(sb.length) - 2 * s);
  int new_start = static_cast<Position>(s + static_cast<int>(usable * sb.top));
  int new_end = static_cast<Position>(new_start + static_cast<int>(usable * sb.shown));
  if (new_end < new_start + sb.min_thumb) new_end = new_start + sb.min_thumb;

  const int old_start = sb.topLoc;
  const int old_end = old_start + sb.shownLength;
  sb.topLoc = static_cast<Position>(new_start);
  sb.shownLength = static_cast<Dimension>(new_end - new_start);
  if (!XtIsRealized(w)) return;

  if (new_start < old_start) PaintStretch(w, new_start, std::min(new_end, old_start), true);
  if (new_start > old_start) PaintStretch(w, old_start, std::min(new_start, old_end), false);
  if (new_end < old_end) PaintStretch(w, std::max(new_end, old_start), old_end, false);
  if (new_end > old_end) PaintStretch(w, std::max(new_start, old_end), new_end, true);
  kiv::focus::DrawFocusLine(w, s);
}

// Takes a new GC without giving back an old one, so a caller that already holds one must release
// it first, as SetValues does. own_stipple must be initialized before the first call.
void MakeGC(Widget w) {
  ScrollbarPart& sb = PartOf(w);
  unsigned depth = 1;
  if (sb.thumb == XtUnspecifiedPixmap) {
    // The stipple is made once and kept apart from thumb, which lets Destroy tell it from a pixmap
    // of the client. After this, thumb names the stipple, and a later call goes through the
    // XGetGeometry branch and finds depth 1 there.
    if (sb.own_stipple == None) sb.own_stipple = XmuCreateStippledPixmap(XtScreen(w), 1, 0, 1);
    sb.thumb = sb.own_stipple;
  } else if (sb.thumb != None) {
    Window root;
    int x, y;
    unsigned width, height, border;
    if (!XGetGeometry(XtDisplay(w), sb.thumb, &root, &x, &y, &width, &height, &border, &depth))
      kiv::Error(w, {"thumbGeometry", "scrollbar", kiv::kErrorClass},
                 "Scrollbar Widget: Could not get geometry of thumb pixmap.");
  }
  XGCValues values;
  values.foreground = sb.foreground;
  values.background = w->core.background_pixel;
  XtGCMask mask = GCForeground | GCBackground;
  if (sb.thumb != None) {
    // A pixmap of depth 1 serves as a pattern in the foreground and background colours. A deeper
    // one is used with its own colours as a tile and has to match the depth of the window. With
    // None neither applies and the fill is solid foreground.
    if (depth == 1) {
      values.fill_style = FillOpaqueStippled;
      values.stipple = sb.thumb;
      mask |= GCFillStyle | GCStipple;
    } else {
      values.fill_style = FillTiled;
      values.tile = sb.thumb;
      mask |= GCFillStyle | GCTile;
    }
  }
  sb.gc = kiv::GetSharedGC(w, mask, values);
}

// The flush sends the change to the server at once rather than when the output buffer is next
// emptied.
void SetCursor(Widget w, Cursor cursor) {
  XtVaSetValues(w, XtNcursor, cursor, nullptr);
  XFlush(XtDisplay(w));
}

// Along the length; an event without a position counts as 0.
int AlongOf(Widget w, const XEvent* event) {
  const auto at = kiv::PointOf(event);
  if (!at) return 0;
  return IsVertical(w) ? at->y : at->x;
}

// The fraction of the usable extent at the event's position, 0.0..1.0.  A
// window no larger than its frame has no usable extent: the fraction is 0.
float FractionOf(Widget w, const XEvent* event) {
  const int s = ShadowOf(w);
  // The sides are promoted to int, so a window smaller than its frame gives a negative extent
  // instead of a huge one.
  const int extent = (IsVertical(w) ? w->core.height : w->core.width) - 2 * s;
  if (extent <= 0) return 0.0f;
  // In a bar of length 104 with a frame of 2, position 27 gives 25 / 100 = 0.25. Positions on the
  // frame or outside the window, as a drag can produce, are clamped to 0 or 1.
  float fraction = static_cast<float>(AlongOf(w, event) - s) / static_cast<float>(extent);
  return std::clamp(fraction, 0.0f, 1.0f);
}

// Two events are alike when the later one makes the earlier superfluous: positions are ignored,
// but buttons, keys and modifier state must agree. For types not listed, the same display, window
// and type suffice.
bool SameKind(const XEvent* a, const XEvent* b) {
  if (a->xany.display != b->xany.display || a->type != b->type || a->xany.window != b->xany.window)
    return false;
  switch (a->type) {
    case MotionNotify: return a->xmotion.state == b->xmotion.state;
    case ButtonPress:
    case ButtonRelease:
      return a->xbutton.state == b->xbutton.state && a->xbutton.button == b->xbutton.button;
    case KeyPress:
    case KeyRelease: return a->xkey.state == b->xkey.state && a->xkey.keycode == b->xkey.keycode;
    case EnterNotify:
    case LeaveNotify:
      return a->xcrossing.mode == b->xcrossing.mode && a->xcrossing.detail == b->xcrossing.detail &&
             a->xcrossing.state == b->xcrossing.state;
  }
  return true;
}

// Carries the state of one search through the queue. seen counts the predicate's calls, so each
// search needs a fresh object.
struct LookAhead {
  const XEvent* current;
  int seen, queued;
};

// Xlib calls this for each queued event in turn, and it must not call Xlib itself. With three
// unlike events queued, the third call brings seen to 3 and accepts; the caller then has to
// compare the event found once more.
Bool AcceptSameOrLast(Display*, XEvent* event, XPointer arg) {
  auto* look = reinterpret_cast<LookAhead*>(arg);
  return ++look->seen >= look->queued || SameKind(event, look->current);
}

// Whether an event of the same kind is already waiting.  The predicate
// accepts the last queued event at the latest, so the peek never blocks.
bool SameEventQueued(Widget w, const XEvent* event) {
  Display* dpy = XtDisplay(w);
  if (event == nullptr) return false;  // an action called by a program
  // QueuedAlready counts only events already read into the queue, without any traffic to the
  // server.
  LookAhead look{event, 0, XEventsQueued(dpy, QueuedAlready)};
  if (look.queued == 0) return false;
  XEvent found;
  // Peeking copies the event and leaves it queued for normal dispatch.
  XPeekIfEvent(dpy, &found, AcceptSameOrLast, reinterpret_cast<XPointer>(&look));
  return SameKind(&found, event);
}

// ---------------------------------------------------------------------------
// Actions

void StartScroll(Widget w, XEvent*, String* params, Cardinal* num_params) {
  ScrollbarPart& sb = PartOf(w);
  // A nonzero direction marks a gesture in progress. Pressing a second button during it changes
  // nothing until EndScroll has reset the field.
  if (sb.direction != 0) return;
  // Only the first letter of the parameter counts, and without a parameter the gesture is
  // continuous.
  const char direction = *num_params > 0 ? params[0][0] : 'C';
  sb.direction = direction;
  const bool vertical = IsVertical(w);
  Cursor cursor;
  switch (direction) {
    case 'B':
    case 'b': cursor = vertical ? sb.downCursor : sb.rightCursor; break;
    case 'F':
    case 'f': cursor = vertical ? sb.upCursor : sb.leftCursor; break;
    case 'C':
    case 'c': cursor = vertical ? sb.rightCursor : sb.upCursor; break;
    default: return;
  }
  SetCursor(w, cursor);
}

// Puts the start of the thumb at the pointer and shows it at once, before any client has heard of
// it. If a like event is waiting, this one is skipped, so a fast drag doesn't lag behind the
// pointer.
void MoveThumb(Widget w, XEvent* event, String*, Cardinal*) {
  ScrollbarPart& sb = PartOf(w);
  if (sb.direction == 0 || SameEventQueued(w, event)) return;
  // When the pointer is on another screen the event carries no usable position, and the thumb
  // would jump to the start.
  if (event && event->type == MotionNotify && !event->xmotion.same_screen) return;
  sb.top = FractionOf(w, event);
  PaintThumb(w);
  XFlush(XtDisplay(w));
}

void NotifyThumb(Widget w, XEvent* event, String*, Cardinal*) {
  ScrollbarPart& sb = PartOf(w);
  if (sb.direction == 0 || SameEventQueued(w, event)) return;
  // The two callback lists get the fraction in different forms. thumbProc receives the float's bit
  // pattern inside the pointer argument, so 0.5 arrives as 0x3F000000 and must be copied back bit
  // by bit, not cast as a number. jumpProc receives the address of the widget's own field, which
  // holds the current value.
  std::uint32_t bits;
  static_assert(sizeof bits == sizeof sb.top);
  std::memcpy(&bits, &sb.top, sizeof bits);
  XtCallCallbacks(w, XtNthumbProc, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(bits)));
  XtCallCallbacks(w, XtNjumpProc, &sb.top);
}

// Reports a distance in pixels, signed by the direction. In a bar of length 200, releasing at
// position 50 yields 50 for a forward scroll and -50 for a backward one; with the style Full it is
// 200 or -200.
void NotifyScroll(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  ScrollbarPart& sb = PartOf(w);
  if (sb.direction == 0 || SameEventQueued(w, event)) return;
  const char style = *num_params > 0 ? params[0][0] : 'P';
  int value;
  switch (style) {
    case 'P':
    // A button can be released outside the window, so the position is limited to the length of the
    // bar: -5 counts as 0.
    case 'p': value = std::clamp(AlongOf(w, event), 0, static_cast<int>(sb.length)); break;
    case 'F':
    case 'f': value = sb.length; break;
    default: return;
  }
  switch (sb.direction) {
    case 'B':
    case 'b': value = -value; break;
    case 'F':
    case 'f': break;
    default: return;  // a thumb drag has told its clients already
  }
  // The number itself travels in the pointer argument. Going through intptr_t preserves its sign,
  // and callbacks have to convert it back the same way.
  XtCallCallbacks(w, XtNscrollProc, reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(value)));
}

void EndScroll(Widget w, XEvent*, String*, Cardinal*) {
  ScrollbarPart& sb = PartOf(w);
  // Brings back the resting cursor that Realize chose by orientation.
  SetCursor(w, sb.inactiveCursor);
  sb.direction = 0;
}

// A wheel notch is a step of its own: up or left scrolls back, down or
// right forward, by "wheelStep" pixels (a tenth of the length when 0).
void Wheel(Widget w, XEvent* event, String*, Cardinal*) {
  const std::optional<kiv::wheel::Notch> notch = kiv::wheel::NotchOf(event);
  if (!notch) return;
  ScrollbarPart& sb = PartOf(w);
  const int step = sb.wheel_step ? sb.wheel_step : kiv::wheel::DefaultStep(sb.length);
  const int value = notch->dx + notch->dy > 0 ? step : -step;
  XtCallCallbacks(w, XtNscrollProc, reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(value)));
}

// "KeyScroll(Back|Forward|PageBack|PageForward|Start|End)", the keys of a
// scrollbar with the keyboard focus: a wheel step, a page (the length)
// through scrollProc, or the thumb to either end through thumbProc and
// jumpProc.
void KeyScroll(Widget w, XEvent*, String* params, Cardinal* num_params) {
  if (num_params == nullptr || *num_params != 1) return;
  ScrollbarPart& sb = PartOf(w);
  const int step = sb.wheel_step ? sb.wheel_step : kiv::wheel::DefaultStep(sb.length);
  const char* what = params[0];
  int value = 0;
  if (XmuCompareISOLatin1(what, "Back") == 0)
    value = -step;
  else if (XmuCompareISOLatin1(what, "Forward") == 0)
    value = step;
  else if (XmuCompareISOLatin1(what, "PageBack") == 0)
    value = -static_cast<int>(sb.length);
  else if (XmuCompareISOLatin1(what, "PageForward") == 0)
    value = sb.length;
  if (value != 0) {
    XtCallCallbacks(w, XtNscrollProc,
                    reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(value)));
    return;
  }
  if (XmuCompareISOLatin1(what, "Start") == 0)
    sb.top = 0.0f;
  else if (XmuCompareISOLatin1(what, "End") == 0)
    sb.top = std::max(0.0f, 1.0f - sb.shown);
  else
    return;
  PaintThumb(w);
  std::uint32_t bits;
  std::memcpy(&bits, &sb.top, sizeof bits);
  XtCallCallbacks(w, XtNthumbProc, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(bits)));
  XtCallCallbacks(w, XtNjumpProc, &sb.top);
}

// ---------------------------------------------------------------------------
// Public function

// A fraction above 1 becomes 1; a negative one or NaN keeps `current`.
float ClampedFraction(float value, float current) {
  if (value > 1.0f) return 1.0f;
  // NaN fails this comparison as well as the one above and so ends up with the fallback.
  if (value >= 0.0f) return value;
  return current;
}

}  // namespace

extern "C" void KivScrollbarSetThumb(Widget w, float top, float shown) {
  // Has to come before PartOf, whose unchecked cast would treat the memory of a different widget
  // as scrollbar fields.
  if (!kiv::IsWidgetOf(w, scrollbarWidgetClass, "KivScrollbarSetThumb")) return;
  ScrollbarPart& sb = PartOf(w);
  if (sb.direction == 'c') return;
  sb.top = ClampedFraction(top, sb.top);
  sb.shown = ClampedFraction(shown, sb.shown);
  // Also correct before realization: PaintThumb then records the location and draws nothing.
  PaintThumb(w);
}

namespace {

// ---------------------------------------------------------------------------
// Methods

void ClassInitialize() {
  KivInitializeWidgetSet();
  XtAddConverter(XtRString, XtROrientation, XmuCvtStringToOrientation, nullptr, 0);
  static char* table = kiv::JoinTranslations({defaultTranslations, wheelTranslations});
  scrollbarClassRec.core_class.tm_table = table;
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  ScrollbarPart& sb = PartOf(new_w);
  // Fractions from a resource file or an argument list get the clamping of
  // KivScrollbarSetThumb, with 0 standing for the value kept.
  sb.top = ClampedFraction(sb.top, 0.0f);
  sb.shown = ClampedFraction(sb.shown, 0.0f);
  // MakeGC reads this field to decide whether a stipple exists, so it is set first.
  sb.own_stipple = None;
  MakeGC(new_w);
  const bool vertical = IsVertical(new_w);
  // Only sides left at 0 get the resources' values; the defaults make a vertical bar 14 x 1.
  // TakeSizeFromCore then goes the other way, so an explicit core size overrides length and
  // thickness.
  if (new_w->core.width == 0) new_w->core.width = vertical ? sb.thickness : sb.length;
  if (new_w->core.height == 0) new_w->core.height = vertical ? sb.length : sb.thickness;
  TakeSizeFromCore(new_w);
  sb.topLoc = 0;
  sb.shownLength = sb.min_thumb;
  sb.direction = 0;
  sb.inactiveCursor = None;
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  ScrollbarPart& sb = PartOf(w);
  sb.inactiveCursor = IsVertical(w) ? sb.verCursor : sb.horCursor;
  // Set before the superclass creates the window, so the cursor is already in place by then.
  XtVaSetValues(w, XtNcursor, sb.inactiveCursor, nullptr);
  threeDClassRec.core_class.realize(w, mask, attributes);
}

void Destroy(Widget w) {
  ScrollbarPart& sb = PartOf(w);
  kiv::ReleaseGC(w, sb.gc);
  // Only the stipple made by MakeGC is released. A pixmap given as the thumb resource stays with
  // the client.
  if (sb.own_stipple != None) XmuReleaseStippledPixmap(XtScreen(w), sb.own_stipple);
}

void Resize(Widget w) {
  TakeSizeFromCore(w);
  // The null region stands for the whole window, so the thumb is redrawn without a test.
  Redisplay(w, nullptr, nullptr);
}

void Redisplay(Widget w, XEvent* event, Region region) {
  ScrollbarPart& sb = PartOf(w);
  auto wc = reinterpret_cast<ScrollbarWidgetClass>(XtClass(w));
  wc->threeD_class.draw_shadows(w, event, region, False);
  int x = sb.topLoc, y = 1, width = sb.shownLength, height = sb.thickness - 2;
  if (IsVertical(w)) {
    std::swap(x, y);
    std::swap(width, height);
  }
  if (region == nullptr || XRectInRegion(region, x, y, width, height) != RectangleOut) {
    // The whole thumb counts as new.
    sb.topLoc = static_cast<Position>(-(sb.length + 1));
    PaintThumb(w);
  }
  kiv::focus::DrawFocusLine(w, ShadowOf(w));
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  ScrollbarPart& old_sb = PartOf(current);
  ScrollbarPart& sb = PartOf(new_w);
  // Written as a negated range test so that NaN is rejected too. Unlike KivScrollbarSetThumb, a
  // value above 1 is not cut to 1 here but replaced by the previous one: 1.5 after 0.25 leaves
  // 0.25.
  if (!(sb.top >= 0.0f && sb.top <= 1.0f)) sb.top = old_sb.top;
  if (!(sb.shown >= 0.0f && sb.shown <= 1.0f)) sb.shown = old_sb.shown;
  bool redisplay = false;
  // The GC follows its colours and pixmap even before realization, so the
  // first drawing uses what was set.
  if (sb.foreground != old_sb.foreground ||
      new_w->core.background_pixel != current->core.background_pixel || sb.thumb != old_sb.thumb) {
    // The old GC goes back first, because MakeGC overwrites the only reference to it.
    kiv::ReleaseGC(new_w, sb.gc);
    MakeGC(new_w);
    redisplay = true;
  }
  if (sb.top != old_sb.top || sb.shown != old_sb.shown) redisplay = true;
  // Returning true makes Xt clear the window and generate an Expose event, so the drawing is left
  // to Redisplay. Without a window there is nothing to redraw.
  return redisplay && XtIsRealized(new_w);
}

}  // namespace
