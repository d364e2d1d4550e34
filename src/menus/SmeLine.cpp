// SPDX-License-Identifier: MIT
// SmeLine: the menu separator, a bar of "lineWidth" pixels across the menu
// at the entry's vertical centre, solid or stippled with a bitmap whose
// pattern starts at the bar's top edge wherever the menu places it.
#include <kiv/Init.h>
#include <kiv/SmeLineP.h>

#include "base/Graphics.h"
#include "init/Resources.h"
#include "menus/Entries.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(SmeLineRec, sme_line.field)

// An unspecified stipple is the mark of a solid bar; IsSolid tests for it to choose how the GC is
// made and freed.
static XtResource resources[] = {
    KIV_RESOURCE(XtNlineWidth, XtCLineWidth, XtRDimension, sizeof(Dimension), OFFSET(line_width),
                 XtRImmediate, 1),
    KIV_RESOURCE(XtNstipple, XtCStipple, XtRBitmap, sizeof(Pixmap), OFFSET(stipple), XtRImmediate,
                 XtUnspecifiedPixmap),
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFFSET(foreground),
                 XtRString, XtDefaultForeground),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Destroy(Widget);
static void Redisplay(Widget, XEvent*, Region);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);

extern "C" {

// Height and drawing are handled here, while highlighting and notification are inherited from Sme.
SmeLineClassRec smeLineClassRec = {
    .rect_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&smeClassRec),
            .class_name = const_cast<char*>("SmeLine"),
            .widget_size = sizeof(SmeLineRec),
            .class_initialize = KivInitializeWidgetSet,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .rect1 = nullptr,
            .rect2 = nullptr,
            .rect3 = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .rect4 = False,
            .rect5 = False,
            .rect6 = False,
            .rect7 = False,
            .destroy = Destroy,
            .resize = nullptr,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .rect9 = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .rect10 = nullptr,
            .query_geometry = kiv::menus::PreferWidthOne,
            .rect11 = nullptr,
            .extension = nullptr,
        },
    .sme_class =
        {
            .highlight = XtInheritHighlight,
            .unhighlight = XtInheritUnhighlight,
            .notify = XtInheritNotify,
            .extension = nullptr,
        },
    .sme_line_class = {.extension = nullptr},
};

WidgetClass smeLineObjectClass = reinterpret_cast<WidgetClass>(&smeLineClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Methods

static SmeLinePart& PartOf(Widget w) { return reinterpret_cast<SmeLineObject>(w)->sme_line; }
// Decides who owns the GC, so it must be asked of the same record the GC was made for.
static bool IsSolid(const SmeLinePart& part) { return part.stipple == XtUnspecifiedPixmap; }

// A solid bar shares a cached GC; a stippled one has its own, because its
// stipple origin changes at every drawing.
static void MakeGC(Widget w) {
  // Overwrites the GC field without freeing it; callers changing values run FreeGC on the old
  // record first.
  SmeLinePart& part = PartOf(w);
  XGCValues values;
  values.foreground = part.foreground;
  values.line_width = part.line_width;
  values.graphics_exposures = False;
  constexpr XtGCMask kMask = GCForeground | GCLineWidth | GCGraphicsExposures;
  if (IsSolid(part)) {
    part.gc = kiv::GetSharedGC(w, kMask, values);
    return;
  }
  // With FillStippled the pattern's set bits are painted in the foreground, and its clear bits
  // leave the menu's background showing.
  values.fill_style = FillStippled;
  values.stipple = part.stipple;
  // The root window serves as the drawable because the menu may have no window yet when its
  // entries are created.
  part.gc = XCreateGC(XtDisplayOfObject(w), RootWindowOfScreen(XtScreenOfObject(w)),
                      kMask | GCFillStyle | GCStipple, &values);
}

// The counterpart of MakeGC: a shared GC goes back to the cache, and a private one is freed on the
// server and its field cleared.
static void FreeGC(Widget w) {
  SmeLinePart& part = PartOf(w);
  if (IsSolid(part)) {
    kiv::ReleaseGC(w, part.gc);
  } else if (part.gc != nullptr) {
    XFreeGC(XtDisplayOfObject(w), part.gc);
    part.gc = nullptr;
  }
}

static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  // A height given by the application is kept and the bar is centred in it; without one the entry
  // is exactly as high as the bar.
  if (new_w->core.height == 0) new_w->core.height = PartOf(new_w).line_width;
  MakeGC(new_w);
}

static void Destroy(Widget w) { FreeGC(w); }

static void Redisplay(Widget w, XEvent*, Region) {
  SmeLinePart& part = PartOf(w);
  // Centres the bar in the entry: y 30, height 9 and line width 3 give 30 + 6 / 2 = 33, so rows 33
  // to 35 are filled. The subtraction is done in int, so a bar thicker than the entry gives a
  // negative offset instead of wrapping.
  const int y = w->core.y + (static_cast<int>(w->core.height) - part.line_width) / 2;
  Display* dpy = XtDisplayOfObject(w);
  // Only the private GC may be altered; the solid one is shared through the cache, and a change to
  // it would reach its other users.
  if (!IsSolid(part)) XSetTSOrigin(dpy, part.gc, 0, y);
  // The menu places its entries at x 0.
  XFillRectangle(dpy, XtWindowOfObject(w), part.gc, 0, y, w->core.width, part.line_width);
}

// A new line width or stipple needs a new GC, and True asks the Intrinsics to redraw the entry
// with it.
static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  SmeLinePart& old_part = PartOf(current);
  SmeLinePart& part = PartOf(new_w);
  if (part.line_width == old_part.line_width && part.stipple == old_part.stipple) return False;
  // The GC of `current` is the one in use; `new_w` gets one for its values.
  FreeGC(current);
  // The new record was still carrying the old GC's value, which has just been given up, so it must
  // be replaced before the next drawing.
  MakeGC(new_w);
  return True;
}
