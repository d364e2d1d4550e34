// SPDX-License-Identifier: MIT
// The floor of the face tests: the same strings drawn with Xft's own calls
// (XftDrawStringUtf8 in a font opened by name) into a pixmap as large as the
// widget's window, compared pixel by pixel with what the widget drew.
#pragma once

#include "KivTest.h"

#include <X11/Xft/Xft.h>

#include <algorithm>
#include <string>

namespace facetest {

// A face of the test font, in a size with plenty of grays at the glyph edges.
inline constexpr const char* kFace = "DejaVu Sans-14";

inline XRenderColor RgbOf(Display* dpy, unsigned long pixel) {
  XColor color;
  color.pixel = pixel;
  XQueryColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &color);
  return {color.red, color.green, color.blue, 0xFFFF};
}

class Floor {
 public:
  Floor(Display* dpy, int width, int height, unsigned long background, const char* face = kFace)
      : dpy_(dpy), width_(width), height_(height) {
    const int screen = DefaultScreen(dpy);
    font_ = XftFontOpenName(dpy, screen, face);
    pixmap_ = XCreatePixmap(dpy, DefaultRootWindow(dpy), width, height, DefaultDepth(dpy, screen));
    draw_ = XftDrawCreate(dpy, pixmap_, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen));
    Fill(0, 0, width, height, background);
  }
  ~Floor() {
    XftDrawDestroy(draw_);
    XFreePixmap(dpy_, pixmap_);
    XftFontClose(dpy_, font_);
  }

  XftFont* Font() const { return font_; }
  int Ascent() const { return font_->ascent; }
  int LineHeight() const { return font_->ascent + font_->descent; }
  int Width(const std::string& utf8) const {
    XGlyphInfo extents;
    XftTextExtentsUtf8(dpy_, font_, reinterpret_cast<const FcChar8*>(utf8.data()),
                       static_cast<int>(utf8.size()), &extents);
    return extents.xOff;
  }

  void Fill(int x, int y, int width, int height, unsigned long pixel) {
    XftColor color{pixel, RgbOf(dpy_, pixel)};
    XftDrawRect(draw_, &color, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  // Draws `utf8` with its left edge at x on the baseline y.
  void Text(const std::string& utf8, int x, int y, const XRenderColor& rgb, unsigned long pixel,
            XftFont* font = nullptr) {
    XftColor color{pixel, rgb};
    XftDrawStringUtf8(draw_, &color, font ? font : font_, x, y,
                      reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()));
  }
  void Text(const std::string& utf8, int x, int y, unsigned long pixel, XftFont* font = nullptr) {
    Text(utf8, x, y, RgbOf(dpy_, pixel), pixel, font);
  }
  // Limits the later drawing to a rectangle, and lifts the limit.
  void Clip(int x, int y, int width, int height) {
    XRectangle rectangle{static_cast<short>(x), static_cast<short>(y),
                         static_cast<unsigned short>(width), static_cast<unsigned short>(height)};
    XftDrawSetClipRectangles(draw_, 0, 0, &rectangle, 1);
  }
  void Unclip() { XftDrawSetClip(draw_, nullptr); }
  // The same exclusive-or copy of a bitmap the widget made (the text caret).
  void Xor(Pixmap bitmap, unsigned long mask, int x, int y, int width, int height) {
    XGCValues values;
    values.function = GXxor;
    values.foreground = mask;
    values.background = 0;
    GC gc = XCreateGC(dpy_, pixmap_, GCFunction | GCForeground | GCBackground, &values);
    XCopyPlane(dpy_, bitmap, pixmap_, gc, 0, 0, width, height, x, y, 1);
    XFreeGC(dpy_, gc);
  }

  std::unique_ptr<XImage, int (*)(XImage*)> Image() const {
    XImage* image = XGetImage(dpy_, pixmap_, 0, 0, width_, height_, AllPlanes, ZPixmap);
    return {image, [](XImage* i) { return i ? XDestroyImage(i) : 0; }};
  }

 private:
  Display* dpy_;
  int width_, height_;
  XftFont* font_;
  Pixmap pixmap_;
  XftDraw* draw_;
};

struct Box {
  int x, y, width, height;
};

// The pixels of `box` that differ between the two images, and how many of
// the floor's pixels there are neither background nor `background` (so that
// a test sees that the floor drew antialiased text at all).
struct Comparison {
  int differing = 0;
  int gray = 0;
};

inline Comparison Compare(XImage* widget, XImage* floor, Box box, unsigned long background,
                          unsigned long foreground) {
  Comparison result;
  const int x1 = std::min({box.x + box.width, widget->width, floor->width});
  const int y1 = std::min({box.y + box.height, widget->height, floor->height});
  for (int y = std::max(box.y, 0); y < y1; ++y)
    for (int x = std::max(box.x, 0); x < x1; ++x) {
      const unsigned long expected = XGetPixel(floor, x, y);
      if (XGetPixel(widget, x, y) != expected) ++result.differing;
      if (expected != background && expected != foreground) ++result.gray;
    }
  return result;
}

}  // namespace facetest
