// SPDX-License-Identifier: MIT
// Widgets that draw the same shadows share what the server holds for them:
// the tiles (reference-counted, freed with the last widget), the shadow
// colours (queried and allocated once) and so their shadow GCs, while every
// widget's resources stay valid for as long as it lives.
#include "KivTest.h"

#include <X11/Composite.h>
#include <kiv/CommandP.h>
#include <kiv/ThreeDP.h>

#include <vector>

#include "ServerErrors.h"

namespace {

ThreeDPart& Part(Widget w) { return reinterpret_cast<ThreeDWidget>(w)->threeD; }

using shadingtest::PixmapExists;

class SharedShadowsTest : public kivtest::XTest {
 protected:
  Widget Make(WidgetClass wc, std::vector<Arg> args = {}) {
    if (!holder_)
      holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 200,
                                        XtNheight, 200, nullptr);
    args.push_back(A(XtNwidth, 40));
    args.push_back(A(XtNheight, 40));
    return XtCreateManagedWidget("frame", wc, holder_, args.data(),
                                 static_cast<Cardinal>(args.size()));
  }
  Widget Make(std::vector<Arg> args = {}) { return Make(threeDWidgetClass, std::move(args)); }
  static Arg A(const char* name, XtArgVal value) { return {const_cast<char*>(name), value}; }
  Arg Background(const char* colour) {
    return A(XtNbackground, static_cast<XtArgVal>(NamedPixel(colour)));
  }
  Pixmap TopTileReadBack(Widget w) {
    Pixmap tile = None;
    XtVaGetValues(w, XtNtopShadowPixmap, &tile, nullptr);
    return tile;
  }
  Widget holder_ = nullptr;
};

TEST_F(SharedShadowsTest, EqualShadowsShareTilesAndGCsUntilTheLastWidgetGoes) {
  Widget a = Make({Background("#c0c0c0")});
  Widget b = Make({Background("#c0c0c0")});
  Widget other = Make({Background("#808080")});
  EXPECT_EQ(Part(a).top_shadow_pixmap, Part(b).top_shadow_pixmap);
  EXPECT_EQ(Part(a).bottom_shadow_pixmap, Part(b).bottom_shadow_pixmap);
  EXPECT_NE(Part(a).top_shadow_pixmap, Part(a).bottom_shadow_pixmap);
  EXPECT_EQ(Part(a).top_shadow_gc, Part(b).top_shadow_gc) << "one cached GC for both";
  EXPECT_EQ(Part(a).bottom_shadow_gc, Part(b).bottom_shadow_gc);
  EXPECT_NE(Part(other).top_shadow_pixmap, Part(a).top_shadow_pixmap)
      << "another background has its own tile";
  EXPECT_NE(Part(other).top_shadow_gc, Part(a).top_shadow_gc);

  // What a reads back stays valid while a lives, whoever goes first.
  const Pixmap top = TopTileReadBack(a), bottom = Part(a).bottom_shadow_pixmap;
  XtDestroyWidget(b);
  XtDestroyWidget(other);
  EXPECT_TRUE(PixmapExists(dpy_, top));
  EXPECT_TRUE(PixmapExists(dpy_, bottom));
  XtDestroyWidget(a);
  EXPECT_FALSE(PixmapExists(dpy_, top)) << "freed with the last widget that held it";
  EXPECT_FALSE(PixmapExists(dpy_, bottom));

  // A new widget after that gets a tile of its own again.
  Widget c = Make({Background("#c0c0c0")});
  EXPECT_TRUE(PixmapExists(dpy_, Part(c).top_shadow_pixmap));
}

TEST_F(SharedShadowsTest, ButtonsShareEveryGC) {
  Widget a = Make(commandWidgetClass);
  Widget b = Make(commandWidgetClass);
  auto ca = reinterpret_cast<CommandWidget>(a), cb = reinterpret_cast<CommandWidget>(b);
  EXPECT_EQ(ca->threeD.top_shadow_gc, cb->threeD.top_shadow_gc);
  EXPECT_EQ(ca->threeD.bottom_shadow_gc, cb->threeD.bottom_shadow_gc);
  EXPECT_EQ(ca->label.normal_gc, cb->label.normal_gc);
  EXPECT_EQ(ca->label.gray_gc, cb->label.gray_gc);
  EXPECT_EQ(ca->command.inverse_gc, cb->command.inverse_gc);
}

TEST_F(SharedShadowsTest, ColoursAreComputedOnceAndKeepTheirArithmetic) {
  Arg colours = A(XtNbeNiceToColormap, False), gray = Background("#c0c0c0");
  Widget first = Make({gray, colours});
  // The second widget of the same background and contrasts asks the server
  // nothing: no reply read, so the last request known processed stays.
  XSync(dpy_, False);
  const unsigned long known = LastKnownRequestProcessed(dpy_);
  Widget second = Make({gray, colours});
  EXPECT_EQ(LastKnownRequestProcessed(dpy_), known) << "a round trip for the second widget";
  EXPECT_EQ(Part(second).top_shadow_pixel, Part(first).top_shadow_pixel);
  EXPECT_EQ(Part(second).bottom_shadow_pixel, Part(first).bottom_shadow_pixel);
  EXPECT_EQ(Part(second).top_shadow_gc, Part(first).top_shadow_gc);

  struct Case {
    const char* background;
    int top_contrast;
    unsigned short top, bottom;  // the components of grays
  } cases[] = {
      {"#c0c0c0", 20, 59212, 29606},  // the same again, from the cache
      {"#c0c0c0", 10, 54278, 29606},  // another contrast: another colour
      {"#808080", 20, 39475, 19737},  // another background
      {"white", 20, 52428, 26214},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    Widget w = Make({Background(c.background), colours, A(XtNtopShadowContrast, c.top_contrast)});
    for (auto [pixel, value] : {std::pair{Part(w).top_shadow_pixel, c.top},
                                std::pair{Part(w).bottom_shadow_pixel, c.bottom}}) {
      XColor got;
      got.pixel = pixel;
      XQueryColor(dpy_, DefaultColormap(dpy_, DefaultScreen(dpy_)), &got);
      EXPECT_EQ(got.red >> 8, value >> 8);
      EXPECT_EQ(got.green >> 8, value >> 8);
      EXPECT_EQ(got.blue >> 8, value >> 8);
    }
    XColor top;
    KivelComputeTopShadowRGB(w, &top);
    EXPECT_EQ(top.red, c.top);
  }
}

TEST_F(SharedShadowsTest, ModeChangesMoveTheReference) {
  Widget a = Make({Background("#c0c0c0")});
  Widget b = Make({Background("#c0c0c0")});
  const Pixmap shared = Part(a).top_shadow_pixmap;

  XtVaSetValues(a, XtNbeNiceToColormap, False, nullptr);
  EXPECT_EQ(Part(a).top_shadow_pixmap, None);
  EXPECT_TRUE(PixmapExists(dpy_, shared)) << "b still holds it";
  XtVaSetValues(a, XtNbeNiceToColormap, True, nullptr);
  EXPECT_EQ(Part(a).top_shadow_pixmap, shared) << "back to the shared tile";

  XtDestroyWidget(b);
  EXPECT_TRUE(PixmapExists(dpy_, shared));
  XtDestroyWidget(a);
  EXPECT_FALSE(PixmapExists(dpy_, shared));
}

TEST_F(SharedShadowsTest, TheApplicationsPixmapsStayTheApplications) {
  const Pixmap given =
      XCreatePixmap(dpy_, DefaultRootWindow(dpy_), 8, 8, DefaultDepth(dpy_, DefaultScreen(dpy_)));
  Widget tiled = Make({A(XtNtopShadowPixmap, given)});
  Widget coloured = Make({A(XtNtopShadowPixmap, given), A(XtNbeNiceToColormap, False)});
  EXPECT_NE(Part(tiled).top_shadow_pixmap, given) << "the widget draws its own tile";
  EXPECT_EQ(Part(coloured).top_shadow_pixmap, None);
  XtVaSetValues(tiled, XtNbottomShadowPixmap, given, nullptr);

  // A shared tile passed back in by the application counts once for the
  // widget that takes it as its own, not twice.
  Widget owner = Make();
  const Pixmap tile = TopTileReadBack(owner);
  Widget taker = Make({A(XtNtopShadowPixmap, tile)});
  EXPECT_EQ(Part(taker).top_shadow_pixmap, tile);

  XtDestroyWidget(tiled);
  XtDestroyWidget(coloured);
  XtDestroyWidget(taker);
  EXPECT_TRUE(PixmapExists(dpy_, given)) << "never released by a widget";
  EXPECT_TRUE(PixmapExists(dpy_, tile)) << "owner still holds it";
  XtDestroyWidget(owner);
  EXPECT_FALSE(PixmapExists(dpy_, tile));
  EXPECT_TRUE(PixmapExists(dpy_, given));
  XFreePixmap(dpy_, given);
}

// A display closed while its widgets still hold shared tiles: a display
// opened after it gets tiles made on its own connection.  The widgets are left
// alive on purpose, so that their tiles are still referenced at the close.
TEST_F(SharedShadowsTest, AClosedDisplayLeavesNothingBehind) {
  const std::string name = kivtest::TestDisplayName();
  // An application context of its own: the fixture's keeps fallback
  // resources that live only while it sets up.
  XtAppContext app = XtCreateApplicationContext();
  const Pixel gray = NamedPixel("#c0c0c0");  // the same pixel on every connection of this server
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    static char arg0[] = "second";
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    Display* dpy = XtOpenDisplay(app, name.c_str(), "second", "Second", nullptr, 0, &argc, argv);
    ASSERT_NE(dpy, nullptr);
    Widget shell =
        XtVaAppCreateShell("second", "Second", applicationShellWidgetClass, dpy, nullptr);
    Widget w = XtVaCreateWidget("frame", threeDWidgetClass, shell, XtNwidth, 10, XtNheight, 10,
                                XtNbackground, gray, nullptr);
    // The tile is this connection's: 8x8, the grey pattern in the
    // background over white.
    ASSERT_TRUE(PixmapExists(dpy, Part(w).top_shadow_pixmap));
    XImage* tile = XGetImage(dpy, Part(w).top_shadow_pixmap, 0, 0, 8, 8, AllPlanes, ZPixmap);
    ASSERT_NE(tile, nullptr);
    const unsigned long white = WhitePixelOfScreen(XtScreen(w));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(XGetPixel(tile, x, y), (x + y) % 2 ? w->core.background_pixel : white);
    XDestroyImage(tile);
    XtCloseDisplay(dpy);
  }
  XtDestroyApplicationContext(app);
}

}  // namespace
