// SPDX-License-Identifier: MIT
#include "base/Shadows.h"

// For XESetCloseDisplay; its min and max macros would hide std::min and std::max.
#include <X11/Xlibint.h>
#undef min
#undef max

#include <algorithm>
#include <compare>
#include <map>
#include <utility>

#include "base/Graphics.h"

namespace kiv::shadows {
namespace {

// 8x8 X bitmaps, one byte per row, least significant bit leftmost.
constexpr unsigned char kGrey[] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr unsigned char kLight[] = {0x92, 0x24, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
constexpr unsigned char kDark[] = {0x6D, 0xDB, 0xB6, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB};

// ---------------------------------------------------------------------------
// What the widgets of one display share.

struct TileKey {
  Screen* screen;
  int depth;
  const unsigned char* bits;
  Pixel foreground, background;
  auto operator<=>(const TileKey&) const = default;
};

struct SharedTile {
  Pixmap pixmap;
  long references;
};

struct RGB {
  unsigned short red, green, blue;
  auto operator<=>(const RGB&) const = default;
};

struct DisplayCache {
  std::map<TileKey, SharedTile> tiles;
  std::map<Pixmap, TileKey> tile_keys;  // the key of every shared tile
  std::map<std::pair<Colormap, Pixel>, RGB> backgrounds;
  std::map<std::pair<Colormap, RGB>, Pixel> allocated;
};

std::map<Display*, DisplayCache>& Caches() {
  static std::map<Display*, DisplayCache> caches;
  return caches;
}

// The server frees a closed connection's pixmaps itself; a new display may
// get the same address, so nothing of the old one may stay.
int DropCache(Display* dpy, XExtCodes*) {
  Caches().erase(dpy);
  return 0;
}

DisplayCache& CacheOf(Display* dpy) {
  auto [it, inserted] = Caches().try_emplace(dpy);
  if (inserted)
    if (XExtCodes* codes = XAddExtension(dpy)) XESetCloseDisplay(dpy, codes->extension, DropCache);
  return it->second;
}

// Whether the cells of the screen's default colormap are fixed, so that a
// background's colour, once queried, stays what it is.
bool ColoursAreFixed(Screen* screen) {
  int visual_class = DefaultVisualOfScreen(screen)->c_class;
  return visual_class == TrueColor || visual_class == StaticColor || visual_class == StaticGray;
}

RGB QueryBackground(Screen* screen, Pixel background) {
  Display* dpy = DisplayOfScreen(screen);
  Colormap colormap = DefaultColormapOfScreen(screen);
  const bool fixed = ColoursAreFixed(screen);
  auto& known = CacheOf(dpy).backgrounds;
  if (fixed)
    if (auto it = known.find({colormap, background}); it != known.end()) return it->second;
  XColor bg{};  // black should the server not know the pixel
  bg.pixel = background;
  XQueryColor(dpy, colormap, &bg);
  RGB rgb{bg.red, bg.green, bg.blue};
  if (fixed) known.emplace(std::pair{colormap, background}, rgb);
  return rgb;
}

// Truncates toward zero into a colour component.  Contrasts outside 0 to 100
// can push the product out of range; it is held at the nearest bound.
unsigned short Component(double value) {
  return static_cast<unsigned short>(std::clamp(value, 0.0, 65535.0));
}

bool IsBlackOrWhite(Screen* screen, Pixel pixel) {
  return pixel == WhitePixelOfScreen(screen) || pixel == BlackPixelOfScreen(screen);
}

void SetGray(XColor& color, unsigned short value) { color.red = color.green = color.blue = value; }

// Each component of the background scaled by `factor`.
void Scale(Screen* screen, Pixel background, double factor, XColor& color) {
  RGB bg = QueryBackground(screen, background);
  color.red = Component(bg.red * factor);
  color.green = Component(bg.green * factor);
  color.blue = Component(bg.blue * factor);
}

// One more reference to the tile of `bits` in these colours, made on first
// use.
Pixmap AcquireTile(Screen* screen, const unsigned char* bits, Pixel foreground, Pixel background) {
  DisplayCache& cache = CacheOf(DisplayOfScreen(screen));
  TileKey key{screen, DefaultDepthOfScreen(screen), bits, foreground, background};
  auto [it, inserted] = cache.tiles.try_emplace(key, SharedTile{None, 0});
  SharedTile& tile = it->second;
  if (inserted) {
    tile.pixmap =
        XCreatePixmapFromBitmapData(DisplayOfScreen(screen), RootWindowOfScreen(screen),
                                    reinterpret_cast<char*>(const_cast<unsigned char*>(bits)), 8, 8,
                                    foreground, background, static_cast<unsigned>(key.depth));
    cache.tile_keys.emplace(tile.pixmap, key);
  }
  ++tile.references;
  return tile.pixmap;
}

// `light`: the top tile; otherwise the bottom one.
Pixmap AcquireTileFor(Screen* screen, Pixel background, bool light) {
  Pixel white = WhitePixelOfScreen(screen), black = BlackPixelOfScreen(screen);
  const unsigned char* diagonal = light ? kLight : kDark;
  if (DefaultDepthOfScreen(screen) == 1) return AcquireTile(screen, diagonal, black, white);
  if (background == white) return AcquireTile(screen, diagonal, white, black);
  if (background == black) return AcquireTile(screen, diagonal, black, white);
  return AcquireTile(screen, kGrey, background, light ? white : black);
}

}  // namespace

void ComputeTopRGB(Screen* screen, Pixel background, int contrast, XColor& color) {
  if (IsBlackOrWhite(screen, background))
    SetGray(color, Component((100 - contrast) / 100.0 * 65535));
  else
    Scale(screen, background, 1 + contrast / 100.0, color);
}

void ComputeBottomRGB(Screen* screen, Pixel background, int contrast, XColor& color) {
  if (IsBlackOrWhite(screen, background))
    SetGray(color, Component(contrast / 100.0 * 65535));
  else
    Scale(screen, background, (100 - contrast) / 100.0, color);
}

Pixel Allocate(Screen* screen, XColor& color, Pixel previous) {
  Colormap colormap = DefaultColormapOfScreen(screen);
  auto& allocated = CacheOf(DisplayOfScreen(screen)).allocated;
  std::pair key{colormap, RGB{color.red, color.green, color.blue}};
  if (auto it = allocated.find(key); it != allocated.end()) return color.pixel = it->second;
  if (!XAllocColor(DisplayOfScreen(screen), colormap, &color)) return previous;
  allocated.emplace(key, color.pixel);
  return color.pixel;
}

bool UseTiles(Screen* screen, bool be_nice_to_colormap) {
  return be_nice_to_colormap || DefaultDepthOfScreen(screen) == 1;
}

Pixmap AcquireTopTile(Screen* screen, Pixel background) {
  return AcquireTileFor(screen, background, true);
}

Pixmap AcquireBottomTile(Screen* screen, Pixel background) {
  return AcquireTileFor(screen, background, false);
}

void ReleaseTile(Display* dpy, Pixmap& tile) {
  Pixmap pixmap = std::exchange(tile, None);
  if (pixmap == None) return;
  auto caches = Caches().find(dpy);
  if (caches == Caches().end()) return;
  DisplayCache& cache = caches->second;
  auto key = cache.tile_keys.find(pixmap);
  if (key == cache.tile_keys.end()) return;
  auto shared = cache.tiles.find(key->second);
  if (--shared->second.references > 0) return;
  XFreePixmap(dpy, pixmap);
  cache.tiles.erase(shared);
  cache.tile_keys.erase(key);
}

GC MakeGC(Widget w, bool tiles, Pixmap tile, Pixel pixel) {
  return tiles ? GetTiledGC(w, tile) : GetForegroundGC(w, pixel);
}

void FillBands(Display* dpy, Drawable drawable, GC top_left, GC bottom_right, int x, int y, int w,
               int h, int s, Region region) {
  auto inside = [&](int rx, int ry, int rw, int rh) {
    return XRectInRegion(region, rx, ry, static_cast<unsigned>(std::max(rw, 0)),
                         static_cast<unsigned>(std::max(rh, 0))) != RectangleOut;
  };
  auto point = [](int px, int py) {
    return XPoint{static_cast<short>(px), static_cast<short>(py)};
  };
  if (!region || inside(x, y, w, s) || inside(x, y, s, h)) {
    XPoint band[] = {point(x, y + h),         point(x, y),         point(x + w, y),
                     point(x + w - s, y + s), point(x + s, y + s), point(x + s, y + h - s)};
    XFillPolygon(dpy, drawable, top_left, band, 6, Complex, CoordModeOrigin);
  }
  if (!region || inside(x, y + h - s, w, s) || inside(x + w - s, y, s, h)) {
    XPoint band[] = {point(x, y + h),         point(x + w, y + h),         point(x + w, y),
                     point(x + w - s, y + s), point(x + w - s, y + h - s), point(x + s, y + h - s)};
    XFillPolygon(dpy, drawable, bottom_right, band, 6, Complex, CoordModeOrigin);
  }
}

}  // namespace kiv::shadows
