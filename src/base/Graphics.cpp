// SPDX-License-Identifier: MIT
#include "base/Graphics.h"

#include <X11/IntrinsicP.h>
#include <X11/Xmu/Drawing.h>

namespace kiv {

// Hands out GCs from the Intrinsics' cache and gray stipples from Xmu's, and gives them back.
// TextGCs ties these together: its members are references, so Make fills and Release clears the
// widget's own fields. Make overwrites them without releasing, so an old pair has to be released
// first.
GC GetSharedGC(Widget w, XtGCMask mask, XGCValues& values) { return XtGetGC(w, mask, &values); }

void ReleaseGC(Widget w, GC& gc) {
  if (gc) XtReleaseGC(w, gc);
  gc = nullptr;
}

GC GetTextGC(Widget w, XtGCMask mask, XGCValues& values, const XFontStruct* font,
             bool font_set_drawing) {
  // Depth 0 means the widget's own depth; GCFont leaves the value mask because it is passed as
  // dynamic instead.
  if (font_set_drawing) return XtAllocateGC(w, 0, mask & ~GCFont, &values, GCFont, 0);
  if (font) {
    values.font = font->fid;
    mask |= GCFont;
  }
  return XtGetGC(w, mask, &values);
}

GC GetTiledGC(Widget w, Pixmap tile) {
  // Only the fields named in the mask are read, so the others can stay unset.
  XGCValues values;
  values.fill_style = FillTiled;
  values.tile = tile;
  return XtGetGC(w, GCFillStyle | GCTile, &values);
}

GC GetForegroundGC(Widget w, Pixel foreground) {
  XGCValues values;
  values.foreground = foreground;
  return XtGetGC(w, GCForeground, &values);
}

Pixmap GetGrayTile(Widget w, Pixel foreground, Pixel background) {
  return XmuCreateStippledPixmap(XtScreen(w), foreground, background, w->core.depth);
}

void ReleaseGrayTile(Widget w, Pixmap& tile) {
  if (tile != None) XmuReleaseStippledPixmap(XtScreen(w), tile);
  tile = None;
}

void TextGCs::Make(Widget w, Pixel foreground, Pixel background, const XFontStruct* font,
                   bool font_set_drawing) {
  XGCValues values;
  values.foreground = foreground;
  values.background = background;
  values.graphics_exposures = False;
  XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
  normal = GetTextGC(w, mask, values, font, font_set_drawing);

  tile = GetGrayTile(w, foreground, background);
  // The tile has to exist before this GC is requested.
  values.fill_style = FillTiled;
  values.tile = tile;
  gray = GetTextGC(w, mask | GCFillStyle | GCTile, values, font, font_set_drawing);
}

void TextGCs::Release(Widget w) {
  ReleaseGC(w, normal);
  ReleaseGC(w, gray);
  ReleaseGrayTile(w, tile);
}

}  // namespace kiv
