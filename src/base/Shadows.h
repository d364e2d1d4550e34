// SPDX-License-Identifier: MIT
// The shading of bevelled frames, shared by the window-owning ThreeD widgets
// and the windowless menu entries: shadow colours derived from a background,
// the stippled shadow tiles that spare the colormap, and the two bands of a
// frame.
//
// Widgets that draw the same shadows share the server resources behind them,
// so that their shadow GCs are equal and the Intrinsics' GC cache keeps one
// GC for all of them: a tile is made once per screen, depth, pattern and
// colours and reference-counted (freed with the last widget that holds it),
// a background's colour is queried once per colormap (on visuals whose cells
// cannot change), and a shadow colour is allocated once per colormap and
// red, green and blue.  What a display's caches hold is dropped when the
// display closes.
#pragma once

#include <X11/IntrinsicP.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "base/Graphics.h"
#include "init/Messages.h"
#include "init/Resources.h"

// The resources both shading classes (ThreeD and SmeThreeD) read into their
// part, for a resource list in a file whose OFFSET(field) names a field of
// that part.  One default for both pixels: while they are equal initialize
// computes both shadow colours from the background the frame is drawn on.
#define KIV_SHADING_RESOURCES                                                                  \
  KIV_RESOURCE(XtNshadowWidth, XtCShadowWidth, XtRDimension, sizeof(Dimension),                \
               OFFSET(shadow_width), XtRImmediate, 2),                                         \
      KIV_RESOURCE(XtNtopShadowPixel, XtCTopShadowPixel, XtRPixel, sizeof(Pixel),              \
                   OFFSET(top_shadow_pixel), XtRString, XtDefaultForeground),                  \
      KIV_RESOURCE(XtNbottomShadowPixel, XtCBottomShadowPixel, XtRPixel, sizeof(Pixel),        \
                   OFFSET(bottom_shadow_pixel), XtRString, XtDefaultForeground),               \
      KIV_RESOURCE(XtNtopShadowPixmap, XtCTopShadowPixmap, XtRPixmap, sizeof(Pixmap),          \
                   OFFSET(top_shadow_pixmap), XtRImmediate, None),                             \
      KIV_RESOURCE(XtNbottomShadowPixmap, XtCBottomShadowPixmap, XtRPixmap, sizeof(Pixmap),    \
                   OFFSET(bottom_shadow_pixmap), XtRImmediate, None),                          \
      KIV_RESOURCE(XtNtopShadowContrast, XtCTopShadowContrast, XtRInt, sizeof(int),            \
                   OFFSET(top_shadow_contrast), XtRImmediate, 20),                             \
      KIV_RESOURCE(XtNbottomShadowContrast, XtCBottomShadowContrast, XtRInt, sizeof(int),      \
                   OFFSET(bottom_shadow_contrast), XtRImmediate, 40),                          \
      KIV_RESOURCE(XtNuserData, XtCUserData, XtRPointer, sizeof(XtPointer), OFFSET(user_data), \
                   XtRPointer, nullptr),                                                       \
      KIV_RESOURCE(XtNbeNiceToColormap, XtCBeNiceToColormap, XtRBoolean, sizeof(Boolean),      \
                   OFFSET(be_nice_to_colormap), XtRImmediate, True)

namespace kiv::shadows {

// The red, green and blue of the top shadow: `contrast` percent lighter than
// `background` (limited to 65535); the screen's white and black pixels give a
// gray of (100 - contrast) percent instead.  Pixel and flags are untouched.
void ComputeTopRGB(Screen* screen, Pixel background, int contrast, XColor& color);
// The bottom shadow: `contrast` percent darker; white and black give a gray
// of `contrast` percent.
void ComputeBottomRGB(Screen* screen, Pixel background, int contrast, XColor& color);

// Allocates `color` in the screen's default colormap.  When the server
// refuses, `previous` is returned so the shadow keeps a defined pixel.
// Colours are allocated once and never freed, so later requests for the
// same red, green and blue get the same pixel without asking the server.
Pixel Allocate(Screen* screen, XColor& color, Pixel previous);

// Whether shadows are drawn with tiles: when asked to spare the colormap, and
// always on a monochrome screen.
bool UseTiles(Screen* screen, bool be_nice_to_colormap);

// The 8x8 tiles of the root depth for a background: diagonal light (top) and
// dark (bottom) patterns in black and white for the white or black
// background and on monochrome screens, otherwise a checkerboard of the
// background over white (top) or black (bottom).  Each call holds one
// reference to a shared tile: give it back with ReleaseTile, never free it.
Pixmap AcquireTopTile(Screen* screen, Pixel background);
Pixmap AcquireBottomTile(Screen* screen, Pixel background);
// Drops one reference to a tile of AcquireTopTile or AcquireBottomTile,
// freeing it with the last one, and resets `tile` to None.  A pixmap that
// did not come from them (None, or one of the application's) is left alone.
void ReleaseTile(Display* dpy, Pixmap& tile);

// A shared GC for one band: tiled with `tile` in tile mode, else in `pixel`.
GC MakeGC(Widget w, bool tiles, Pixmap tile, Pixel pixel);

// Fills the two bands of a frame of thickness s around the w x h rectangle
// at (x, y) of `drawable`: the top and left band with `top_left`, the bottom
// and right band with `bottom_right`.  A band is skipped when `region` is not
// null and the band lies wholly outside it.
void FillBands(Display* dpy, Drawable drawable, GC top_left, GC bottom_right, int x, int y, int w,
               int h, int s, Region region);

// The two shadows of a frame, for a part record with the shading fields
// (ThreeDPart, SmeThreeDPart).  Each side is described once; the colour,
// tile and GC steps of Shading work on either.
template <class Part>
struct Side {
  Pixel Part::*pixel;
  Pixmap Part::*tile;
  GC Part::*gc;
  int Part::*contrast;
  void (*compute)(Screen*, Pixel background, int contrast, XColor&);
  Pixmap (*acquire_tile)(Screen*, Pixel background);
};

template <class Part>
struct Sides {
  static constexpr Side<Part> kTop{&Part::top_shadow_pixel, &Part::top_shadow_pixmap,
                                   &Part::top_shadow_gc,    &Part::top_shadow_contrast,
                                   ComputeTopRGB,           AcquireTopTile};
  static constexpr Side<Part> kBottom{&Part::bottom_shadow_pixel, &Part::bottom_shadow_pixmap,
                                      &Part::bottom_shadow_gc,    &Part::bottom_shadow_contrast,
                                      ComputeBottomRGB,           AcquireBottomTile};
  static constexpr const Side<Part>* kBoth[] = {&kTop, &kBottom};
};

// The shading steps of one widget or entry: `part` holds its shading fields,
// `background` is the pixel its frame is drawn on (a widget's own, an
// entry's menu's).
template <class Part>
class Shading {
 public:
  Shading(Widget w, Part& part, Pixel background) : w_(w), part_(part), background_(background) {}

  bool UseTiles() const {
    return shadows::UseTiles(XtScreenOfObject(w_), part_.be_nice_to_colormap);
  }
  void ComputeRGB(const Side<Part>& side, XColor* color) const {
    side.compute(XtScreenOfObject(w_), background_, part_.*side.contrast, *color);
  }
  void AllocatePixel(const Side<Part>& side) {
    XColor color;
    ComputeRGB(side, &color);
    part_.*side.pixel = Allocate(XtScreenOfObject(w_), color, part_.*side.pixel);
  }
  // The tiles are shared with every widget of the same screen, depth and
  // background; the widget holds one reference to each of its two.
  void AcquireTile(const Side<Part>& side) {
    part_.*side.tile = side.acquire_tile(XtScreenOfObject(w_), background_);
  }
  void ReleaseTile(const Side<Part>& side) {
    shadows::ReleaseTile(XtDisplayOfObject(w_), part_.*side.tile);
  }
  void MakeGC(const Side<Part>& side) {
    part_.*side.gc = shadows::MakeGC(w_, UseTiles(), part_.*side.tile, part_.*side.pixel);
  }

  // At creation: the tiles, or the pixels (those the application set apart
  // are kept as given), then the GCs.
  void Initialize() {
    if (UseTiles()) {
      for (const Side<Part>* side : Sides<Part>::kBoth) AcquireTile(*side);
    } else {
      if (part_.top_shadow_pixel == part_.bottom_shadow_pixel)
        for (const Side<Part>* side : Sides<Part>::kBoth) AllocatePixel(*side);
      part_.top_shadow_pixmap = part_.bottom_shadow_pixmap = None;
    }
    for (const Side<Part>* side : Sides<Part>::kBoth) MakeGC(*side);
  }
  // At destruction: the GCs and the tiles.
  void Release() {
    for (const Side<Part>* side : Sides<Part>::kBoth) {
      kiv::ReleaseGC(w_, part_.*side->gc);
      ReleaseTile(*side);
    }
  }

 private:
  Widget w_;
  Part& part_;
  Pixel background_;
};

// The body of the exported shadow-colour functions: the colour of w's side,
// or black, after the check's warning, for an object not of class
// `expected`.
template <class Part>
void ComputeCheckedRGB(Widget w, WidgetClass expected, Shading<Part> (*shading_of)(Widget),
                       const Side<Part>& side, XColor* color, const char* function) {
  if (IsWidgetOf(w, expected, function))
    shading_of(w).ComputeRGB(side, color);
  else
    color->red = color->green = color->blue = 0;
}

}  // namespace kiv::shadows
