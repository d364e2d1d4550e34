// SPDX-License-Identifier: MIT
// SmeThreeD: the bevelled frame of a windowless menu entry.  Its colours and
// tiles come from the menu's background through the shading helpers that
// the ThreeD widgets use, so entries and widgets of one screen share them;
// the frame is drawn raised into the menu's window while the entry is
// "shadowed" and painted over in the menu's background otherwise.
#include <kiv/SmeThreeDP.h>

#include "base/Graphics.h"
#include "base/Shadows.h"
#include "init/Inherit.h"
#include "init/Messages.h"
#include "init/Resources.h"
#include "menus/Entries.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(SmeThreeDRec, sme_threeD.field)

XtResource resources[] = {
    KIV_SHADING_RESOURCES,
    KIV_RESOURCE(XtNshadowed, XtCShadowed, XtRBoolean, sizeof(Boolean), OFFSET(shadowed),
                 XtRImmediate, False),
    KIV_RESOURCE(XtNborderWidth, XtCBorderWidth, XtRDimension, sizeof(Dimension),
                 XtOffsetOf(SmeThreeDRec, rectangle.border_width), XtRImmediate, 0),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void ClassPartInitialize(WidgetClass);
void Initialize(Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);
void DrawShadows(Widget);

}  // namespace

extern "C" {

SmeThreeDClassRec smeThreeDClassRec = {
    .rect_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&smeClassRec),
            .class_name = const_cast<char*>("SmeThreeD"),
            .widget_size = sizeof(SmeThreeDRec),
            .class_initialize = nullptr,
            .class_part_initialize = ClassPartInitialize,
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
            .resize = XtInheritResize,
            .expose = nullptr,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = XtInheritSetValuesAlmost,
            .get_values_hook = nullptr,
            .rect9 = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .rect10 = nullptr,
            .query_geometry = XtInheritQueryGeometry,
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
    .sme_threeD_class = {.draw_shadows = DrawShadows},
};

WidgetClass smeThreeDObjectClass = reinterpret_cast<WidgetClass>(&smeThreeDClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// The two shadows, drawn on the menu's background.

using Side = kiv::shadows::Side<SmeThreeDPart>;
using Sides = kiv::shadows::Sides<SmeThreeDPart>;

SmeThreeDPart& PartOf(Widget w) { return reinterpret_cast<SmeThreeDObject>(w)->sme_threeD; }

// The entry is drawn on the menu's background.
Pixel BackgroundOf(Widget w) { return kiv::menus::MenuOf(w)->core.background_pixel; }

// The GCs are got through the entry: the Intrinsics take the screen and
// depth of its windowed ancestor, the menu.
kiv::shadows::Shading<SmeThreeDPart> ShadingOf(Widget w) { return {w, PartOf(w), BackgroundOf(w)}; }

}  // namespace

extern "C" void KivSme3dComputeTopShadowRGB(Widget w, XColor* color) {
  kiv::shadows::ComputeCheckedRGB(w, smeThreeDObjectClass, ShadingOf, Sides::kTop, color,
                                  "KivSme3dComputeTopShadowRGB");
}

extern "C" void KivSme3dComputeBottomShadowRGB(Widget w, XColor* color) {
  kiv::shadows::ComputeCheckedRGB(w, smeThreeDObjectClass, ShadingOf, Sides::kBottom, color,
                                  "KivSme3dComputeBottomShadowRGB");
}

namespace {

// ---------------------------------------------------------------------------
// Methods

void ClassPartInitialize(WidgetClass wc) {
  if (wc == smeThreeDObjectClass) return;  // Sme's record ends before this part
  auto c = reinterpret_cast<SmeThreeDObjectClass>(wc);
  auto super = reinterpret_cast<SmeThreeDObjectClass>(wc->core_class.superclass);
  kiv::InheritSlot(c->sme_threeD_class.draw_shadows, super->sme_threeD_class.draw_shadows);
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  ShadingOf(new_w).Initialize();
  PartOf(new_w).erase_gc = kiv::GetForegroundGC(new_w, BackgroundOf(new_w));
}

void Destroy(Widget w) {
  ShadingOf(w).Release();
  kiv::ReleaseGC(w, PartOf(w).erase_gc);
}

void DrawShadows(Widget w) {
  SmeThreeDPart& part = PartOf(w);
  const int s = part.shadow_width;
  Widget menu = kiv::menus::MenuOf(w);
  if (s == 0 || !XtIsRealized(menu)) return;
  GC top_left = part.shadowed ? part.top_shadow_gc : part.erase_gc;
  GC bottom_right = part.shadowed ? part.bottom_shadow_gc : part.erase_gc;
  // The menu places its entries at x 0.
  kiv::shadows::FillBands(XtDisplay(menu), XtWindow(menu), top_left, bottom_right, 0, w->core.y,
                          w->core.width, w->core.height, s, nullptr);
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  SmeThreeDPart& old_part = PartOf(current);
  SmeThreeDPart& part = PartOf(new_w);
  // The tiles are the ones the entry holds, never a pixmap passed in.
  part.top_shadow_pixmap = old_part.top_shadow_pixmap;
  part.bottom_shadow_pixmap = old_part.bottom_shadow_pixmap;
  kiv::shadows::Shading<SmeThreeDPart> shading = ShadingOf(new_w);
  const bool tiles = shading.UseTiles();
  const bool mode_changed = tiles != ShadingOf(current).UseTiles();
  bool redisplay = mode_changed || part.shadow_width != old_part.shadow_width;

  for (const Side* side : Sides::kBoth) {
    bool remake = false;
    if (tiles) {
      if (mode_changed) {
        shading.AcquireTile(*side);
        remake = true;
      }
    } else {
      if (mode_changed || part.*side->contrast != old_part.*side->contrast)
        shading.AllocatePixel(*side);
      // A pixel the application set counts like a recomputed one.
      if (mode_changed || part.*side->pixel != old_part.*side->pixel) {
        shading.ReleaseTile(*side);
        remake = true;
      }
    }
    if (!remake) continue;
    kiv::ReleaseGC(current, old_part.*side->gc);
    shading.MakeGC(*side);
    redisplay = true;
  }
  return redisplay;
}

}  // namespace
