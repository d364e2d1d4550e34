// SPDX-License-Identifier: MIT
// ThreeD: shadow colours computed from the background, the stippled tiles of
// the be-nice and monochrome modes, the two bands of a raised or sunken frame
// with their region tests, set_values and destroy.
#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <kiv/ThreeDP.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ServerErrors.h"

namespace {

// 8x8 X bitmaps, least significant bit leftmost.
constexpr unsigned char kGrey[] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr unsigned char kLight[] = {0x92, 0x24, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
constexpr unsigned char kDark[] = {0x6D, 0xDB, 0xB6, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB};

constexpr int kWidth = 48, kHeight = 40;  // multiples of 8: tiles line up with the corners

// The cast is unchecked, so w must be a ThreeD or a subclass of it. The result refers into the
// widget record itself: it shows later changes and is gone once the widget is destroyed.
ThreeDPart& Part(Widget w) { return reinterpret_cast<ThreeDWidget>(w)->threeD; }

// Calls the draw method directly and with no event, so that a test decides when and in which state
// the frame is drawn. The widget must be realized. A null region means that both bands are drawn.
void DrawShadows(Widget w, Region region, Boolean raised) {
  reinterpret_cast<ThreeDWidgetClass>(XtClass(w))
      ->threeD_class.draw_shadows(w, nullptr, region, raised);
}

// Compares the 8x8 block at (x0, y0) of an image, x0 and y0 multiples of 8,
// with a tile pattern: set bits in `set`, clear bits in `clear`.
::testing::AssertionResult TileAt(XImage* image, int x0, int y0, const unsigned char* bits,
                                  unsigned long set, unsigned long clear) {
  // Tiles start at the window's origin, so at multiples of 8 bit x of row y belongs to pixel (x0 +
  // x, y0 + y). For the block at (40, 32), pixel (43, 33) is compared with bit 3 of bits[1]. The
  // first mismatch ends the comparison.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      unsigned long want = (bits[y] >> x) & 1 ? set : clear;
      unsigned long got = XGetPixel(image, x0 + x, y0 + y);
      if (got != want)
        return ::testing::AssertionFailure()
               << "pixel (" << x0 + x << "," << y0 + y << ") is " << got << ", want " << want;
    }
  return ::testing::AssertionSuccess();
}

// Frames are made under a holder that outlives them, so one test can create, destroy and recreate
// a frame. Expected colours are expressed as pixels of the default colormap and compared with the
// widget's private fields or with pixels read back from its window.
class ThreeDTest : public kivtest::XTest {
 protected:
  // A ThreeD of kWidth x kHeight at (0, 0) of a plain Composite.
  Widget Make(std::vector<Arg> args = {}) {
    // Made on the first call and kept, so a test that loops over cases gets each new frame at the
    // same place in the same parent.
    if (!holder_)
      holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, kWidth,
                                        XtNheight, kHeight, nullptr);
    args.push_back({const_cast<char*>(XtNwidth), kWidth});
    args.push_back({const_cast<char*>(XtNheight), kHeight});
    return XtCreateManagedWidget("frame", threeDWidgetClass, holder_, args.data(),
                                 static_cast<Cardinal>(args.size()));
  }
  static Arg A(const char* name, XtArgVal value) { return {const_cast<char*>(name), value}; }
  Arg Background(const char* colour) {
    return A(XtNbackground, static_cast<XtArgVal>(NamedPixel(colour)));
  }
  // The pixel the default colormap gives for a colour of equal components.
  unsigned long GrayPixel(unsigned short value) {
    // Comparing pixels instead of components absorbs the rounding of the visual: a request for
    // 59212 here and the widget's own request for it end at the same pixel, even where the screen
    // holds fewer bits.
    XColor c{};
    c.red = c.green = c.blue = value;
    EXPECT_TRUE(XAllocColor(dpy_, DefaultColormap(dpy_, DefaultScreen(dpy_)), &c));
    return c.pixel;
  }
  // Needs a realized widget. A marker colour painted beforehand tells a band that was drawn from
  // one that was left alone.
  void Fill(Widget w, unsigned long pixel) {
    GC gc = XCreateGC(dpy_, XtWindow(w), 0, nullptr);
    XSetForeground(dpy_, gc, pixel);
    XFillRectangle(dpy_, XtWindow(w), gc, 0, 0, w->core.width, w->core.height);
    XFreeGC(dpy_, gc);
  }
  Widget holder_ = nullptr;
};

TEST_F(ThreeDTest, ColourModeComputesAndAllocatesBothShadows) {
  // Fractions are cut off, not rounded: 49344 x 1.2 is 59212.8 and is expected as 59212.
  struct Case {
    const char* background;
    unsigned short top, bottom;
  } cases[] = {
      {"#c0c0c0", 59212, 29606},  // 49344 x 1.2 and x 0.6
      {"white", 52428, 26214},    // the screen's white and black give fixed grays
      {"black", 52428, 26214},
      {"#f0f0f0", 65535, 37008},  // 61680 x 1.2 is held at 65535
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    Widget w = Make({Background(c.background), A(XtNbeNiceToColormap, False)});
    XColor top, bottom;
    // Arbitrary seeds: the two functions fill in the colour components, and the checks below show
    // that these fields come back untouched.
    top.pixel = bottom.pixel = 1234;
    top.flags = bottom.flags = 7;
    KivelComputeTopShadowRGB(w, &top);
    KivelComputeBottomShadowRGB(w, &bottom);
    EXPECT_EQ(top.red, c.top);
    EXPECT_EQ(top.green, c.top);
    EXPECT_EQ(top.blue, c.top);
    EXPECT_EQ(bottom.red, c.bottom);
    EXPECT_EQ(bottom.blue, c.bottom);
    EXPECT_EQ(top.pixel, 1234u) << "pixel and flags are the caller's";
    EXPECT_EQ(top.flags, 7);

    // Nothing has been realized at this point, so the shadows must have been computed and
    // allocated during creation.
    EXPECT_EQ(Part(w).top_shadow_pixel, GrayPixel(c.top));
    EXPECT_EQ(Part(w).bottom_shadow_pixel, GrayPixel(c.bottom));
    EXPECT_EQ(Part(w).top_shadow_pixmap, None);
    EXPECT_EQ(Part(w).bottom_shadow_pixmap, None);
    XtDestroyWidget(w);
  }
}

TEST_F(ThreeDTest, ShadowColourOfAnotherClassIsBlack) {
  Widget simple =
      XtVaCreateWidget("plain", simpleWidgetClass, top_, XtNwidth, 10, XtNheight, 10, nullptr);
  XColor c;
  // Starting from non-zero components, a later zero proves that black was written and not just
  // left there. The components are unsigned, so their sum is 0 only when each one is 0.
  c.red = c.green = c.blue = 999;
  c.pixel = 42;
  KivelComputeTopShadowRGB(simple, &c);
  EXPECT_EQ(c.red + c.green + c.blue, 0);
  c.red = 999;
  KivelComputeBottomShadowRGB(simple, &c);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.pixel, 42u);
}

TEST_F(ThreeDTest, PixelsSetApartAtCreationAreKept) {
  // One shadow pixel given at creation stops the computation of both. Otherwise the bottom shadow
  // would be the gray of 29606, as for the same background above.
  Widget w = Make({A(XtNbeNiceToColormap, False), Background("#c0c0c0"),
                   A(XtNtopShadowPixel, static_cast<XtArgVal>(NamedPixel("red")))});
  EXPECT_EQ(Part(w).top_shadow_pixel, NamedPixel("red"));
  EXPECT_EQ(Part(w).bottom_shadow_pixel, BlackPixel(dpy_, DefaultScreen(dpy_)))
      << "the bottom keeps the default foreground";
}

TEST_F(ThreeDTest, RaisedAndSunkenFramesInColour) {
  Widget w = Make({A(XtNbeNiceToColormap, False), Background("#c0c0c0"), A(XtNshadowWidth, 3)});
  RealizeAndWait();
  unsigned long light = GrayPixel(59212), dark = GrayPixel(29606), inside = NamedPixel("#c0c0c0");
  // The last two probes test the corners where the bands meet. At a shadow width of 3, (1, 37) in
  // the lower left corner belongs to the left side and so to the top band, while (46, 2) in the
  // upper right belongs to the right side and the bottom band.
  struct Probe {
    int x, y;
    bool top_band;
  } probes[] = {{1, 1, true},
                {20, 2, true},
                {0, kHeight / 2, true},
                {kWidth - 1, kHeight - 1, false},
                {20, kHeight - 3, false},
                {kWidth - 3, kHeight / 2, false},
                {1, kHeight - 3, true},
                {kWidth - 2, 2, false}};
  // The sunken frame is drawn over the raised one without clearing, so it passes only if it
  // repaints every probed pixel.
  for (Boolean raised : {True, False}) {
    SCOPED_TRACE(raised ? "raised" : "sunken");
    DrawShadows(w, nullptr, raised);
    for (const Probe& p : probes) {
      // Sunken swaps the colours: for (1, 1), top_band is true and raised is false, so dark is
      // wanted. For (47, 39) both are false, so light is wanted.
      unsigned long want = p.top_band == static_cast<bool>(raised) ? light : dark;
      EXPECT_EQ(PixelAt(w, p.x, p.y), want) << p.x << "," << p.y;
    }
    // The nearest pixels inside a frame 3 wide: (3, 3) at the upper left and (44, 36) at the lower
    // right. They catch a band that is one pixel too wide.
    EXPECT_EQ(PixelAt(w, 3, 3), inside);
    EXPECT_EQ(PixelAt(w, kWidth - 4, kHeight - 4), inside);
  }
}

TEST_F(ThreeDTest, BeNiceTilesFollowTheBackground) {
  unsigned long white = WhitePixel(dpy_, DefaultScreen(dpy_));
  unsigned long black = BlackPixel(dpy_, DefaultScreen(dpy_));
  unsigned long gray = NamedPixel("#c0c0c0");
  // A gray background is mixed with white for the top and black for the bottom. With a white or
  // black background both tiles use the same two colours, so only the pattern tells the bands
  // apart.
  struct Case {
    const char* background;
    const unsigned char *top_bits, *bottom_bits;
    unsigned long top_set, top_clear, bottom_set, bottom_clear;
  } cases[] = {
      {"#c0c0c0", kGrey, kGrey, gray, white, gray, black},
      {"white", kLight, kDark, white, black, white, black},
      {"black", kLight, kDark, black, white, black, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    // A width of 8 makes the upper left and lower right corners hold one whole tile each, which is
    // what TileAt compares. Be-nice is left at its default, which is on.
    Widget w = Make({Background(c.background), A(XtNshadowWidth, 8)});
    EXPECT_NE(Part(w).top_shadow_pixmap, None);
    EXPECT_NE(Part(w).bottom_shadow_pixmap, None);
    // Needed on the first pass only: later frames are managed under a realized holder and get
    // their windows at creation.
    if (!XtIsRealized(top_)) RealizeAndWait();
    DrawShadows(w, nullptr, True);
    auto image = Grab(w);
    EXPECT_TRUE(TileAt(image.get(), 0, 0, c.top_bits, c.top_set, c.top_clear));
    EXPECT_TRUE(
        TileAt(image.get(), kWidth - 8, kHeight - 8, c.bottom_bits, c.bottom_set, c.bottom_clear));
    XtDestroyWidget(w);
    // Handles what the destroyed frame left in the queue before the next one takes its place.
    ProcessPending();
  }
}

TEST_F(ThreeDTest, RegionSkipsBandsOutsideIt) {
  Widget w = Make({A(XtNbeNiceToColormap, False), Background("#c0c0c0"), A(XtNshadowWidth, 2)});
  RealizeAndWait();
  unsigned long marker = NamedPixel("green"), light = GrayPixel(59212), dark = GrayPixel(29606);
  // The caller owns the returned region and must destroy it. The rectangle may be a local, since
  // the union copies it.
  auto region_of = [](int x, int y, int width, int height) {
    Region r = XCreateRegion();
    XRectangle rect{static_cast<short>(x), static_cast<short>(y),
                    static_cast<unsigned short>(width), static_cast<unsigned short>(height)};
    XUnionRectWithRegion(&rect, r, r);
    return r;
  };
  // Each region is tested against a whole band, not one side. The first case touches only (47, 20)
  // on the right, yet the probe at (10, 39) on the bottom side must be dark, because both sides
  // form one band.
  struct Case {
    const char* what;
    int x, y, width, height;
    bool top_drawn, bottom_drawn;
  } cases[] = {
      {"right band only", kWidth - 1, kHeight / 2, 1, 1, false, true},
      {"bottom band only", kWidth / 2, kHeight - 1, 1, 1, false, true},
      {"left band only", 0, kHeight / 2, 1, 1, true, false},
      {"inside only", 10, 10, 20, 10, false, false},
      {"both bands", 0, 0, kWidth, kHeight, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wipes out the bands of the previous case, which would otherwise count as drawn.
    Fill(w, marker);
    Region r = region_of(c.x, c.y, c.width, c.height);
    DrawShadows(w, r, True);
    XDestroyRegion(r);
    // The bands are filled whole, not clipped to the region.
    EXPECT_EQ(PixelAt(w, 10, 0), c.top_drawn ? light : marker);
    EXPECT_EQ(PixelAt(w, 10, kHeight - 1), c.bottom_drawn ? dark : marker);
    EXPECT_EQ(PixelAt(w, 10, 10), marker);
  }

  XtVaSetValues(w, XtNshadowWidth, 0, nullptr);
  // The redraw caused by the new width has to be over before the marker is painted, or it could
  // erase the marker later.
  ProcessPending();
  Fill(w, marker);
  DrawShadows(w, nullptr, True);
  EXPECT_EQ(PixelAt(w, 0, 0), marker) << "a shadow width of 0 draws nothing";
  EXPECT_EQ(PixelAt(w, kWidth - 1, kHeight - 1), marker);
}

TEST_F(ThreeDTest, SetValuesRemakesWhatChanged) {
  // The steps below build on each other: each starts from the pixels, contrast and tiles that the
  // one before it left, so their order matters.
  Widget w = Make({Background("#c0c0c0")});
  RealizeAndWait();
  unsigned long gray = NamedPixel("#c0c0c0");
  ASSERT_NE(Part(w).top_shadow_pixmap, None);

  // Be-nice off: colours are computed, the tiles go.
  XtVaSetValues(w, XtNbeNiceToColormap, False, nullptr);
  ProcessPending();
  EXPECT_EQ(Part(w).top_shadow_pixmap, None);
  EXPECT_EQ(Part(w).bottom_shadow_pixmap, None);
  EXPECT_EQ(Part(w).top_shadow_pixel, GrayPixel(59212));
  // Row 0 and row 39 are the outermost rows of the frame, so these probes hold for any shadow
  // width of at least 1.
  EXPECT_EQ(PixelAt(w, 1, 0), GrayPixel(59212)) << "redrawn with the new GC";
  EXPECT_EQ(PixelAt(w, kWidth - 2, kHeight - 1), GrayPixel(29606));

  // A changed contrast recomputes only its own shadow.
  XtVaSetValues(w, XtNtopShadowContrast, 50, nullptr);
  ProcessPending();
  EXPECT_EQ(Part(w).top_shadow_pixel, GrayPixel(65535)) << "49344 x 1.5 is held at 65535";
  // Still 49344 x 0.6: the bottom contrast was not touched.
  EXPECT_EQ(Part(w).bottom_shadow_pixel, GrayPixel(29606));
  EXPECT_EQ(PixelAt(w, 1, 0), GrayPixel(65535));

  // A pixel set by the application gets its GC.
  XtVaSetValues(w, XtNbottomShadowPixel, NamedPixel("red"), nullptr);
  ProcessPending();
  EXPECT_EQ(PixelAt(w, kWidth - 2, kHeight - 1), NamedPixel("red"));

  // The background alone does not recompute the shadows.
  XtVaSetValues(w, XtNbackground, NamedPixel("white"), nullptr);
  ProcessPending();
  EXPECT_EQ(Part(w).top_shadow_pixel, GrayPixel(65535));
  EXPECT_EQ(Part(w).bottom_shadow_pixel, NamedPixel("red"));

  // A wider shadow is redrawn.
  XtVaSetValues(w, XtNshadowWidth, 5, nullptr);
  ProcessPending();
  // Row 35 is the innermost row of a bottom side 5 wide (40 - 5), so it is red only if the whole
  // new width was drawn.
  EXPECT_EQ(PixelAt(w, 10, kHeight - 5), NamedPixel("red"));

  // Be-nice on again: tiles of the current background, tiled GCs.
  XtVaSetValues(w, XtNbackground, gray, XtNbeNiceToColormap, True, XtNshadowWidth, 8, nullptr);
  ProcessPending();
  ASSERT_NE(Part(w).top_shadow_pixmap, None);
  auto image = Grab(w);
  unsigned long white = WhitePixel(dpy_, DefaultScreen(dpy_));
  unsigned long black = BlackPixel(dpy_, DefaultScreen(dpy_));
  EXPECT_TRUE(TileAt(image.get(), 0, 0, kGrey, gray, white));
  EXPECT_TRUE(TileAt(image.get(), kWidth - 8, kHeight - 8, kGrey, gray, black));
}

using shadingtest::PixmapExists;

TEST_F(ThreeDTest, DestroyFreesTheTiles) {
  Widget w = Make();
  // The ids are copied first because the widget record cannot be read after the destroy. Outside
  // event dispatching XtDestroyWidget finishes before it returns, so the server can be asked at
  // once.
  Pixmap tiles[] = {Part(w).top_shadow_pixmap, Part(w).bottom_shadow_pixmap};
  XtDestroyWidget(w);
  for (Pixmap p : tiles) EXPECT_FALSE(PixmapExists(dpy_, p));
}

TEST_F(ThreeDTest, TilesStayTheWidgetsOwnAgainstSetValues) {
  Widget w = Make();
  Pixmap own = Part(w).top_shadow_pixmap;
  ASSERT_NE(own, None);
  Pixmap given =
      XCreatePixmap(dpy_, DefaultRootWindow(dpy_), 8, 8, DefaultDepth(dpy_, DefaultScreen(dpy_)));
  // The attempt to replace the tiles must be ignored. If the field took the given pixmap, the
  // widget would lose the id of its own tile and free one that belongs to the caller.
  XtVaSetValues(w, XtNtopShadowPixmap, given, XtNbottomShadowPixmap, given, nullptr);
  EXPECT_EQ(Part(w).top_shadow_pixmap, own);
  XtDestroyWidget(w);
  EXPECT_TRUE(PixmapExists(dpy_, given)) << "the application's pixmap is not the widget's to free";
  EXPECT_FALSE(PixmapExists(dpy_, own)) << "the widget's own tile is freed";
  XFreePixmap(dpy_, given);
}

// Resources given as strings go through the Intrinsics' and Xmu's converters.
class ThreeDResourceTest : public ThreeDTest {
  // The entries match by the name "frame", which Make gives its widget, so Make() without
  // arguments picks them up.
  std::vector<std::string> FallbackResources() override {
    return {"*frame.background: #c0c0c0", "*frame.beNiceToColormap: false",
            "*frame.topShadowContrast: 10", "*frame.shadowWidth: 4"};
  }
};

TEST_F(ThreeDResourceTest, StringResourcesConfigureTheFrame) {
  Widget w = Make();
  EXPECT_EQ(Part(w).shadow_width, 4);
  EXPECT_FALSE(Part(w).be_nice_to_colormap);
  EXPECT_EQ(Part(w).top_shadow_pixel, GrayPixel(54278)) << "49344 x 1.1";
}

// ---------------------------------------------------------------------------
// A screen other than the test server's: a private Xvfb of a given depth.

class PrivateServer {
 public:
  // Starts the server and blocks until it reports its display number through the pipe, which it
  // does once it accepts connections. On any failure display() stays empty, and the tests check
  // that before connecting.
  explicit PrivateServer(int depth) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]), screen = "64x64x" + std::to_string(depth);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      // Reached only when the exec fails. _exit skips the exit handlers and stream flushing
      // inherited from the test process, and closing the pipe this way ends the parent's wait.
      _exit(127);
    }
    // The parent must give up its copy of the write end. Otherwise fgets would wait forever when
    // the server dies without writing, since end of file comes only after the last writer closes.
    close(fds[1]);
    char number[32] = {};
    FILE* in = fdopen(fds[0], "r");
    if (in && std::fgets(number, sizeof number, in))
      display_ = ":" + std::string(number, std::strcspn(number, "\n"));
    if (in) std::fclose(in);
  }
  ~PrivateServer() {
    // After a failed pipe or fork pid_ is -1, and kill with -1 would signal every process the user
    // may signal. The waitpid reaps the child so that no zombie stays behind.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A shell and a kWidth x kHeight ThreeD on another display.
struct OtherScreen {
  XtAppContext app = nullptr;
  Display* dpy = nullptr;
  Widget shell = nullptr;

  // If the display cannot be opened, dpy and shell stay null, so callers check dpy before using
  // MakeFrame.
  explicit OtherScreen(const std::string& display) {
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    static char arg0[] = "threeD";
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    dpy = XtOpenDisplay(app, display.c_str(), "threeD", "KivTest", nullptr, 0, &argc, argv);
    if (dpy)
      shell = XtVaAppCreateShell("threeD", "KivTest", applicationShellWidgetClass, dpy, XtNwidth,
                                 kWidth, XtNheight, kHeight, nullptr);
  }
  // Also closes the display. Tests declare the server before this object, so the connection is
  // closed before the server is killed; the reverse order could end the test process with an Xlib
  // I/O error.
  ~OtherScreen() {
    if (app) XtDestroyApplicationContext(app);
  }
  Widget MakeFrame() {
    return XtVaCreateManagedWidget("frame", threeDWidgetClass, shell, XtNwidth, kWidth, XtNheight,
                                   kHeight, XtNbeNiceToColormap, False, nullptr);
  }
};

TEST(ThreeDScreens, FailedColourAllocationKeepsTheShadowPixel) {
  PrivateServer server(8);
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  OtherScreen screen(server.display());
  ASSERT_NE(screen.dpy, nullptr);
  Screen* s = DefaultScreenOfDisplay(screen.dpy);
  // The test depends on a colormap with cells that can be used up, which a fixed visual does not
  // offer.
  if (DefaultVisualOfScreen(s)->c_class != PseudoColor) GTEST_SKIP() << "no PseudoColor visual";
  // Take every free cell of the default colormap: no new colour can be had.
  Colormap cmap = DefaultColormapOfScreen(s);
  unsigned long cell;
  // Takes one cell per call until the server refuses. These cells are read/write and private, so a
  // later XAllocColor cannot share them. It must run before MakeFrame, which allocates the shadows
  // at creation.
  while (XAllocColorCells(screen.dpy, cmap, False, nullptr, 0, &cell, 1)) {
  }
  Widget w = screen.MakeFrame();
  EXPECT_EQ(Part(w).top_shadow_pixel, BlackPixelOfScreen(s)) << "the default foreground stays";
  EXPECT_EQ(Part(w).bottom_shadow_pixel, BlackPixelOfScreen(s));
}

}  // namespace

namespace {

TEST(ThreeDScreens, MonochromeScreenKeepsItsTilesThroughSetValues) {
  PrivateServer server(1);
  // Skipped rather than failed, unlike the colour test.
  if (server.display().empty()) GTEST_SKIP() << "this Xvfb offers no screen of depth 1";
  OtherScreen screen(server.display());
  ASSERT_NE(screen.dpy, nullptr);
  Screen* s = DefaultScreenOfDisplay(screen.dpy);
  ASSERT_EQ(DefaultDepthOfScreen(s), 1);
  Widget w = screen.MakeFrame();
  XtVaSetValues(w, XtNshadowWidth, 8, nullptr);
  XtRealizeWidget(screen.shell);
  // Colours cannot be drawn on one bit: every change keeps the tiled GCs.
  EXPECT_EQ(shadingtest::XErrorsDuring(screen.dpy,
                                       [&] {
                                         // On a colour screen each of these changes would lead to
                                         // a GC with a plain pixel. Here they must raise no X
                                         // error and leave both tiles in place, although be-nice
                                         // ends up off.
                                         XtVaSetValues(w, XtNtopShadowContrast, 50,
                                                       XtNbottomShadowPixel, WhitePixelOfScreen(s),
                                                       nullptr);
                                         XtVaSetValues(w, XtNbeNiceToColormap, True, nullptr);
                                         XtVaSetValues(w, XtNbeNiceToColormap, False, nullptr);
                                       }),
            0);
  EXPECT_NE(Part(w).top_shadow_pixmap, None);
  EXPECT_NE(Part(w).bottom_shadow_pixmap, None);
  // Drawn by hand because this test does not run the event loop of the second application context,
  // so no expose would be dispatched.
  reinterpret_cast<ThreeDWidgetClass>(XtClass(w))
      ->threeD_class.draw_shadows(w, nullptr, nullptr, True);
  // Travels on the same connection as the drawing, so the server has finished the bands before it
  // reads them.
  XImage* image = XGetImage(screen.dpy, XtWindow(w), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(TileAt(image, 0, 0, kLight, BlackPixelOfScreen(s), WhitePixelOfScreen(s)));
  EXPECT_TRUE(
      TileAt(image, kWidth - 8, kHeight - 8, kDark, BlackPixelOfScreen(s), WhitePixelOfScreen(s)));
  XDestroyImage(image);
}

}  // namespace
