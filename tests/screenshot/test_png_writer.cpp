// SPDX-License-Identifier: MIT
// The gallery's screenshot writer: a window read from the server comes back
// from the PNG file pixel for pixel, channels of a 16-bit visual are scaled
// to the full 8-bit range, and a file that cannot be written is an error.
#include "KivTest.h"

#include <X11/Xutil.h>
#include <kiv/Simple.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "PngWriter.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A private directory for the files a test writes, removed with them.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/kiv-png-XXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~ScratchDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads a PNG back as 8-bit RGB, with its size; empty when it cannot.
std::vector<Rgb> ReadPng(const std::string& path, png_uint_32* width, png_uint_32* height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGB;
  std::vector<Rgb> pixels(size_t(png.width) * png.height);
  bool ok = png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) != 0;
  *width = png.width;
  *height = png.height;
  png_image_free(&png);
  return ok ? pixels : std::vector<Rgb>{};
}

// A TrueColor XImage of the test's display, made in memory.
class PngWriterTest : public kivtest::XTest {
 protected:
  XImage* MakeImage(unsigned long red, unsigned long green, unsigned long blue, int depth,
                    int width, int height) {
    visual_.c_class = TrueColor;
    visual_.red_mask = red;
    visual_.green_mask = green;
    visual_.blue_mask = blue;
    const int pad = depth > 16 ? 32 : 16;
    auto* data = static_cast<char*>(calloc(size_t(width) * height, pad / 8));
    return XCreateImage(dpy_, &visual_, depth, ZPixmap, 0, data, width, height, pad, 0);
  }
  Visual visual_{};
};

TEST_F(PngWriterTest, WindowComesBackPixelForPixel) {
  // Two colours side by side: a yellow band drawn over a blue window.
  Widget simple =
      XtVaCreateManagedWidget("simple", simpleWidgetClass, top_, XtNwidth, 30, XtNheight, 20,
                              XtNbackground, NamedPixel("#204080"), nullptr);
  RealizeAndWait();
  GC gc = XCreateGC(dpy_, XtWindow(simple), 0, nullptr);
  XSetForeground(dpy_, gc, NamedPixel("#ffff00"));
  XFillRectangle(dpy_, XtWindow(simple), gc, 0, 0, 10, 20);
  XFreeGC(dpy_, gc);
  XSync(dpy_, False);
  auto image = Grab(simple);
  ASSERT_TRUE(image);
  ScratchDir dir;
  const std::string path = dir.File("window.png");
  ASSERT_TRUE(WritePng(image.get(), path));

  png_uint_32 width = 0, height = 0;
  std::vector<Rgb> pixels = ReadPng(path, &width, &height);
  ASSERT_EQ(width, 30u);
  ASSERT_EQ(height, 20u);
  ASSERT_EQ(pixels.size(), size_t(width) * height);
  Colormap colormap = DefaultColormapOfScreen(XtScreen(top_));
  int mismatches = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      XColor color{};
      color.pixel = XGetPixel(image.get(), x, y);
      XQueryColor(dpy_, colormap, &color);
      const Rgb expected{uint8_t(color.red >> 8), uint8_t(color.green >> 8),
                         uint8_t(color.blue >> 8)};
      if (!(pixels[size_t(y) * width + x] == expected) && mismatches++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " differs";
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(pixels[size_t(5) * width + 9], (Rgb{255, 255, 0}));
  EXPECT_EQ(pixels[size_t(19) * width + 10], (Rgb{0x20, 0x40, 0x80}));
}

TEST_F(PngWriterTest, SixteenBitChannelsReachTheFullRange) {
  // RGB 5-6-5: the writer scales each channel by its mask, not by a shift.
  const struct {
    unsigned long pixel;
    Rgb rgb;
  } cases[] = {
      {0xffff, {255, 255, 255}},  // every channel at its maximum
      {0x0000, {0, 0, 0}},
      {0xf800, {255, 0, 0}},
      {0x8410, {132, 130, 132}},  // 16/31, 32/63, 16/31 of 255, rounded
  };
  const int width = int(std::size(cases));
  XImage* image = MakeImage(0xf800, 0x07e0, 0x001f, 16, width, 1);
  ASSERT_NE(image, nullptr);
  for (int x = 0; x < width; ++x) XPutPixel(image, x, 0, cases[x].pixel);
  ScratchDir dir;
  const std::string path = dir.File("565.png");
  ASSERT_TRUE(WritePng(image, path));
  XDestroyImage(image);

  png_uint_32 read_width = 0, read_height = 0;
  std::vector<Rgb> pixels = ReadPng(path, &read_width, &read_height);
  ASSERT_EQ(pixels.size(), size_t(width));
  for (int x = 0; x < width; ++x) EXPECT_EQ(pixels[x], cases[x].rgb) << "pixel " << x;
}

TEST_F(PngWriterTest, UnwritablePathFailsWithoutAFile) {
  XImage* image = MakeImage(0xff0000, 0x00ff00, 0x0000ff, 24, 2, 2);
  ASSERT_NE(image, nullptr);
  ScratchDir dir;
  const std::string path = dir.File("absent/shot.png");
  EXPECT_FALSE(WritePng(image, path));
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  XDestroyImage(image);
}

}  // namespace
