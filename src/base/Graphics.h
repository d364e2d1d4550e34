// SPDX-License-Identifier: MIT
// Graphics contexts and stipples shared by the library's widgets.
//
// Every GC a widget keeps comes from the Intrinsics' GC cache, so widgets with
// equal settings share one server GC; every gray tile comes from Xmu's cache
// of stippled pixmaps.  The helpers below are the one place that makes and
// releases them:
//
//   GetSharedGC / ReleaseGC        a cached, read-only GC (XtGetGC)
//   GetTextGC                      a GC that draws text in one font, or with
//                                  the font left to the caller for font-set
//                                  drawing (XtAllocateGC, font dynamic)
//   GetTiledGC / GetForegroundGC   the two GC forms of a shadow band
//   GetGrayTile / ReleaseGrayTile  the 50% stipple of an insensitive widget,
//                                  in two colours of the widget's depth
//   TextGCs                        the normal and gray (insensitive) GC pair
//                                  of a text-drawing widget with its tile
//
// All Release functions accept a null GC or None tile and reset the field, so
// a widget can release unconditionally in destroy and before a replacement.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

namespace kiv {

GC GetSharedGC(Widget w, XtGCMask mask, XGCValues& values);
void ReleaseGC(Widget w, GC& gc);

// `values` holds everything but the font.  With a font set (font_set_drawing
// true) the font is a component the caller changes (Xmb drawing does), so the
// GC is allocated with GCFont dynamic and `font` is ignored; otherwise `font`
// (when not null) goes into the shared GC.
GC GetTextGC(Widget w, XtGCMask mask, XGCValues& values, const XFontStruct* font,
             bool font_set_drawing);

// FillTiled with `tile`; nothing else set.
GC GetTiledGC(Widget w, Pixmap tile);
// Only the foreground set.
GC GetForegroundGC(Widget w, Pixel foreground);

// XmuCreateStippledPixmap in the widget's screen and depth.
Pixmap GetGrayTile(Widget w, Pixel foreground, Pixel background);
void ReleaseGrayTile(Widget w, Pixmap& tile);

// The GCs of a widget that draws text: `normal` draws foreground on
// background in the font; `gray` is the same tiled with the gray tile, for
// drawing while insensitive.  Graphics exposures are off in both.
struct TextGCs {
  GC& normal;
  GC& gray;
  Pixmap& tile;

  void Make(Widget w, Pixel foreground, Pixel background, const XFontStruct* font,
            bool font_set_drawing);
  void Release(Widget w);
};

}  // namespace kiv
