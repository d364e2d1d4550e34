// SPDX-License-Identifier: MIT
#include "PngWriter.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace {

// One colour channel of a pixel: its bits under the mask, scaled to 0..255 and
// rounded (a 16-bit visual has 5 or 6 bits per channel).
class Channel {
 public:
  explicit Channel(unsigned long mask) : mask_(mask) {
    while (mask && !(mask & 1)) mask >>= 1, ++shift_;
    max_ = mask;
  }
  uint8_t operator()(unsigned long pixel) const {
    if (max_ == 0) return 0;
    return uint8_t((((pixel & mask_) >> shift_) * 255 + max_ / 2) / max_);
  }

 private:
  unsigned long mask_;
  int shift_ = 0;
  unsigned long max_ = 0;
};

}  // namespace

bool WritePng(XImage* image, const std::string& path) {
  const int w = image->width, h = image->height;
  const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      rgb.insert(rgb.end(), {red(p), green(p), blue(p)});
    }

  // libpng's simplified interface: no setjmp, errors come back as a result.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(w);
  png.height = png_uint_32(h);
  png.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}
