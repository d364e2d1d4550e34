#include "base/Shadows.h"

#include <algorithm>

#include "base/Graphics.h"

namespace kiv::shadows {
namespace {

// 8x8 X bitmaps, one byte per row, least significant bit leftmost.
constexpr unsigned char kGrey[] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr unsigned char kLight[] = {0x92, 0x24, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
constexpr unsigned char kDark[] = {0x6D, 0xDB, 0xB6, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB};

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
  XColor bg;
  bg.pixel = background;
  XQueryColor(DisplayOfScreen(screen), DefaultColormapOfScreen(screen), &bg);
  color.red = Component(bg.red * factor);
  color.green = Component(bg.green * factor);
  color.blue = Component(bg.blue * factor);
}

Pixmap MakeTile(Screen* screen, const unsigned char* bits, Pixel foreground, Pixel background) {
  return XCreatePixmapFromBitmapData(
      DisplayOfScreen(screen), RootWindowOfScreen(screen),
      reinterpret_cast<char*>(const_cast<unsigned char*>(bits)), 8, 8, foreground, background,
      static_cast<unsigned>(DefaultDepthOfScreen(screen)));
}

// `light`: the top tile; otherwise the bottom one.
Pixmap MakeTileFor(Screen* screen, Pixel background, bool light) {
  Pixel white = WhitePixelOfScreen(screen), black = BlackPixelOfScreen(screen);
  const unsigned char* diagonal = light ? kLight : kDark;
  if (DefaultDepthOfScreen(screen) == 1) return MakeTile(screen, diagonal, black, white);
  if (background == white) return MakeTile(screen, diagonal, white, black);
  if (background == black) return MakeTile(screen, diagonal, black, white);
  return MakeTile(screen, kGrey, background, light ? white : black);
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
  if (!XAllocColor(DisplayOfScreen(screen), DefaultColormapOfScreen(screen), &color))
    return previous;
  return color.pixel;
}

bool UseTiles(Screen* screen, bool be_nice_to_colormap) {
  return be_nice_to_colormap || DefaultDepthOfScreen(screen) == 1;
}

Pixmap MakeTopTile(Screen* screen, Pixel background) {
  return MakeTileFor(screen, background, true);
}

Pixmap MakeBottomTile(Screen* screen, Pixel background) {
  return MakeTileFor(screen, background, false);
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
    XPoint band[] = {point(x, y + h),         point(x + w, y + h),
                     point(x + w, y),         point(x + w - s, y + s),
                     point(x + w - s, y + h - s), point(x + s, y + h - s)};
    XFillPolygon(dpy, drawable, bottom_right, band, 6, Complex, CoordModeOrigin);
  }
}

}  // namespace kiv::shadows
