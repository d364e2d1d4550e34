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

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

}  // namespace kiv::shadows
