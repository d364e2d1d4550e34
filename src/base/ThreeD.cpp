// SPDX-License-Identifier: MIT
// ThreeD: the bevelled frame drawn inside the window of every framed widget,
// with shadow colours computed from the background (or, sparing the colormap,
// stippled tiles), and the draw_shadows class method its subclasses call.
#include <kiv/ThreeDP.h>

#include <utility>

#include "base/Graphics.h"
#include "base/Shadows.h"
#include "init/Inherit.h"
#include "init/Messages.h"
#include "init/Resources.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(ThreeDRec, threeD.field)

// Draws a frame in two tones, each with its own GC, which paints either a shadow colour or a tile.
// Initialize sets up the shading, Redisplay paints with the two GCs, SetValues replaces those
// whose colour or tile changed, and Destroy releases the shading. All of them reach the state
// through ShadingOf or PartOf, which look into the widget record itself. The border width defaults
// to 0 here, in place of Core's 1, because the frame takes the border's part.
XtResource resources[] = {
    KIV_SHADING_RESOURCES,
    KIV_RESOURCE(XtNborderWidth, XtCBorderWidth, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(ThreeDRec, core.border_width), XtRImmediate, 0),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassPartInitialize(WidgetClass);
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Realize(Widget, XtValueMask*, XSetWindowAttributes*);
void Destroy(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
void DrawShadows(Widget, XEvent*, Region, Boolean);

}  // namespace

extern "C" {

// Xt does not chain expose or realize, so both are given here. The inherited resize is Simple's
// null one: a new size triggers no code in this class, and the frame is repainted by exposure.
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

namespace {

// ---------------------------------------------------------------------------
// The two shadows, drawn on the widget's own background.

using Side = kiv::shadows::Side<ThreeDPart>;
using Sides = kiv::shadows::Sides<ThreeDPart>;

// The reference points into the widget record, so assigning through it changes the widget.
ThreeDPart& PartOf(Widget w) { return reinterpret_cast<ThreeDWidget>(w)->threeD; }

// Built anew at each use, so that it starts from the background pixel the widget has at that time.
kiv::shadows::Shading<ThreeDPart> ShadingOf(Widget w) {
  return {w, PartOf(w), w->core.background_pixel};
}

}  // namespace

// ShadingOf is handed over as a function instead of being called here, because its cast holds only
// for a ThreeD widget; the class goes along for the check. The bottom shadow works alike.
extern "C" void KivelComputeTopShadowRGB(Widget w, XColor* color) {
  kiv::shadows::ComputeCheckedRGB(w, threeDWidgetClass, ShadingOf, Sides::kTop, color,
                                  "KivelComputeTopShadowRGB");
}

extern "C" void KivelComputeBottomShadowRGB(Widget w, XColor* color) {
  kiv::shadows::ComputeCheckedRGB(w, threeDWidgetClass, ShadingOf, Sides::kBottom, color,
                                  "KivelComputeBottomShadowRGB");
}

namespace {

// ---------------------------------------------------------------------------
// Methods

void ClassPartInitialize(WidgetClass wc) {
  if (wc == threeDWidgetClass) return;  // Simple's record ends before this part
  auto c = reinterpret_cast<ThreeDWidgetClass>(wc);
  auto super = reinterpret_cast<ThreeDWidgetClass>(wc->core_class.superclass);
  kiv::InheritSlot(c->threeD_class.draw_shadows, super->threeD_class.draw_shadows);
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) { ShadingOf(new_w).Initialize(); }

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  // Simple is named outright. Going by the superclass of the widget's class would, for a direct
  // subclass of ThreeD, lead back to this function without end.
  simpleClassRec.core_class.realize(w, mask, attributes);
}

void Destroy(Widget w) { ShadingOf(w).Release(); }

// Calls the function directly and not through the class slot, so a subclass with another
// draw_shadows needs its own expose method to have it used here.
void Redisplay(Widget w, XEvent* event, Region region) { DrawShadows(w, event, region, True); }

void DrawShadows(Widget w, XEvent*, Region region, Boolean raised) {
  ThreeDPart& part = PartOf(w);
  int s = part.shadow_width;
  // A zero width means no frame, and before realization there is no window to draw in.
  if (s == 0 || !XtIsRealized(w)) return;
  GC light = part.top_shadow_gc, dark = part.bottom_shadow_gc;
  // Exchanging the GCs makes the frame look sunken, with the dark tone where the light one was.
  // Only the local copies are swapped; the widget keeps its GCs in place.
  if (!raised) std::swap(light, dark);
  kiv::shadows::FillBands(XtDisplay(w), XtWindow(w), light, dark, 0, 0, w->core.width,
                          w->core.height, s, region);
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  ThreeDPart& old_part = PartOf(current);
  ThreeDPart& part = PartOf(new_w);
  // The tiles are the ones the widget holds: a pixmap the application passes
  // in is not taken over (it would be released at destroy while the widget's
  // reference leaked).
  part.top_shadow_pixmap = old_part.top_shadow_pixmap;
  part.bottom_shadow_pixmap = old_part.bottom_shadow_pixmap;
  // A monochrome screen draws tiles whatever "beNiceToColormap" says, so the
  // mode only changes on a screen that has colours.
  kiv::shadows::Shading<ThreeDPart> shading = ShadingOf(new_w);
  const bool tiles = shading.UseTiles();
  // A new width needs fresh drawing but no new GC, so it sets this flag and nothing else.
  bool redisplay = part.shadow_width != old_part.shadow_width;
  // Per side, top then bottom.
  bool new_pixel[2] = {false, false}, new_tile[2] = {false, false};

  // When the mode changes, both sides need the means of the new mode, whatever else was set. The
  // flags pointer picks the array to mark: tiles if they are now in use, pixels otherwise.
  if (tiles != ShadingOf(current).UseTiles()) {
    bool* flags = tiles ? new_tile : new_pixel;
    flags[0] = flags[1] = true;
    redisplay = true;
  }
  if (!tiles)
    for (int i = 0; i < 2; ++i)
      if (part.*Sides::kBoth[i]->contrast != old_part.*Sides::kBoth[i]->contrast)
        new_pixel[i] = true;

  // Pixels and tiles are obtained before the last loop, whose GCs draw with them. If just the top
  // contrast changed, new_pixel is {true, false} and only the top pixel is allocated.
  for (int i = 0; i < 2; ++i)
    if (new_pixel[i]) shading.AllocatePixel(*Sides::kBoth[i]);
  for (int i = 0; i < 2; ++i)
    if (new_tile[i]) shading.AcquireTile(*Sides::kBoth[i]);

  for (int i = 0; i < 2; ++i) {
    const Side& side = *Sides::kBoth[i];
    if (!tiles) {
      // A pixel the application set counts like a recomputed one.
      if (part.*side.pixel != old_part.*side.pixel) new_pixel[i] = true;
      // An unchanged side keeps its GC. With {true, false} and no pixel set by the application,
      // the top is rebuilt and the bottom skipped.
      if (!new_pixel[i]) continue;
      // This finds the tile to give back after a switch from tiles to colours, because the old
      // pixmap fields were restored at the start.
      shading.ReleaseTile(side);
    } else if (!new_tile[i]) {
      // In tile mode a side is rebuilt only for a new tile; changed pixels or contrasts do not
      // matter then.
      continue;
    }
    // The GC to release is taken from the old record, as the new one is about to get its
    // replacement.
    kiv::ReleaseGC(current, old_part.*side.gc);
    shading.MakeGC(side);
    redisplay = true;
  }
  // True makes Xt clear the window and send an exposure, which brings the new frame through
  // Redisplay.
  return redisplay;
}

}  // namespace
