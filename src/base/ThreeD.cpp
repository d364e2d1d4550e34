// ThreeD: the bevelled frame drawn inside the window of every framed widget,
// with shadow colours computed from the background (or, sparing the colormap,
// stippled tiles), and the draw_shadows class method its subclasses call.
#include <kiv/ThreeDP.h>

#include <utility>

#include "base/Graphics.h"
#include "base/Shadows.h"

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(ThreeDRec, threeD.field)
#define RES(name, klass, type, size, offset, default_type, default_value)                    \
  {const_cast<char*>(name), const_cast<char*>(klass), const_cast<char*>(type), size, offset, \
   const_cast<char*>(default_type), (XtPointer)(default_value)}

static XtResource resources[] = {
    RES(XtNshadowWidth, XtCShadowWidth, XtRDimension, sizeof(Dimension), OFFSET(shadow_width),
        XtRImmediate, 2),
    // One default for both pixels: while they are equal initialize computes
    // both shadow colours from the background.
    RES(XtNtopShadowPixel, XtCTopShadowPixel, XtRPixel, sizeof(Pixel), OFFSET(top_shadow_pixel),
        XtRString, XtDefaultForeground),
    RES(XtNbottomShadowPixel, XtCBottomShadowPixel, XtRPixel, sizeof(Pixel),
        OFFSET(bottom_shadow_pixel), XtRString, XtDefaultForeground),
    RES(XtNtopShadowPixmap, XtCTopShadowPixmap, XtRPixmap, sizeof(Pixmap),
        OFFSET(top_shadow_pixmap), XtRImmediate, None),
    RES(XtNbottomShadowPixmap, XtCBottomShadowPixmap, XtRPixmap, sizeof(Pixmap),
        OFFSET(bottom_shadow_pixmap), XtRImmediate, None),
    RES(XtNtopShadowContrast, XtCTopShadowContrast, XtRInt, sizeof(int),
        OFFSET(top_shadow_contrast), XtRImmediate, 20),
    RES(XtNbottomShadowContrast, XtCBottomShadowContrast, XtRInt, sizeof(int),
        OFFSET(bottom_shadow_contrast), XtRImmediate, 40),
    RES(XtNuserData, XtCUserData, XtRPointer, sizeof(XtPointer), OFFSET(user_data), XtRPointer,
        nullptr),
    RES(XtNbeNiceToColormap, XtCBeNiceToColormap, XtRBoolean, sizeof(Boolean),
        OFFSET(be_nice_to_colormap), XtRImmediate, True),
    RES(XtNborderWidth, XtCBorderWidth, XtRDimension, sizeof(Dimension),
        XtOffsetOf(ThreeDRec, core.border_width), XtRImmediate, 0),
};

#undef RES
#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

static void ClassPartInitialize(WidgetClass);
static void Initialize(Widget, Widget, ArgList, Cardinal*);
static void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
static void Destroy(Widget);
static void Redisplay(Widget, XEvent*, Region);
static Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
static void DrawShadows(Widget, XEvent*, Region, Boolean);

extern "C" {

ThreeDClassRec threeDClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&simpleClassRec),
            .class_name = const_cast<char*>("ThreeD"),
            .widget_size = sizeof(ThreeDRec),
            .class_initialize = nullptr,
            .class_part_initialize = ClassPartInitialize,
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
            .compress_exposure = XtExposeCompressSeries,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = Destroy,
            .resize = XtInheritResize,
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
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = DrawShadows},
};

WidgetClass threeDWidgetClass = reinterpret_cast<WidgetClass>(&threeDClassRec);

}  // extern "C"

// ---------------------------------------------------------------------------
// Shadow colours

static ThreeDWidget AsThreeD(Widget w) {
  return w && XtIsSubclass(w, threeDWidgetClass) ? reinterpret_cast<ThreeDWidget>(w) : nullptr;
}

extern "C" void KivelComputeTopShadowRGB(Widget w, XColor* color) {
  if (ThreeDWidget tdw = AsThreeD(w))
    kiv::shadows::ComputeTopRGB(XtScreen(w), w->core.background_pixel,
                                tdw->threeD.top_shadow_contrast, *color);
  else
    color->red = color->green = color->blue = 0;
}

extern "C" void KivelComputeBottomShadowRGB(Widget w, XColor* color) {
  if (ThreeDWidget tdw = AsThreeD(w))
    kiv::shadows::ComputeBottomRGB(XtScreen(w), w->core.background_pixel,
                                   tdw->threeD.bottom_shadow_contrast, *color);
  else
    color->red = color->green = color->blue = 0;
}

// ---------------------------------------------------------------------------
// Methods

static void ClassPartInitialize(WidgetClass wc) {
  auto c = reinterpret_cast<ThreeDWidgetClass>(wc);
  auto super = reinterpret_cast<ThreeDWidgetClass>(wc->core_class.superclass);
  if (c->threeD_class.draw_shadows == XtInheritDrawShadows)
    c->threeD_class.draw_shadows = super->threeD_class.draw_shadows;
}

static bool UseTiles(Widget w) {
  return kiv::shadows::UseTiles(XtScreen(w),
                                reinterpret_cast<ThreeDWidget>(w)->threeD.be_nice_to_colormap);
}

static void AllocateTopPixel(Widget w) {
  auto& part = reinterpret_cast<ThreeDWidget>(w)->threeD;
  XColor color;
  KivelComputeTopShadowRGB(w, &color);
  part.top_shadow_pixel = kiv::shadows::Allocate(XtScreen(w), color, part.top_shadow_pixel);
}

static void AllocateBottomPixel(Widget w) {
  auto& part = reinterpret_cast<ThreeDWidget>(w)->threeD;
  XColor color;
  KivelComputeBottomShadowRGB(w, &color);
  part.bottom_shadow_pixel =
      kiv::shadows::Allocate(XtScreen(w), color, part.bottom_shadow_pixel);
}

static void MakeTopTile(Widget w) {
  reinterpret_cast<ThreeDWidget>(w)->threeD.top_shadow_pixmap =
      kiv::shadows::MakeTopTile(XtScreen(w), w->core.background_pixel);
}

static void MakeBottomTile(Widget w) {
  reinterpret_cast<ThreeDWidget>(w)->threeD.bottom_shadow_pixmap =
      kiv::shadows::MakeBottomTile(XtScreen(w), w->core.background_pixel);
}

static void MakeTopGC(Widget w) {
  auto& part = reinterpret_cast<ThreeDWidget>(w)->threeD;
  part.top_shadow_gc =
      kiv::shadows::MakeGC(w, UseTiles(w), part.top_shadow_pixmap, part.top_shadow_pixel);
}

static void MakeBottomGC(Widget w) {
  auto& part = reinterpret_cast<ThreeDWidget>(w)->threeD;
  part.bottom_shadow_gc =
      kiv::shadows::MakeGC(w, UseTiles(w), part.bottom_shadow_pixmap, part.bottom_shadow_pixel);
}

static void FreeTile(Widget w, Pixmap& tile) {
  if (tile != None) XFreePixmap(XtDisplay(w), tile);
  tile = None;
}

static void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  auto& part = reinterpret_cast<ThreeDWidget>(new_w)->threeD;
  if (UseTiles(new_w)) {
    MakeTopTile(new_w);
    MakeBottomTile(new_w);
  } else {
    // Pixels the application set apart are kept as given.
    if (part.top_shadow_pixel == part.bottom_shadow_pixel) {
      AllocateTopPixel(new_w);
      AllocateBottomPixel(new_w);
    }
    part.top_shadow_pixmap = part.bottom_shadow_pixmap = None;
  }
  MakeTopGC(new_w);
  MakeBottomGC(new_w);
}

static void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  simpleClassRec.core_class.realize(w, mask, attributes);
}

static void Destroy(Widget w) {
  auto& part = reinterpret_cast<ThreeDWidget>(w)->threeD;
  kiv::ReleaseGC(w, part.top_shadow_gc);
  kiv::ReleaseGC(w, part.bottom_shadow_gc);
  FreeTile(w, part.top_shadow_pixmap);
  FreeTile(w, part.bottom_shadow_pixmap);
}

static void Redisplay(Widget w, XEvent* event, Region region) { DrawShadows(w, event, region, True); }

static void DrawShadows(Widget w, XEvent*, Region region, Boolean raised) {
  auto& part = reinterpret_cast<ThreeDWidget>(w)->threeD;
  int s = part.shadow_width;
  if (s == 0 || !XtIsRealized(w)) return;
  GC light = part.top_shadow_gc, dark = part.bottom_shadow_gc;
  if (!raised) std::swap(light, dark);
  kiv::shadows::FillBands(XtDisplay(w), XtWindow(w), light, dark, 0, 0, w->core.width,
                          w->core.height, s, region);
}

static Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  auto& old_part = reinterpret_cast<ThreeDWidget>(current)->threeD;
  auto& part = reinterpret_cast<ThreeDWidget>(new_w)->threeD;
  bool redisplay = false, new_top_pixel = false, new_bottom_pixel = false,
       new_top_tile = false, new_bottom_tile = false;

  if (part.shadow_width != old_part.shadow_width) redisplay = true;
  if (part.be_nice_to_colormap != old_part.be_nice_to_colormap) {
    if (part.be_nice_to_colormap)
      new_top_tile = new_bottom_tile = true;
    else
      new_top_pixel = new_bottom_pixel = true;
    redisplay = true;
  }
  if (!part.be_nice_to_colormap) {
    if (part.top_shadow_contrast != old_part.top_shadow_contrast) new_top_pixel = true;
    if (part.bottom_shadow_contrast != old_part.bottom_shadow_contrast) new_bottom_pixel = true;
  }

  if (new_top_pixel) AllocateTopPixel(new_w);
  if (new_bottom_pixel) AllocateBottomPixel(new_w);
  if (new_top_tile) MakeTopTile(new_w);
  if (new_bottom_tile) MakeBottomTile(new_w);

  if (!part.be_nice_to_colormap) {
    // A pixel the application set counts like a recomputed one.
    if (part.top_shadow_pixel != old_part.top_shadow_pixel) new_top_pixel = true;
    if (part.bottom_shadow_pixel != old_part.bottom_shadow_pixel) new_bottom_pixel = true;
    if (new_top_pixel) {
      FreeTile(new_w, part.top_shadow_pixmap);
      kiv::ReleaseGC(current, old_part.top_shadow_gc);
      MakeTopGC(new_w);
      redisplay = true;
    }
    if (new_bottom_pixel) {
      FreeTile(new_w, part.bottom_shadow_pixmap);
      kiv::ReleaseGC(current, old_part.bottom_shadow_gc);
      MakeBottomGC(new_w);
      redisplay = true;
    }
  } else {
    if (new_top_tile) {
      kiv::ReleaseGC(current, old_part.top_shadow_gc);
      MakeTopGC(new_w);
      redisplay = true;
    }
    if (new_bottom_tile) {
      kiv::ReleaseGC(current, old_part.bottom_shadow_gc);
      MakeBottomGC(new_w);
      redisplay = true;
    }
  }
  return redisplay;
}
