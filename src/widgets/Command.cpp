// SPDX-License-Identifier: MIT
// Command: the push button.  Entering highlights it, pressing button 1 sets
// it (filled with the foreground, text in the background colour, frame
// sunken), releasing inside calls the callbacks and unsets it, and leaving
// while pressed unsets it without calling them.  Oval, ellipse and
// rounded-rectangle buttons shape their window through the SHAPE extension.
#include <kiv/CommandP.h>

#include <X11/Xmu/Converters.h>
#include <X11/extensions/shape.h>

#include <algorithm>

#include "base/Graphics.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "shell/FocusTraversal.h"
#include "widgets/LabelDrawing.h"

// ---------------------------------------------------------------------------
// Resources

// The highlight thickness nobody asked for: initialize chooses it by shape.
static constexpr Dimension kThicknessByShape = 32767;

#define OFFSET(field) XtOffsetOf(CommandRec, field)

static XtResource resources[] = {
    KIV_RESOURCE(XtNcallback, XtCCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(command.callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNhighlightThickness, XtCThickness, XtRDimension, sizeof(Dimension),
                 OFFSET(command.highlight_thickness), XtRImmediate, kThicknessByShape),
    KIV_RESOURCE(XtNshapeStyle, XtCShapeStyle, XtRShapeStyle, sizeof(int),
                 OFFSET(command.shape_style), XtRImmediate, XmuShapeRectangle),
    KIV_RESOURCE(XtNcornerRoundPercent, XtCCornerRoundPercent, XtRDimension, sizeof(Dimension),
                 OFFSET(command.corner_round), XtRImmediate, 25),
    KIV_RESOURCE(XtNshadowWidth, XtCShadowWidth, XtRDimension, sizeof(Dimension),
                 OFFSET(threeD.shadow_width), XtRImmediate, 2),
    KIV_RESOURCE(XtNborderWidth, XtCBorderWidth, XtRDimension, sizeof(Dimension),
                 OFFSET(core.border_width), XtRImmediate, 0),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Actions and translations

static void Set(Widget, XEvent*, String*, Cardinal*);
static void Unset(Widget, XEvent*, String*, Cardinal*);
static void Reset(Widget, XEvent*, String*, Cardinal*);
static void Highlight(Widget, XEvent*, String*, Cardinal*);
static void Unhighlight(Widget, XEvent*, String*, Cardinal*);
static void Notify(Widget, XEvent*, String*, Cardinal*);

static XtActionsRec actions[] = {
    {const_cast<char*>("set"), Set},
    {const_cast<char*>("notify"), Notify},
    {const_cast<char*>("highlight"), Highlight},
    {const_cast<char*>("reset"), Reset},
    {const_cast<char*>("unset"), Unset},
    {const_cast<char*>("unhighlight"), Unhighlight},
};

static char defaultTranslations[] =
    "<EnterWindow>:\thighlight()\t\t\n"
    "     <LeaveWindow>:\treset()\t\t\t\n"
    "     <Btn1Down>:\tset()\t\t\t\n"
    "     <Btn1Up>:\t\tnotify() unset()\t";

// ---------------------------------------------------------------------------
// Class record

static void ClassInitialize();
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
static void Resize(Widget);
static void Redisplay(Widget, XEvent*, Region);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);
static void DrawNoFrame(Widget, XEvent*, Region);

extern "C" {

CommandClassRec commandClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&labelClassRec),
            .class_name = const_cast<char*>("Command"),
            .widget_size = sizeof(CommandRec),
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
            .compress_motion = False,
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
            .tm_table = defaultTranslations,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .label_class = {.draw_frame = DrawNoFrame, .extension = nullptr},
    .command_class = {.extension = nullptr},
};

WidgetClass commandWidgetClass = reinterpret_cast<WidgetClass>(&commandClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static CommandWidget AsCommand(Widget w) { return reinterpret_cast<CommandWidget>(w); }
static WidgetClass Superclass() { return commandClassRec.core_class.superclass; }

static void ClassInitialize() {
  KivInitializeWidgetSet();
  XtSetTypeConverter(XtRString, XtRShapeStyle, XmuCvtStringToShapeStyle, nullptr, 0, XtCacheNone,
                     nullptr);
}

// A button GC draws `foreground` on `background` in the label's font; its
// line width is the highlight thickness, so the ring is one rectangle outline.
static GC MakeButtonGC(CommandWidget cw, Pixel foreground, Pixel background) {
  XGCValues values;
  values.foreground = foreground;
  values.background = background;
  values.cap_style = CapProjecting;
  values.line_width = cw->command.highlight_thickness > 1 ? cw->command.highlight_thickness : 0;
  return kiv::GetTextGC(reinterpret_cast<Widget>(cw),
                        GCForeground | GCBackground | GCCapStyle | GCLineWidth, values,
                        cw->label.font, cw->simple.international);
}

static void MakeButtonGCs(CommandWidget cw) {
  cw->command.normal_gc = MakeButtonGC(cw, cw->label.foreground, cw->core.background_pixel);
  cw->command.inverse_gc = MakeButtonGC(cw, cw->core.background_pixel, cw->label.foreground);
}

// Command's GCs are its own: Label keeps and releases its text GCs, and
// Command draws the label through its own instead.
static void ReleaseButtonGCs(CommandWidget cw) {
  Widget w = reinterpret_cast<Widget>(cw);
  kiv::ReleaseGC(w, cw->command.normal_gc);
  kiv::ReleaseGC(w, cw->command.inverse_gc);
}

static void Initialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  CommandWidget cw = AsCommand(new_w);
  if (cw->command.shape_style != XmuShapeRectangle) {
    int event_base, error_base;
    if (!XShapeQueryExtension(XtDisplay(new_w), &event_base, &error_base))
      cw->command.shape_style = XmuShapeRectangle;
  }
  const bool shaped = cw->command.shape_style != XmuShapeRectangle;
  if (cw->command.highlight_thickness == kThicknessByShape)
    cw->command.highlight_thickness = shaped ? 0 : 2;
  if (shaped) {
    // A shaped window cannot show a bevel: its outline is the border.
    cw->threeD.shadow_width = 0;
    cw->core.border_width = 1;
  }

  MakeButtonGCs(cw);

  cw->command.set = False;
  cw->command.highlighted = KivHighlightNone;
}

static bool VeryThick(CommandWidget cw) {
  return cw->command.highlight_thickness > std::min(cw->core.width, cw->core.height) / 2;
}

// The ring between the inside of the frame and the same rectangle inset by
// the highlight thickness; null when there is no ring.  The regions are kept
// for the process and remade on every call: a result is valid until the next.
static Region HighlightRegion(CommandWidget cw) {
  const int t = cw->command.highlight_thickness;
  if (t == 0 || VeryThick(cw)) return nullptr;
  static Region outer = nullptr, inner = nullptr, empty = nullptr;
  if (outer == nullptr) {
    outer = XCreateRegion();
    inner = XCreateRegion();
    empty = XCreateRegion();
  }
  // Xlib leaves the destination alone for an empty rectangle, so an empty
  // one is set by copying the empty region: a region must never keep the
  // rectangle of an earlier call.
  auto set_rectangle = [](Region region, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
      XUnionRegion(empty, empty, region);
      return;
    }
    XRectangle r{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(width),
                 static_cast<unsigned short>(height)};
    XUnionRectWithRegion(&r, empty, region);
  };
  const int s = cw->threeD.shadow_width;
  const int w = cw->core.width, h = cw->core.height;
  set_rectangle(outer, s, s, w - 2 * s, h - 2 * s);
  set_rectangle(inner, s + t, s + t, w - 2 * s - 2 * t, h - 2 * s - 2 * t);
  XSubtractRegion(outer, inner, outer);
  return outer;
}

// Draws the button: the pressed fill, the highlight ring, the label and the
// frame.  `change` is set when the highlight mode has just changed, so that a
// ring that must disappear is painted over in the background colour.
static void Paint(CommandWidget cw, XEvent* event, Region region, bool change) {
  Widget w = reinterpret_cast<Widget>(cw);
  Display* dpy = XtDisplay(w);
  const int s = cw->threeD.shadow_width;
  const int t = cw->command.highlight_thickness;
  const int inside_width = cw->core.width - 2 * s, inside_height = cw->core.height - 2 * s;
  auto fill_inside = [&](GC gc) {
    if (inside_width > 0 && inside_height > 0)
      XFillRectangle(dpy, XtWindow(w), gc, s, s, inside_width, inside_height);
  };

  GC text_gc = cw->command.normal_gc;
  if (cw->command.set) {
    text_gc = cw->command.inverse_gc;
    fill_inside(cw->command.normal_gc);
    region = nullptr;  // everything changed colour
  }

  // A button with the keyboard focus shows its ring whatever the pointer
  // does; a button without a ring gets a line inside its frame.
  const bool focused = kiv::focus::IsFocused(w);
  if (t != 0) {
    const bool highlighted = cw->command.highlighted != KivHighlightNone || focused;
    const bool foreground_ring = cw->command.set != highlighted;
    GC ring = foreground_ring ? cw->command.normal_gc : cw->command.inverse_gc;
    GC opposite = foreground_ring ? cw->command.inverse_gc : cw->command.normal_gc;
    const bool skip =
        (!change && !highlighted) ||
        (!focused && cw->command.highlighted == KivHighlightWhenUnset && cw->command.set);
    if (!skip) {
      if (VeryThick(cw)) {
        text_gc = opposite;
        fill_inside(ring);
      } else {
        const int width = cw->core.width - t - 2 * s, height = cw->core.height - t - 2 * s;
        if (width >= 0 && height >= 0)
          XDrawRectangle(dpy, XtWindow(w), ring, s + t / 2, s + t / 2, width, height);
      }
    }
  }

  // An insensitive button draws its label stippled, through Label's gray GC.
  kiv::RedisplayLabel(w, event, region, XtIsSensitive(w) ? text_gc : cw->label.gray_gc);
  reinterpret_cast<CommandWidgetClass>(XtClass(w))
      ->threeD_class.draw_shadows(w, event, region, !cw->command.set);
  if (t == 0 && focused)
    XDrawRectangle(dpy, XtWindow(w),
                   cw->command.set ? cw->command.inverse_gc : cw->command.normal_gc, s + 1, s + 1,
                   std::max(inside_width - 3, 0), std::max(inside_height - 3, 0));
}

static void Redisplay(Widget w, XEvent* event, Region region) {
  Paint(AsCommand(w), event, region, false);
}

// Label's drawing leaves the frame alone: Paint draws it after the label.
static void DrawNoFrame(Widget, XEvent*, Region) {}

// The shape masks are pixmaps as large as the window with its border, and X
// makes no pixmap with a side beyond this.
constexpr long kLargestPixmapSide = 32767;

// Gives the window the button's shape.  With `check` off a rectangular
// button is left alone.  When the shape cannot be made the button becomes a
// rectangle and false is returned.
static bool Reshape(CommandWidget cw, bool check) {
  const int style = cw->command.shape_style;
  if (!check && style == XmuShapeRectangle) return true;
  const long border = 2L * cw->core.border_width;
  if (style != XmuShapeRectangle && (cw->core.width + border > kLargestPixmapSide ||
                                     cw->core.height + border > kLargestPixmapSide)) {
    // Too large to shape: drop any shape an earlier, smaller size had.
    Display* dpy = XtDisplay(reinterpret_cast<Widget>(cw));
    Window window = XtWindow(reinterpret_cast<Widget>(cw));
    XShapeCombineMask(dpy, window, ShapeBounding, 0, 0, None, ShapeSet);
    XShapeCombineMask(dpy, window, ShapeClip, 0, 0, None, ShapeSet);
    cw->command.shape_style = XmuShapeRectangle;
    return false;
  }
  int corner = 0;
  if (style == XmuShapeRoundedRectangle)
    corner = std::min(cw->core.width, cw->core.height) * cw->command.corner_round / 100;
  if (XmuReshapeWidget(reinterpret_cast<Widget>(cw), style, corner, corner)) return true;
  cw->command.shape_style = XmuShapeRectangle;
  return false;
}

static void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  Superclass()->core_class.realize(w, mask, attributes);
  Reshape(AsCommand(w), false);
}

static void Resize(Widget w) {
  if (XtIsRealized(w)) Reshape(AsCommand(w), false);
  Superclass()->core_class.resize(w);
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  CommandWidget old_cw = AsCommand(current), cw = AsCommand(new_w);
  bool redisplay = false;

  if (XtIsSensitive(current) && !XtIsSensitive(new_w)) {
    // An insensitive button cannot stay pressed: it pops back up.
    cw->command.set = False;
    cw->command.highlighted = KivHighlightNone;
    redisplay = true;
  }

  if (old_cw->label.foreground != cw->label.foreground ||
      old_cw->core.background_pixel != cw->core.background_pixel ||
      old_cw->command.highlight_thickness != cw->command.highlight_thickness ||
      old_cw->label.font != cw->label.font) {
    ReleaseButtonGCs(cw);
    MakeButtonGCs(cw);
    redisplay = true;
  }

  if (XtIsRealized(new_w) && old_cw->command.shape_style != cw->command.shape_style) {
    if (!Reshape(cw, true)) cw->command.shape_style = old_cw->command.shape_style;
  }
  return redisplay;
}

static void Destroy(Widget w) { ReleaseButtonGCs(AsCommand(w)); }

// ---------------------------------------------------------------------------
// Actions

static void Set(Widget w, XEvent* event, String*, Cardinal*) {
  CommandWidget cw = AsCommand(w);
  if (cw->command.set) return;
  cw->command.set = True;
  if (XtIsRealized(w)) Paint(cw, event, nullptr, true);
}

static void Unset(Widget w, XEvent* event, String*, Cardinal*) {
  CommandWidget cw = AsCommand(w);
  if (!cw->command.set) return;
  cw->command.set = False;
  if (XtIsRealized(w)) {
    XClearWindow(XtDisplay(w), XtWindow(w));
    Paint(cw, event, nullptr, true);
  }
}

static void Reset(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  CommandWidget cw = AsCommand(w);
  if (cw->command.set) {
    cw->command.highlighted = KivHighlightNone;
    Unset(w, event, params, num_params);
  } else {
    Unhighlight(w, event, params, num_params);
  }
}

static void Highlight(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  CommandWidget cw = AsCommand(w);
  const Cardinal count = num_params ? *num_params : 0;
  if (count == 0) {
    cw->command.highlighted = KivHighlightWhenUnset;
  } else {
    if (count > 1)
      kiv::Warning(w, {"tooManyParameters", "highlight", kiv::kWarningClass},
                   "Too many parameters passed to highlight action table.");
    const char first = params[0][0];
    cw->command.highlighted =
        first == 'A' || first == 'a' ? KivHighlightAlways : KivHighlightWhenUnset;
  }
  if (XtIsRealized(w)) Paint(cw, event, HighlightRegion(cw), true);
}

static void Unhighlight(Widget w, XEvent* event, String*, Cardinal*) {
  CommandWidget cw = AsCommand(w);
  cw->command.highlighted = KivHighlightNone;
  if (XtIsRealized(w)) Paint(cw, event, HighlightRegion(cw), true);
}

static void Notify(Widget w, XEvent*, String*, Cardinal*) {
  CommandWidget cw = AsCommand(w);
  if (cw->command.set) XtCallCallbackList(w, cw->command.callbacks, nullptr);
}
