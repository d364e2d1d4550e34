// SPDX-License-Identifier: MIT
// Panner: a scaled miniature of a canvas with a knob for the visible part.
// Dragging the knob (live, or as an XOR outline in rubber-band mode) or
// paging it with keys reports the new slider position; the application
// keeps the Panner in step through the slider and canvas resources.
#include <kiv/PannerP.h>

#include <X11/Xmu/CharSet.h>
#include <X11/Xmu/Drawing.h>
#include <X11/Xmu/StdCmap.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "base/EventPoint.h"
#include "base/Graphics.h"
#include "init/Geometry.h"
#include "init/Resources.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(PannerRec, panner.field)

// Works in two coordinate systems: the slider in canvas units, which the application sets and
// receives, and the knob in window pixels inside the internal border, joined by the factors
// haspect and vaspect. Resource changes and resizes run from slider to knob through Rescale and
// ScaleKnob; user actions run back from knob to slider in ActionNotify, which redraws and calls
// the report callbacks. A drag keeps its state in tmp: ActionStart fills it, moves update it, and
// ActionStop or ActionAbort ends it. ActionNotify does nothing unless tmp.doing is set, so it has
// to run before the action that clears it. last_x and last_y remember where the knob was last
// painted, so that Redisplay can clear that spot.
static XtResource resources[] = {
    KIV_RESOURCE(XtNallowOff, XtCAllowOff, XtRBoolean, sizeof(Boolean), OFFSET(allow_off),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNresize, XtCResize, XtRBoolean, sizeof(Boolean), OFFSET(resize_to_pref),
                 XtRImmediate, True),
    KIV_RESOURCE(XtNreportCallback, XtCReportCallback, XtRCallback, sizeof(XtPointer),
                 OFFSET(report_callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNdefaultScale, XtCDefaultScale, XtRDimension, sizeof(Dimension),
                 OFFSET(default_scale), XtRImmediate, 8),
    KIV_RESOURCE(XtNrubberBand, XtCRubberBand, XtRBoolean, sizeof(Boolean), OFFSET(rubber_band),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultBackground),
    KIV_RESOURCE(XtNinternalSpace, XtCInternalSpace, XtRDimension, sizeof(Dimension),
                 OFFSET(internal_border), XtRImmediate, 4),
    KIV_RESOURCE(XtNlineWidth, XtCLineWidth, XtRDimension, sizeof(Dimension), OFFSET(line_width),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNcanvasWidth, XtCCanvasWidth, XtRDimension, sizeof(Dimension),
                 OFFSET(canvas_width), XtRImmediate, 0),
    KIV_RESOURCE(XtNcanvasHeight, XtCCanvasHeight, XtRDimension, sizeof(Dimension),
                 OFFSET(canvas_height), XtRImmediate, 0),
    KIV_RESOURCE(XtNsliderX, XtCSliderX, XtRPosition, sizeof(Position), OFFSET(slider_x),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNsliderY, XtCSliderY, XtRPosition, sizeof(Position), OFFSET(slider_y),
                 XtRImmediate, 0),
    KIV_RESOURCE(XtNsliderWidth, XtCSliderWidth, XtRDimension, sizeof(Dimension),
                 OFFSET(slider_width), XtRImmediate, 0),
    KIV_RESOURCE(XtNsliderHeight, XtCSliderHeight, XtRDimension, sizeof(Dimension),
                 OFFSET(slider_height), XtRImmediate, 0),
    KIV_RESOURCE(XtNshadowColor, XtCShadowColor, XtRPixel, sizeof(Pixel), OFFSET(shadow_color),
                 XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNshadowThickness, XtCShadowThickness, XtRDimension, sizeof(Dimension),
                 OFFSET(shadow_thickness), XtRImmediate, 2),
    KIV_RESOURCE(XtNbackgroundStipple, XtCBackgroundStipple, XtRString, sizeof(String),
                 OFFSET(stipple_name), XtRImmediate, nullptr),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

static void ActionStart(Widget, XEvent*, String*, Cardinal*);
static void ActionStop(Widget, XEvent*, String*, Cardinal*);
static void ActionAbort(Widget, XEvent*, String*, Cardinal*);
static void ActionMove(Widget, XEvent*, String*, Cardinal*);
static void ActionPage(Widget, XEvent*, String*, Cardinal*);
static void ActionNotify(Widget, XEvent*, String*, Cardinal*);
static void ActionSet(Widget, XEvent*, String*, Cardinal*);

static XtActionsRec actions[] = {
    {const_cast<char*>("start"), ActionStart}, {const_cast<char*>("stop"), ActionStop},
    {const_cast<char*>("abort"), ActionAbort}, {const_cast<char*>("move"), ActionMove},
    {const_cast<char*>("page"), ActionPage},   {const_cast<char*>("notify"), ActionNotify},
    {const_cast<char*>("set"), ActionSet},
};

// On button release notify() must come before stop(), because stop() clears tmp.doing and notify()
// then returns at once. Signed page() arguments move relative to the knob while unsigned ones are
// absolute, so page(0,0) goes to the top left corner and page(+0,-.5p) moves up by half a knob and
// leaves x alone.
static const char defaultTranslations[] =
    "<Btn1Down>:    start() \n"
    "   <Btn1Motion>:  move() \n"
    "   <Btn1Up>:      notify() stop() \n"
    "   <Btn2Down>:    abort() \n"
    "   :<Key>KP_Enter: set(rubberband,toggle) \n"
    "   <Key>space:    page(+1p,+1p) \n"
    "   <Key>Delete:   page(-1p,-1p) \n"
    "   :<Key>KP_Delete: page(-1p,-1p) \n"
    "   <Key>BackSpace: page(-1p,-1p) \n"
    "   <Key>Left:     page(-.5p,+0) \n"
    "   :<Key>KP_Left:  page(-.5p,+0) \n"
    "   <Key>Right:    page(+.5p,+0) \n"
    "   :<Key>KP_Right: page(+.5p,+0) \n"
    "   <Key>Up:       page(+0,-.5p) \n"
    "   :<Key>KP_Up:    page(+0,-.5p) \n"
    "   <Key>Down:     page(+0,+.5p) \n"
    "   :<Key>KP_Down:  page(+0,+.5p) \n"
    "   <Key>Home:     page(0,0) \n"
    "   :<Key>KP_Home:  page(0,0)";

// ---------------------------------------------------------------------------
// Class record

static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
static void Destroy(Widget);
static void Resize(Widget);
static void Redisplay(Widget, XEvent*, Region);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static void SetValuesAlmost(Widget, Widget, XtWidgetGeometry*, XtWidgetGeometry*);
static XtGeometryResult QueryGeometry(Widget, XtWidgetGeometry*, XtWidgetGeometry*);

extern "C" {

// The Intrinsics chain initialize, set_values and destroy through the superclasses by themselves,
// but not realize and set_values_almost; Realize and SetValuesAlmost therefore call Simple's
// methods explicitly.
PannerClassRec pannerClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&simpleClassRec),
            .class_name = const_cast<char*>("Panner"),
            .widget_size = sizeof(PannerRec),
            .class_initialize = KivInitializeWidgetSet,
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
            .set_values_almost = SetValuesAlmost,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = const_cast<char*>(defaultTranslations),
            .query_geometry = QueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .panner_class = {.extension = nullptr},
};

WidgetClass pannerWidgetClass = reinterpret_cast<WidgetClass>(&pannerClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Helpers

static constexpr Position kNoKnobDrawn = -30000;

static PannerPart& PartOf(Widget w) { return reinterpret_cast<PannerWidget>(w)->panner; }

// The Dimensions are promoted to int, so the result goes negative when the borders are wider than
// the widget: width 6 with border 4 gives -2. Rescale tests for that case.
static int InsideWidth(Widget w) { return w->core.width - 2 * PartOf(w).internal_border; }
static int InsideHeight(Widget w) { return w->core.height - 2 * PartOf(w).internal_border; }

static void Bell(Widget w) { XBell(XtDisplay(w), 0); }

// The list holds three pixels at most, so callers may pass no more than that. Equal pixels count
// as not distinguishable.
static bool Distinguishable(Widget w, std::initializer_list<Pixel> pixels) {
  unsigned long list[3];
  int n = 0;
  for (Pixel p : pixels) list[n++] = p;
  return XmuDistinguishablePixels(XtDisplay(w), w->core.colormap, list, n);
}

// Like the other two Make functions this gives back the GC held before getting a new one, so the
// field must hold either null or a GC of this widget on entry.
static void MakeSliderGC(Widget w) {
  PannerPart& p = PartOf(w);
  kiv::ReleaseGC(w, p.slider_gc);
  XGCValues values;
  values.foreground = p.foreground;
  p.slider_gc = kiv::GetSharedGC(w, GCForeground, values);
}

// A shared GC with the knob's line width, when it has one.
static GC SharedGCWithLineWidth(Widget w, XtGCMask mask, XGCValues& values) {
  if (Dimension width = PartOf(w).line_width) {
    values.line_width = width;
    mask |= GCLineWidth;
  }
  return kiv::GetSharedGC(w, mask, values);
}

// Picks how the knob's shadow is painted. A gray tile of foreground and background serves when the
// shadow colour would merge with one of them and no stipple is named; otherwise the plain shadow
// colour is used. It may also change line_width, so it has to run before MakeOutlineGC when both
// are made afresh.
static void MakeShadowGC(Widget w) {
  PannerPart& p = PartOf(w);
  kiv::ReleaseGC(w, p.shadow_gc);
  kiv::ReleaseGrayTile(w, p.shadow_tile);
  const Pixel fg = p.foreground, bg = w->core.background_pixel;
  XGCValues values;
  XtGCMask mask;
  // The tile is mixed from foreground and background, so it helps only when those two differ from
  // each other. With black foreground, white background and black shadow colour the first test
  // fails to tell all three apart, the second succeeds, and the shadow becomes gray.
  if (p.stipple_name == nullptr && !Distinguishable(w, {fg, bg, p.shadow_color}) &&
      Distinguishable(w, {fg, bg})) {
    p.shadow_tile = kiv::GetGrayTile(w, fg, bg);
    values.tile = p.shadow_tile;
    values.fill_style = FillTiled;
    mask = GCTile | GCFillStyle;
  } else {
    values.foreground = p.shadow_color;
    mask = GCForeground;
    // A knob in the background's colour would not show, so it gets a one pixel border in the
    // shadow colour. The resource defaults lead here, since foreground defaults to the default
    // background. The width is set before the GC is made below, which reads it.
    if (p.line_width == 0 && !Distinguishable(w, {fg, bg})) p.line_width = 1;
  }
  p.shadow_gc = SharedGCWithLineWidth(w, mask, values);
}

// The outline GC exists only in rubber-band mode; otherwise xor_gc is left as the release leaves
// it, and DrawOutline draws nothing without a GC.
static void MakeOutlineGC(Widget w) {
  PannerPart& p = PartOf(w);
  kiv::ReleaseGC(w, p.xor_gc);
  if (!p.rubber_band) return;
  const Pixel bg = w->core.background_pixel;
  XGCValues values;
  values.function = GXxor;
  // XORing with colour ^ background turns background pixels into the colour, and a second drawing
  // turns them back. If foreground equals background the value would be 0 and the outline
  // invisible, hence the shadow colour in that case.
  values.foreground = (p.foreground == bg ? p.shadow_color : p.foreground) ^ bg;
  XtGCMask mask = GCFunction | GCForeground;
  p.xor_gc = SharedGCWithLineWidth(w, mask, values);
}

// Lays out the shadow as two bars, right of and below the knob, in window coordinates. They depend
// on the knob's place and size, the border, the line width and the thickness, so this must follow
// any change of the knob. shadow_valid stays False when the thickness is 0 or the knob is too
// small, and Redisplay then skips the bars.
static void ComputeShadow(Widget w) {
  PannerPart& p = PartOf(w);
  const int s = p.shadow_thickness;
  // Both bars start this far past the knob's top left corner, which gives the raised look. With
  // thickness 2, no line, border 4 and a 40 by 20 knob at 0,0, the right bar is 2 by 18 at 44,6
  // and the bottom bar 40 by 2 at 6,24.
  const int t = s + 2 * p.line_width;
  p.shadow_valid = False;
  if (s <= 0 || p.knob_width <= t || p.knob_height <= t) return;
  const int ib = p.internal_border;
  XRectangle& right = p.shadow_rects[0];
  right.x = static_cast<short>(ib + p.knob_x + p.knob_width);
  right.y = static_cast<short>(ib + p.knob_y + t);
  right.width = static_cast<unsigned short>(s);
  right.height = static_cast<unsigned short>(p.knob_height - t);
  XRectangle& bottom = p.shadow_rects[1];
  bottom.x = static_cast<short>(ib + p.knob_x + t);
  bottom.y = static_cast<short>(ib + p.knob_y + p.knob_height);
  // The extra s carries the bottom bar under the right one, so that the corner is filled without
  // the two overlapping.
  bottom.width = static_cast<unsigned short>(p.knob_width - t + s);
  bottom.height = static_cast<unsigned short>(s);
  p.shadow_valid = True;
}

// Converts knob pixels to canvas units, rounding to nearest for positions from 0 up. ScaleKnob
// truncates the other way: at scale 0.75 knob 5 gives 6.67 and so slider 7, and slider 7 gives
// 5.25 and so knob 5 again.
static Position SliderOf(Position knob, double scale) {
  return static_cast<Position>(static_cast<int>(knob / scale + 0.5));
}

// Keeps the knob (or, during a drag, the outline) inside; a knob wider than
// the inside ends at a negative position.
static void KeepInside(Widget w, bool knob) {
  PannerPart& p = PartOf(w);
  const int max_x = InsideWidth(w) - p.knob_width;
  const int max_y = InsideHeight(w) - p.knob_height;
  Position& x = knob ? p.knob_x : p.tmp.x;
  Position& y = knob ? p.knob_y : p.tmp.y;
  if (x < 0) x = 0;
  // The upper limit is applied after the lower one and wins when the two conflict: an inside of 80
  // and a knob of 100 give a limit of -20, and x ends there.
  if (x > max_x) x = static_cast<Position>(max_x);
  if (y < 0) y = 0;
  if (y > max_y) y = static_cast<Position>(max_y);
  // A clamped knob is written back to the slider, so the slider resources can differ from what was
  // set. With scale 0.08, slider 105 gives knob 8, which is written back as slider 100.
  if (knob) {
    p.slider_x = SliderOf(p.knob_x, p.haspect);
    p.slider_y = SliderOf(p.knob_y, p.vaspect);
    // Forgetting the painted position makes the next ActionNotify see a change, so it redraws and
    // reports even if the knob ends at the same pixel.
    p.last_x = p.last_y = kNoKnobDrawn;
  }
}

// Derives the knob from the slider with the current scales; the flags choose whether its position,
// its size or both are recomputed. Clamping uses the knob's size, so it comes after both, and the
// shadow comes last because it needs the final knob.
static void ScaleKnob(Widget w, bool location, bool size) {
  PannerPart& p = PartOf(w);
  if (location) {
    p.knob_x = static_cast<Position>(static_cast<int>(p.haspect * p.slider_x));
    p.knob_y = static_cast<Position>(static_cast<int>(p.vaspect * p.slider_y));
  }
  if (size) {
    // A slider of no size stands for the whole canvas, and the canvas size is stored in the
    // resource itself. Below, a slider larger than the canvas is cut to it for the knob only,
    // while the resource keeps its value.
    if (p.slider_width < 1) p.slider_width = p.canvas_width;
    if (p.slider_height < 1) p.slider_height = p.canvas_height;
    p.knob_width = static_cast<Dimension>(
        static_cast<int>(p.haspect * std::min(p.slider_width, p.canvas_width)));
    p.knob_height = static_cast<Dimension>(
        static_cast<int>(p.vaspect * std::min(p.slider_height, p.canvas_height)));
  }
  if (!p.allow_off) KeepInside(w, true);
  ComputeShadow(w);
}

// The scales from the inside to the canvas.  A canvas of no size takes the
// Panner's; both sides count at least one pixel, so that no scale is zero
// and no division by a scale is by zero.
static void Rescale(Widget w) {
  PannerPart& p = PartOf(w);
  if (p.canvas_width < 1) p.canvas_width = std::max<Dimension>(w->core.width, 1);
  if (p.canvas_height < 1) p.canvas_height = std::max<Dimension>(w->core.height, 1);
  // When the borders leave no room the full width is used instead: width 6 with border 4 has an
  // inside of -2, so the scale is taken from 6.
  const int inside_w = std::max(InsideWidth(w) > 0 ? InsideWidth(w) : w->core.width, 1);
  const int inside_h = std::max(InsideHeight(w) > 0 ? InsideHeight(w) : w->core.height, 1);
  p.haspect = static_cast<double>(inside_w) / p.canvas_width;
  p.vaspect = static_cast<double>(inside_h) / p.canvas_height;
  ScaleKnob(w, true, true);
}

// The default scale is a percentage of the canvas: a canvas 1000 wide at 8 with border 4 gives
// 1000 * 8 / 100 + 8 = 88. The multiplication comes first because 8 / 100 is 0 in integers. The
// current size plays no part, so the result can answer geometry queries at any time.
static Dimension PreferredWidth(Widget w) {
  const PannerPart& p = PartOf(w);
  return static_cast<Dimension>(p.canvas_width * p.default_scale / 100 + 2 * p.internal_border);
}
static Dimension PreferredHeight(Widget w) {
  const PannerPart& p = PartOf(w);
  return static_cast<Dimension>(p.canvas_height * p.default_scale / 100 + 2 * p.internal_border);
}

// Draws and erases alike, since the XOR drawing undoes itself at the same place and size. The flag
// flips on each call, even if nothing could be drawn, so calls must stay paired; EraseOutline does
// this by checking the flag.
static void DrawOutline(Widget w) {
  PannerPart& p = PartOf(w);
  if (XtIsRealized(w) && p.xor_gc && p.knob_width > 0 && p.knob_height > 0)
    XDrawRectangle(XtDisplay(w), XtWindow(w), p.xor_gc, p.tmp.x + p.internal_border,
                   p.tmp.y + p.internal_border, p.knob_width - 1, p.knob_height - 1);
  p.tmp.showing = !p.tmp.showing;
}

static void EraseOutline(Widget w) {
  if (PartOf(w).tmp.showing) DrawOutline(w);
}

// The event's position inside the internal border, for events that have one.
static bool PositionOf(Widget w, const XEvent* event, int& x, int& y) {
  const auto at = kiv::PointOf(event);
  if (!at) return false;
  x = at->x - PartOf(w).internal_border;
  y = at->y - PartOf(w).internal_border;
  return true;
}

// The report lives on the stack, so a callback must copy what it wants to keep. Both change bits
// are set whichever direction moved.
static void Report(Widget w) {
  PannerPart& p = PartOf(w);
  KivPannerReport report;
  report.changed = KivReportSliderX | KivReportSliderY;
  report.slider_x = p.slider_x;
  report.slider_y = p.slider_y;
  report.slider_width = p.slider_width;
  report.slider_height = p.slider_height;
  report.canvas_width = p.canvas_width;
  report.canvas_height = p.canvas_height;
  XtCallCallbackList(w, p.report_callbacks, &report);
}

// Subtracting the grab offset recorded by ActionStart keeps the same point of the knob under the
// pointer: grabbed at 15 with the knob at 10 the offset is 5, and a pointer at 40 puts the knob at
// 35.
static void SetOutlineFromPointer(Widget w, int x, int y) {
  PannerPart& p = PartOf(w);
  p.tmp.x = static_cast<Position>(x - p.tmp.dx);
  p.tmp.y = static_cast<Position>(y - p.tmp.dy);
}

// ---------------------------------------------------------------------------
// Actions

static void ActionStart(Widget w, XEvent* event, String*, Cardinal*) {
  PannerPart& p = PartOf(w);
  int x, y;
  if (!PositionOf(w, event, x, y)) return Bell(w);
  p.tmp.doing = True;
  // The start position is kept so that ActionAbort can bring the knob back after a live drag.
  p.tmp.startx = p.tmp.x = p.knob_x;
  p.tmp.starty = p.tmp.y = p.knob_y;
  p.tmp.dx = static_cast<Position>(x - p.knob_x);
  p.tmp.dy = static_cast<Position>(y - p.knob_y);
  if (p.rubber_band) DrawOutline(w);
}

// Commits the position in tmp to the knob and the slider, then redraws and reports. Live moves,
// the end of a rubber-band drag, paging and the undo of a live drag all come through here.
static void ActionNotify(Widget w, XEvent*, String*, Cardinal*) {
  PannerPart& p = PartOf(w);
  if (!p.tmp.doing) return;
  if (!p.allow_off) KeepInside(w, false);
  p.knob_x = p.tmp.x;
  p.knob_y = p.tmp.y;
  ComputeShadow(w);
  p.slider_x = SliderOf(p.knob_x, p.haspect);
  p.slider_y = SliderOf(p.knob_y, p.vaspect);
  if (!p.allow_off) {
    const int max_x = p.canvas_width - p.slider_width, max_y = p.canvas_height - p.slider_height;
    // Rounding from knob to slider can overshoot the canvas by a little, so the slider is limited
    // as well. The lower limit comes last: a slider wider than the canvas makes max_x negative,
    // and the position then ends at 0.
    if (p.slider_x > max_x) p.slider_x = static_cast<Position>(max_x);
    if (p.slider_x < 0) p.slider_x = 0;
    if (p.slider_y > max_y) p.slider_y = static_cast<Position>(max_y);
    if (p.slider_y < 0) p.slider_y = 0;
  }
  // The comparison is with the painted knob, so motion that leaves it on the same pixel, such as
  // pushing against an edge, causes neither drawing nor a callback.
  if (p.knob_x != p.last_x || p.knob_y != p.last_y) {
    // Redisplay is called directly, which works without an event or region because it reads
    // neither.
    if (XtIsRealized(w)) Redisplay(w, nullptr, nullptr);
    Report(w);
  }
}

static void MoveOutlineTo(Widget w, int x, int y) {
  PannerPart& p = PartOf(w);
  // The old outline has to go before tmp changes, since XOR erases only where it was drawn.
  if (p.rubber_band) EraseOutline(w);
  SetOutlineFromPointer(w, x, y);
  // In live mode each move is a full commit, and ActionNotify does the clamping itself.
  if (!p.rubber_band) return ActionNotify(w, nullptr, nullptr, nullptr);
  if (!p.allow_off) KeepInside(w, false);
  DrawOutline(w);
}

static void ActionMove(Widget w, XEvent* event, String*, Cardinal*) {
  PannerPart& p = PartOf(w);
  if (!p.tmp.doing) return;
  int x, y;
  if (!PositionOf(w, event, x, y)) return Bell(w);
  MoveOutlineTo(w, x, y);
}

static void ActionStop(Widget w, XEvent* event, String*, Cardinal*) {
  PannerPart& p = PartOf(w);
  int x, y;
  if (PositionOf(w, event, x, y)) {
    SetOutlineFromPointer(w, x, y);
    if (!p.allow_off) KeepInside(w, false);
  }
  if (p.rubber_band) EraseOutline(w);
  p.tmp.doing = False;
}

// Rubber-band moves leave the knob alone, so removing the outline is enough. A live drag has
// already moved and reported the knob, so the start position is committed again, and the
// application gets a report of it.
static void ActionAbort(Widget w, XEvent*, String*, Cardinal*) {
  PannerPart& p = PartOf(w);
  if (!p.tmp.doing) return;
  if (p.rubber_band) {
    EraseOutline(w);
  } else {
    p.tmp.x = p.tmp.startx;
    p.tmp.y = p.tmp.starty;
    ActionNotify(w, nullptr, nullptr, nullptr);
  }
  // Cleared only now, because ActionNotify above returns early when no drag is in progress.
  p.tmp.doing = False;
}

// One "page" parameter: [blanks][+|-][digits and dots][blanks][p|P|c|C].
// `page` is the knob's size, `whole` the inside's, in that direction.
static int ParsePageAmount(const char* text, int current, int page, int whole) {
  while (*text == ' ' || *text == '\t') ++text;
  bool relative = false, negative = false;
  if (*text == '+' || *text == '-') {
    relative = true;
    negative = *text == '-';
    ++text;
  }
  std::string number;
  while (std::isdigit(static_cast<unsigned char>(*text)) || *text == '.') number += *text++;
  // An empty parameter means no movement, whereas a bare 0 is absolute and goes to the edge.
  if (number.empty() && *text == '\0') relative = true;  // nothing: relative 0
  double value = std::atof(number.c_str());
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == 'p' || *text == 'P')
    value *= page;
  else if (*text == 'c' || *text == 'C')
    value *= whole;
  // With the knob at 10 and 40 wide, +.5p gives 10 + 20 = 30, -1p gives 10 - 40 = -30, and 0 gives
  // 0. Nothing is clamped here; ActionNotify and MoveOutlineTo do that unless allow_off is set.
  int result = static_cast<int>(negative ? -value : value);
  return relative ? current + result : result;
}

static void ActionPage(Widget w, XEvent*, String* params, Cardinal* num_params) {
  PannerPart& p = PartOf(w);
  if (*num_params != 2) return Bell(w);
  const int x = ParsePageAmount(params[0], p.knob_x, p.knob_width, InsideWidth(w));
  const int y = ParsePageAmount(params[1], p.knob_y, p.knob_height, InsideHeight(w));
  if (p.tmp.doing) {
    // As if the pointer had been pressed there.
    MoveOutlineTo(w, x, y);
    return;
  }
  // Paging poses as a drag for the length of one commit, since ActionNotify acts only while
  // tmp.doing is set.
  p.tmp.doing = True;
  p.tmp.x = static_cast<Position>(x);
  p.tmp.y = static_cast<Position>(y);
  ActionNotify(w, nullptr, nullptr, nullptr);
  p.tmp.doing = False;
}

// Keywords are compared without regard to case. Unknown words or too few parameters ring the bell
// and change nothing.
static void ActionSet(Widget w, XEvent*, String* params, Cardinal* num_params) {
  PannerPart& p = PartOf(w);
  if (*num_params < 2 || XmuCompareISOLatin1(params[0], "rubberband") != 0) return Bell(w);
  Boolean mode;
  if (XmuCompareISOLatin1(params[1], "on") == 0)
    mode = True;
  else if (XmuCompareISOLatin1(params[1], "off") == 0)
    mode = False;
  else if (XmuCompareISOLatin1(params[1], "toggle") == 0)
    mode = !p.rubber_band;
  else
    return Bell(w);
  // Going through XtVaSetValues lets SetValues make or release the outline GC to match the new
  // mode.
  if (mode != p.rubber_band) XtVaSetValues(w, XtNrubberBand, mode, nullptr);
}

// ---------------------------------------------------------------------------
// Methods

static Pixmap LocateStipple(Widget w) {
  PannerPart& p = PartOf(w);
  return XmuLocatePixmapFile(XtScreen(w), p.stipple_name, p.shadow_color, w->core.background_pixel,
                             w->core.depth, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

static void Initialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  PannerPart& p = PartOf(new_w);
  // The canvas needs a size before the preferred size is worked out from it.
  if (p.canvas_width < 1) p.canvas_width = 1;
  if (p.canvas_height < 1) p.canvas_height = 1;
  if (p.default_scale < 1) p.default_scale = 8;
  if (request->core.width < 1) new_w->core.width = PreferredWidth(new_w);
  if (request->core.height < 1) new_w->core.height = PreferredHeight(new_w);
  // The Make functions release what these fields hold, so they must be cleared before the first
  // call. MakeShadowGC then runs before MakeOutlineGC because it may raise line_width, which the
  // outline GC copies.
  p.slider_gc = p.shadow_gc = p.xor_gc = nullptr;
  p.shadow_tile = None;
  MakeSliderGC(new_w);
  MakeShadowGC(new_w);
  MakeOutlineGC(new_w);
  // The state first: rescaling computes the knob's shadow.
  p.shadow_valid = False;
  p.tmp.doing = p.tmp.showing = False;
  // ScaleKnob resets these only when it clamps the knob, so with allow_off set this is what gives
  // them a first value.
  p.last_x = p.last_y = kNoKnobDrawn;
  Rescale(new_w);
}

static void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  PannerPart& p = PartOf(w);
  Pixmap stipple = None;
  if (w->core.background_pixmap == XtUnspecifiedPixmap && p.stipple_name)
    stipple = LocateStipple(w);
  // A background pixel overrides a background pixmap when a window is created with both, so the
  // pixel's bit is dropped from the mask.
  if (stipple != None) {
    attributes->background_pixmap = stipple;
    *mask = (*mask & ~CWBackPixel) | CWBackPixmap;
  }
  simpleClassRec.core_class.realize(w, mask, attributes);
  // The server keeps the pixmap for as long as the window uses it as background, so the client's
  // name for it can be freed right after the window is created.
  if (stipple != None) XFreePixmap(XtDisplay(w), stipple);
}

static void Destroy(Widget w) {
  PannerPart& p = PartOf(w);
  kiv::ReleaseGC(w, p.slider_gc);
  kiv::ReleaseGC(w, p.shadow_gc);
  kiv::ReleaseGC(w, p.xor_gc);
  kiv::ReleaseGrayTile(w, p.shadow_tile);
}

static void Resize(Widget w) { Rescale(w); }

static void Redisplay(Widget w, XEvent*, Region) {
  PannerPart& p = PartOf(w);
  Display* dpy = XtDisplay(w);
  Window window = XtWindow(w);
  const int ib = p.internal_border, lw = p.line_width, s = p.shadow_thickness;
  // The flag must be down here, because DrawOutline at the end flips it to showing.
  p.tmp.showing = False;
  // Clears the knob's last place, widened by the line on each side and by the shadow at right and
  // bottom. The False asks for no exposure events, so the clearing doesn't cause another
  // redisplay.
  XClearArea(dpy, window, p.last_x - lw + ib, p.last_y - lw + ib, p.knob_width + s + 2 * lw,
             p.knob_height + s + 2 * lw, False);
  p.last_x = p.knob_x;
  p.last_y = p.knob_y;
  if (p.knob_width > 1 && p.knob_height > 1) {
    XFillRectangle(dpy, window, p.slider_gc, p.knob_x + ib, p.knob_y + ib, p.knob_width - 1,
                   p.knob_height - 1);
    if (lw)
      XDrawRectangle(dpy, window, p.shadow_gc, p.knob_x + ib, p.knob_y + ib, p.knob_width - 1,
                     p.knob_height - 1);
  }
  if (p.shadow_valid) XFillRectangles(dpy, window, p.shadow_gc, p.shadow_rects, 2);
  if (p.tmp.doing && p.rubber_band) DrawOutline(w);
}

// Remakes only the GCs whose inputs changed, then rescales as little as the change allows.
// Returning True makes the Intrinsics clear the window and redraw it.
static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  PannerPart& was = PartOf(current);
  PannerPart& p = PartOf(new_w);
  const Pixel old_bg = current->core.background_pixel, bg = new_w->core.background_pixel;
  bool redisplay = false;

  if (p.foreground != was.foreground) {
    MakeSliderGC(new_w);
    if (was.foreground != old_bg) MakeOutlineGC(new_w);
    redisplay = true;
  } else if (p.line_width != was.line_width || bg != old_bg) {
    MakeOutlineGC(new_w);
    redisplay = true;
  }
  if (p.shadow_color != was.shadow_color) {
    MakeShadowGC(new_w);
    if (was.foreground == old_bg) MakeOutlineGC(new_w);
    redisplay = true;
  }
  if (p.shadow_thickness != was.shadow_thickness) {
    ComputeShadow(new_w);
    redisplay = true;
  }
  if (p.rubber_band != was.rubber_band) {
    MakeOutlineGC(new_w);
    if (p.tmp.doing) redisplay = true;
  }
  // An unrealized Panner has no window to change yet; Realize installs the background when it
  // creates one. As there, the pixmap can be freed once the window has it.
  if (XtIsRealized(new_w) &&
      (p.stipple_name != was.stipple_name || p.shadow_color != was.shadow_color || bg != old_bg)) {
    Pixmap stipple = p.stipple_name ? LocateStipple(new_w) : None;
    if (stipple != None) {
      XSetWindowBackgroundPixmap(XtDisplay(new_w), XtWindow(new_w), stipple);
      XFreePixmap(XtDisplay(new_w), stipple);
    } else {
      XSetWindowBackground(XtDisplay(new_w), XtWindow(new_w), bg);
    }
    redisplay = true;
  }

  const bool canvas_changed =
      p.canvas_width != was.canvas_width || p.canvas_height != was.canvas_height;
  const bool position_changed = p.slider_x != was.slider_x || p.slider_y != was.slider_y;
  const bool size_changed =
      p.slider_width != was.slider_width || p.slider_height != was.slider_height;
  if (p.resize_to_pref && (canvas_changed || p.resize_to_pref != was.resize_to_pref)) {
    new_w->core.width = PreferredWidth(new_w);
    new_w->core.height = PreferredHeight(new_w);
    // A new canvas at an unchanged size gets no resize call: scale here.
    Rescale(new_w);
    redisplay = true;
  } else if (canvas_changed || p.internal_border != was.internal_border) {
    Rescale(new_w);
    redisplay = true;
  } else if (position_changed || size_changed || (p.allow_off && !was.allow_off)) {
    // The flags keep an unchanged position from being recomputed from the slider when only the
    // size changed, and the reverse.
    ScaleKnob(new_w, position_changed, size_changed);
    redisplay = true;
  }
  return redisplay;
}

static void SetValuesAlmost(Widget old, Widget new_w, XtWidgetGeometry* request,
                            XtWidgetGeometry* reply) {
  // An empty reply means the parent refused the new size. SetValues had already scaled the knob
  // for the preferred size, so it is scaled again for the size the widget keeps.
  if (reply->request_mode == 0) Resize(new_w);
  simpleClassRec.core_class.set_values_almost(old, new_w, request, reply);
}

static XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request,
                                      XtWidgetGeometry* reply) {
  return kiv::geometry::AnswerPreferredSize(w, request, reply, PreferredWidth(w),
                                            PreferredHeight(w));
}
