// SPDX-License-Identifier: MIT
// kiv-snap OUT.png [WINDOW-ID]: writes a PNG of what the screen of $DISPLAY
// shows of the window (decimal or 0x hexadecimal; the root when omitted).
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "PngWriter.h"
#include "WindowCapture.h"

// Turns the arguments into a window id, captures what the screen shows there and writes it as a
// PNG. The exit status is 2 for bad arguments, 1 when the display, the capture or the writing
// fails, and 0 otherwise; a cut picture only warns.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kiv-snap OUT.png [WINDOW-ID]\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "kiv-snap: cannot open display \"%s\"\n", XDisplayName(nullptr));
    return 1;
  }
  Window window = DefaultRootWindow(dpy);
  if (argc == 3) {
    char* end = nullptr;
    errno = 0;
    const unsigned long id = std::strtoul(argv[2], &end, 0);
    // An overflow shows only in errno, so it is cleared before the call; *end catches trailing
    // text, as in 12ab, and 0 is None, never a window.
    if (errno != 0 || end == argv[2] || *end != '\0' || id == 0) {
      std::fprintf(stderr, "kiv-snap: not a window id: %s\n", argv[2]);
      return 2;
    }
    window = Window(id);
  }
  const WindowCapture capture = CaptureWindow(dpy, window);
  if (!capture.image) {
    std::fprintf(stderr, "kiv-snap: window 0x%lx is not shown on the screen\n", window);
    return 1;
  }
  if (capture.cut) std::fprintf(stderr, "kiv-snap: the window is cut at the screen's edge\n");
  const bool written = WritePng(capture.image, argv[1]);
  XDestroyImage(capture.image);
  XCloseDisplay(dpy);
  if (!written) {
    std::fprintf(stderr, "kiv-snap: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
