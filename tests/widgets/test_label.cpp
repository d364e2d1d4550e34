// SPDX-License-Identifier: MIT
// Label: measuring text and pixmaps, justification with the left-edge pin,
// bitmaps and left bitmaps, 16-bit text, font sets, the gray GC, resize,
// query_geometry and set_values.
#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/Composite.h>
#include <kiv/LabelP.h>
#include <kiv/Registry.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// The "fixed" font: 6 pixels wide, ascent 11, descent 2.
constexpr int kCharWidth = 6, kLineHeight = 13;

// Reads the private record directly, so the tests can check computed fields such as label_x and
// label_len. The widget must be a Label or a subclass whose record begins with LabelRec, because
// the cast checks nothing.
LabelPart& Part(Widget w) { return reinterpret_cast<LabelWidget>(w)->label; }

// Builds one Xt argument from a pointer or an integer value. The Arg stores only the pointer
// itself, so a string passed this way must live until the widget call that uses it returns.
template <class Value>
Arg A(const char* name, Value value) {
  // A pointer needs reinterpret_cast and an integer or enum needs static_cast. With if constexpr
  // the branch that does not fit the type is never instantiated; a plain if would not compile.
  if constexpr (std::is_pointer_v<Value>)
    return {const_cast<char*>(name), reinterpret_cast<XtArgVal>(value)};
  else
    return {const_cast<char*>(name), static_cast<XtArgVal>(value)};
}

// The fixture for the Label tests: it makes labels under a shared parent, draws test bitmaps and
// names the two pixels the image checks look for.
class LabelTest : public kivtest::XTest {
 protected:
  // The pixel and size checks rest on these values: black ink on white is what the image scans
  // look for, and the fixed font gives the 6 x 13 cell used in the expected numbers.
  std::vector<std::string> FallbackResources() override {
    return {"*font: fixed", "*holder.background: white", "*Label.background: white",
            "*Label.foreground: black"};
  }
  // A Label at (0, 0) of a plain Composite; its size is its own unless given.
  // With `parent` given (a shell, which grants every size) the Label can
  // resize itself.
  Widget Make(std::vector<Arg> args = {}, const char* name = "label", Widget parent = nullptr) {
    if (parent)
      return XtCreateManagedWidget(name, labelWidgetClass, parent, args.data(),
                                   static_cast<Cardinal>(args.size()));
    // The holder is made on the first call without a parent and shared by later ones, so labels
    // made in one test are siblings and overlap at (0, 0) unless moved or destroyed.
    if (!holder_)
      holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 240,
                                        XtNheight, 120, nullptr);
    return XtCreateManagedWidget(name, labelWidgetClass, holder_, args.data(),
                                 static_cast<Cardinal>(args.size()));
  }
  // A w x h bitmap of depth 1 with the columns [0, set_columns) set.
  Pixmap Bitmap(int w, int h, int set_columns) {
    // The pixmap belongs to the caller. The GC is created on the pixmap rather than on the root
    // window because a GC works only with drawables of its own depth, here 1.
    Pixmap p = XCreatePixmap(dpy_, DefaultRootWindow(dpy_), w, h, 1);
    GC gc = XCreateGC(dpy_, p, 0, nullptr);
    // A new pixmap has undefined contents, so the whole area is cleared before the wanted columns
    // are set. Bitmap(10, 6, 5) gives columns 0 to 4 set and 5 to 9 clear.
    XSetForeground(dpy_, gc, 0);
    XFillRectangle(dpy_, p, gc, 0, 0, w, h);
    XSetForeground(dpy_, gc, 1);
    if (set_columns > 0) XFillRectangle(dpy_, p, gc, 0, 0, set_columns, h);
    XFreeGC(dpy_, gc);
    return p;
  }
  unsigned long Black() { return BlackPixel(dpy_, DefaultScreen(dpy_)); }
  unsigned long White() { return WhitePixel(dpy_, DefaultScreen(dpy_)); }
  Widget holder_ = nullptr;
};

// Columns of an image holding `pixel` in rows [y0, y1): first and last, or
// (-1, -1).
std::pair<int, int> Ink(XImage* image, unsigned long pixel, int y0, int y1) {
  // Both ends are inclusive, and -1 in `first` means nothing has been found yet. The row range is
  // clamped to the image, so callers may pass rows that reach past its edge.
  int first = -1, last = -1;
  for (int y = std::max(y0, 0); y < std::min(y1, image->height); ++y)
    for (int x = 0; x < image->width; ++x)
      if (XGetPixel(image, x, y) == pixel) {
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
  return {first, last};
}

// Counts the pixels of exactly this value in the whole image; each comparison adds 0 or 1.
int Count(XImage* image, unsigned long pixel) {
  int n = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) n += XGetPixel(image, x, y) == pixel;
  return n;
}

TEST_F(LabelTest, MeasuresTextLineByLine) {
  struct Case {
    const char* text;
    // Expected widest line in characters, number of lines, and label_len, which is the byte count
    // for a single line and a marker once the text contains a newline.
    int chars, lines, length;
  } cases[] = {
      {"", 0, 1, 0},
      {"abc", 3, 1, 3},
      {"ab\ncdef\n", 4, 2, KIV_LABEL_MULTI_LINE},  // a trailing newline adds no line
      {"ab\n\ncd", 2, 3, KIV_LABEL_MULTI_LINE},    // the empty middle line counts
      {"\n", 0, 1, KIV_LABEL_MULTI_LINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // For "ab\ncdef\n" the widest line has 4 characters, so the contents are 24 x 26 and the
    // widget 32 x 30. Empty text still takes one line: 0 x 13, in a widget of 8 x 17.
    Widget w = Make({A(XtNlabel, c.text)});
    EXPECT_EQ(Part(w).label_width, c.chars * kCharWidth);
    EXPECT_EQ(Part(w).label_height, c.lines * kLineHeight);
    EXPECT_EQ(Part(w).label_len, c.length);
    // Preferred size: contents, internal margins (4, 2), no shadow.
    EXPECT_EQ(w->core.width, c.chars * kCharWidth + 8);
    EXPECT_EQ(w->core.height, c.lines * kLineHeight + 4);
    XtDestroyWidget(w);
  }
}

TEST_F(LabelTest, OversizedContentsStopAtTheLargestDimension) {
  // The sums are 6000 * 13 = 78000 and 11000 * 6 = 66000, both above what a 16-bit Dimension
  // holds.
  std::string many_lines, long_line(11000, 'a');  // 6000 x 13 and 11000 x 6 exceed 65535
  for (int i = 0; i < 6000; ++i) many_lines += "a\n";
  struct Case {
    const char* what;
    const std::string& text;
    int label_width, label_height;
  } cases[] = {
      {"many lines", many_lines, kCharWidth, 65535},
      {"a long line", long_line, 65535, kLineHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widget w = Make({A(XtNlabel, c.text.c_str())});
    EXPECT_EQ(Part(w).label_width, c.label_width);
    EXPECT_EQ(Part(w).label_height, c.label_height);
    // Adding the margins must not wrap either: 65535 + 8 kept in 16 bits would come out as 7. The
    // other dimension stays ordinary, such as 6 + 8 = 14 for the many short lines.
    EXPECT_EQ(w->core.width, std::min(c.label_width + 8, 65535));
    EXPECT_EQ(w->core.height, std::min(c.label_height + 4, 65535));
    XtWidgetGeometry preferred;
    // The preferred size must stop at the same limit as the size taken at creation; a null request
    // asks only for the preference.
    XtQueryGeometry(w, nullptr, &preferred);
    EXPECT_EQ(preferred.width, w->core.width);
    EXPECT_EQ(preferred.height, w->core.height);
    XtDestroyWidget(w);
  }
}

// One line of 300,000 characters does not fit in an X request: drawing it
// whole ends the program with an X error.  The label draws what its window
// can show, from the left edge on.
TEST_F(LabelTest, HugeLineDrawsWhatTheWindowShows) {
  struct Case {
    const char* what;
    unsigned char encoding;
    std::string text;
  } cases[] = {
      {"8-bit", 0, std::string(300000, 'W')},
      {"16-bit", 1, std::string(300000, 'W')},  // "WW" pairs: a missing glyph draws nothing
      {"several lines", 0, "ab\n" + std::string(300000, 'W')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exits with 0 when drawn, 2 when the visible part of the line is missing.
    auto show = [&] {
      // No border and left justification put the text at the same x in the holder's image as in
      // the label's own window.
      Widget w = Make({A(XtNlabel, c.text.c_str()), A(XtNencoding, c.encoding),
                       A(XtNjustify, XtJustifyLeft), A(XtNborderWidth, 0)});
      RealizeAndWait();
      // X errors arrive asynchronously. The round trip makes an error from the drawing end the
      // process here, before it can exit with 0.
      XSync(dpy_, False);
      auto image = Grab(holder_);  // the label's own window is wider than the screen
      // Only the third text begins with 'a'; its long line is the second one, so the rows to scan
      // start one line lower.
      int y = Part(w).label_y + (c.text[0] == 'a' ? kLineHeight : 0);
      auto [first, last] = Ink(image.get(), Black(), y, y + kLineHeight);
      // Ink must start at the left margin, 4, and run close to the right edge of the 240 pixel
      // holder. The 16-bit case checks only that the process survives.
      std::exit(c.encoding == 0 && (first != 4 || last < 230) ? 2 : 0);
    };
    // EXPECT_EXIT runs show() in a child process, so an X error, whose default handler exits,
    // fails this case without ending the whole test program.
    EXPECT_EXIT(show(), testing::ExitedWithCode(0), "");
  }
}

TEST_F(LabelTest, OwnsACopyOfItsTextOrName) {
  char text[] = "abc";
  Widget w = Make({A(XtNlabel, text)});
  // Changing the caller's buffer after creation shows whether the widget kept the pointer or took
  // a copy.
  text[0] = 'X';
  EXPECT_STREQ(Part(w).label, "abc");
  Widget named = Make({}, "nameOnly");
  EXPECT_STREQ(Part(named).label, "nameOnly");
  // Without a label the text is the widget's name, but in storage of its own at creation, so the
  // two pointers must differ.
  EXPECT_NE(Part(named).label, named->core.name);
  EXPECT_EQ(named->core.width, 8 * kCharWidth + 8);
}

TEST_F(LabelTest, PreferredSizeCountsShadowAndLeftBitmap) {
  Pixmap bm = Bitmap(10, 8, 10);
  Widget w = Make(
      {A(XtNlabel, "abcd"), A(XtNshadowWidth, 3), A(XtNleftBitmap, static_cast<XtArgVal>(bm))});
  EXPECT_EQ(Part(w).lbm_width, 10u);
  EXPECT_EQ(Part(w).lbm_height, 8u);
  // Text 24, margins 8, shadows 6, and the bitmap 10 with a gap of 4 give 52. The height is 13 + 4
  // + 6 = 23, as the 8 pixel bitmap is lower than the text line.
  EXPECT_EQ(w->core.width, 24 + 2 * 4 + 2 * 3 + 10 + 4);
  EXPECT_EQ(w->core.height, kLineHeight + 2 * 2 + 2 * 3);
}

TEST_F(LabelTest, JustifiesAndPinsAtTheLeftEdge) {
  Pixmap bm = Bitmap(10, 8, 10);
  struct Case {
    const char* what;
    XtJustify justify;
    int width, shadow;
    bool left_bitmap;
    int x;
  } cases[] = {
      // "abcd" is 24 wide; the left edge is shadow + 4 (+ bitmap 10 + 4).
      {"left", XtJustifyLeft, 100, 2, false, 6},
      {"right", XtJustifyRight, 100, 2, false, 100 - (24 + 4 + 2)},
      {"centre", XtJustifyCenter, 100, 2, false, 38},
      {"right, too narrow", XtJustifyRight, 20, 2, false, 6},
      {"centre, too narrow", XtJustifyCenter, 20, 0, false, 4},
      {"left past the bitmap", XtJustifyLeft, 100, 0, true, 18},
      {"centre beside the bitmap", XtJustifyCenter, 40, 0, true, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widget w = Make({A(XtNlabel, "abcd"), A(XtNjustify, c.justify), A(XtNwidth, c.width),
                     A(XtNheight, 30), A(XtNshadowWidth, c.shadow),
                     A(XtNleftBitmap, static_cast<XtArgVal>(c.left_bitmap ? bm : None))});
    EXPECT_EQ(Part(w).label_x, c.x);
    EXPECT_EQ(Part(w).label_y, (30 - kLineHeight) / 2);
    XtDestroyWidget(w);
  }
  // The vertical position has no pin: (4 - 13) / 2 is negative, and the text stays centred with
  // its top and bottom cut off.
  Widget low = Make({A(XtNlabel, "abcd"), A(XtNheight, 4)});
  EXPECT_EQ(Part(low).label_y, -4) << "y is not clamped; -4.5 truncates toward zero";
}

TEST_F(LabelTest, LinesShareOneLeftEdgeAndTheFrameIsDrawn) {
  // With beNiceToColormap False the frame can be compared with the shadow pixel fields below.
  Widget w = Make({A(XtNlabel, "ab\nabcdef"), A(XtNjustify, XtJustifyRight), A(XtNwidth, 120),
                   A(XtNheight, 40), A(XtNshadowWidth, 2), A(XtNbeNiceToColormap, False)});
  RealizeAndWait();
  auto image = Grab(w);
  int y = Part(w).label_y;
  auto [first_line, first_end] = Ink(image.get(), Black(), y, y + kLineHeight);
  auto [second_line, second_end] = Ink(image.get(), Black(), y + kLineHeight, y + 2 * kLineHeight);
  ASSERT_GE(first_line, 0);
  // Both lines begin with the same letter, so equal first ink columns mean equal line origins. Had
  // each line been right-justified alone, "ab" would start four characters further right.
  EXPECT_EQ(first_line, second_line) << "justified as a block";
  // A glyph's ink may begin a little inside its cell, so the check accepts a column within the
  // first 6 pixels from label_x.
  EXPECT_GE(first_line, Part(w).label_x);
  EXPECT_LT(first_line, Part(w).label_x + kCharWidth);
  EXPECT_LT(first_end, second_end);
  EXPECT_EQ(Part(w).label_x, 120 - (36 + 4 + 2));

  auto& frame = reinterpret_cast<LabelWidget>(w)->threeD;
  // The corners belong to different shadows: (0, 0) lies on the top one and (119, 39), the last
  // pixel of a 120 x 40 widget, on the bottom one.
  EXPECT_EQ(XGetPixel(image.get(), 0, 0), frame.top_shadow_pixel);
  EXPECT_EQ(XGetPixel(image.get(), 119, 39), frame.bottom_shadow_pixel);
}

// A subclass decides who draws the frame through the draw_frame slot; the
// inherit marker and a null slot take the nearest superclass's method.
int g_frames_left_out = 0;
// Draws nothing and only counts, so a missing frame can be told apart from a method that was never
// called.
void LeaveOutTheFrame(Widget, XEvent*, Region) { ++g_frames_left_out; }

// Builds a class record that adds no instance fields, hence the size of LabelRec. Only the
// draw_frame slot differs between the subclasses made here.
LabelClassRec MakeLabelSubclass(const char* name, LabelClassRec* superclass,
                                KivLabelDrawFrameProc draw_frame) {
  // Value initialisation sets the slots not assigned below to null.
  LabelClassRec rec{};
  rec.core_class = kivtest::InheritingCorePart(reinterpret_cast<WidgetClass>(superclass), name,
                                               sizeof(LabelRec));
  rec.simple_class.change_sensitive = XtInheritChangeSensitive;
  rec.threeD_class.draw_shadows = XtInheritDrawShadows;
  rec.label_class.draw_frame = draw_frame;
  return rec;
}

LabelClassRec framelessLabelClassRec =
    MakeLabelSubclass("FramelessLabel", &labelClassRec, LeaveOutTheFrame);
// Its superclass is the frameless class, not Label, so the inherit marker must resolve to
// LeaveOutTheFrame. Objects in one file are initialised in order of definition, so the superclass
// record is filled in before this one.
LabelClassRec inheritingFramelessClassRec =
    MakeLabelSubclass("InheritingFrameless", &framelessLabelClassRec, XtInheritDrawFrame);
LabelClassRec nullFrameLabelClassRec = MakeLabelSubclass("NullFrameLabel", &labelClassRec, nullptr);

TEST_F(LabelTest, SubclassesChooseWhoDrawsTheFrame) {
  struct Case {
    const char* what;
    LabelClassRec* rec;
    bool frame_drawn;
  } cases[] = {
      {"own method", &framelessLabelClassRec, false},
      {"inherit marker", &inheritingFramelessClassRec, false},
      {"null slot", &nullFrameLabelClassRec, true},
  };
  holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 240, XtNheight,
                                    120, nullptr);
  std::vector<Widget> widgets;
  for (const Case& c : cases) {
    // Each label is 40 wide and placed 50 further right, at x 0, 50 and 100, so none covers
    // another when its window is grabbed.
    Arg args[] = {A(XtNlabel, "ab"), A(XtNshadowWidth, 2), A(XtNbeNiceToColormap, False),
                  A(XtNwidth, 40),   A(XtNheight, 20),     A(XtNx, 50 * widgets.size())};
    widgets.push_back(XtCreateManagedWidget(c.what, reinterpret_cast<WidgetClass>(c.rec), holder_,
                                            args, XtNumber(args)));
  }
  RealizeAndWait();
  EXPECT_GT(g_frames_left_out, 0);
  for (size_t i = 0; i < widgets.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    auto image = Grab(widgets[i]);
    auto& frame = reinterpret_cast<LabelWidget>(widgets[i])->threeD;
    // Comparing the match itself with frame_drawn covers both outcomes: the corner must show the
    // shadow pixel where a frame is expected and must not where it was left out.
    EXPECT_EQ(XGetPixel(image.get(), 0, 0) == frame.top_shadow_pixel, cases[i].frame_drawn);
    EXPECT_EQ(XGetPixel(image.get(), 39, 19) == frame.bottom_shadow_pixel, cases[i].frame_drawn);
    EXPECT_GE(Ink(image.get(), Black(), 0, 20).first, 0) << "the text is drawn either way";
  }
}

TEST_F(LabelTest, ShowsBitmapsThroughTheGCAndDeepPixmapsAsTheyAre) {
  unsigned long red = NamedPixel("red");
  // The pixmap has the screen's default depth, so it carries real colours. Red matches neither the
  // label's foreground nor its background, which shows that it was copied unchanged.
  Pixmap deep =
      XCreatePixmap(dpy_, DefaultRootWindow(dpy_), 10, 6, DefaultDepth(dpy_, DefaultScreen(dpy_)));
  GC gc = XCreateGC(dpy_, deep, 0, nullptr);
  XSetForeground(dpy_, gc, red);
  XFillRectangle(dpy_, deep, gc, 0, 0, 10, 6);
  XFreeGC(dpy_, gc);

  Widget bitmap = Make({A(XtNbitmap, static_cast<XtArgVal>(Bitmap(10, 6, 5))), A(XtNx, 0)});
  Widget pixmap = Make({A(XtNbitmap, static_cast<XtArgVal>(deep))}, "deep");
  // Both labels are created at the same place; moving this one keeps it from covering the bitmap
  // label.
  XtMoveWidget(pixmap, 100, 0);
  EXPECT_EQ(Part(bitmap).label_len, 1) << "a pixmap's depth";
  EXPECT_EQ(Part(pixmap).label_len, DefaultDepth(dpy_, DefaultScreen(dpy_)));
  EXPECT_EQ(bitmap->core.width, 10 + 8);
  EXPECT_EQ(bitmap->core.height, 6 + 4);
  RealizeAndWait();
  // Contents at (4, 2): the set half in the foreground, the clear half in the background.
  EXPECT_EQ(PixelAt(bitmap, 4, 4), Black());
  // The set columns 0 to 4 land on x 4 to 8 and the clear ones on x 9 to 13, so x 12 is in the
  // clear half.
  EXPECT_EQ(PixelAt(bitmap, 12, 4), White());
  EXPECT_EQ(PixelAt(pixmap, 4, 4), red);
  // The last pixel of the 10 x 6 pixmap, 4 + 9 and 2 + 5; the next check, at (2, 1), falls in the
  // margin.
  EXPECT_EQ(PixelAt(pixmap, 13, 7), red);
  EXPECT_EQ(PixelAt(pixmap, 2, 1), White());
}

TEST_F(LabelTest, DrawsTheLeftBitmapBesideTheText) {
  struct Case {
    const char* what;
    int bitmap_height, widget_height;
    // Offset that is added to the top margin of 2: (30 - 8 - 4) / 2 = 9 puts the bitmap at row 11,
    // while (20 - 40 - 4) / 2 = -12 puts it at -10, above the window.
    int lbm_y;
  } cases[] = {
      {"centred", 8, 30, (30 - 8 - 4) / 2},
      {"taller than the inside", 40, 20, (20 - 40 - 4) / 2},  // negative: clipped at the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widget w = Make({A(XtNlabel, "ab"), A(XtNheight, c.widget_height),
                     A(XtNleftBitmap, static_cast<XtArgVal>(Bitmap(10, c.bitmap_height, 10)))});
    EXPECT_EQ(Part(w).lbm_y, c.lbm_y);
    // The shell is realized once, in the first pass. A label made later under the realized holder
    // gets its window on creation, and ProcessPending lets it handle its expose.
    if (!XtIsRealized(top_)) RealizeAndWait();
    ProcessPending();
    auto image = Grab(w);
    int top = std::max(2 + c.lbm_y, 0);
    EXPECT_EQ(XGetPixel(image.get(), 4, top), Black());
    EXPECT_EQ(XGetPixel(image.get(), 13, top), Black());
    // The bitmap covers x 4 to 13 and x 14 begins the 4 pixel gap, so the text cell starts at 18.
    EXPECT_EQ(XGetPixel(image.get(), 14, top), White());
    auto [text, end] = Ink(image.get(), Black(), 0, c.widget_height);
    EXPECT_EQ(text, 4) << "the bitmap's ink starts the row";
    EXPECT_GT(end, 18) << "the text follows the bitmap";
    XtDestroyWidget(w);
    ProcessPending();
  }
}

TEST_F(LabelTest, ExposeRegionReachesBackOverTheLeftBitmap) {
  // "ab" centred in 100: the text at x 44..55, the bitmap at x 4..13, y 11..18;
  // the contents' rows are y 8..20.
  Widget w = Make({A(XtNlabel, "ab"), A(XtNwidth, 100), A(XtNheight, 30),
                   A(XtNleftBitmap, static_cast<XtArgVal>(Bitmap(10, 8, 10)))});
  RealizeAndWait();
  ASSERT_EQ(Part(w).label_x, 44);
  struct Case {
    const char* what;
    int x, y, width, height;
    // The contents count as one span from the bitmap's left edge to the text's right edge, x 4 to
    // 55. A region touching that span draws both parts, even at x 25 where neither has ink; x 70
    // or y 25 misses it and draws nothing.
    bool drawn;
  } cases[] = {
      {"the left bitmap only", 6, 14, 2, 2, true},
      {"between the bitmap and the text", 25, 14, 2, 2, true},
      {"the text only", 46, 14, 2, 2, true},
      {"right of the text", 70, 14, 2, 2, false},
      {"below the contents", 6, 25, 60, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // XClearWindow generates no Expose event, so what the grab shows afterwards comes from the
    // direct expose call below.
    XClearWindow(dpy_, XtWindow(w));
    Region region = XCreateRegion();
    XRectangle rect{static_cast<short>(c.x), static_cast<short>(c.y),
                    static_cast<unsigned short>(c.width), static_cast<unsigned short>(c.height)};
    XUnionRectWithRegion(&rect, region, region);
    XtClass(w)->core_class.expose(w, nullptr, region);
    XDestroyRegion(region);
    auto image = Grab(w);
    EXPECT_EQ(XGetPixel(image.get(), 8, 15) == Black(), c.drawn) << "the left bitmap";
    // The bitmap's ink ends at x 13, so a last ink column of 44 or more can only come from the
    // text.
    EXPECT_EQ(Ink(image.get(), Black(), 0, 30).second >= 44, c.drawn) << "the text";
  }
}

TEST_F(LabelTest, SixteenBitTextCountsCharacterPairs) {
  XFontStruct* font =
      XLoadQueryFont(dpy_, "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1");
  ASSERT_NE(font, nullptr);
  // U+203C U+2030, high byte first; as 8-bit text the same bytes are " < 0".
  Widget w = Make({A(XtNlabel, "\x20\x3c\x20\x30"), A(XtNencoding, 1),
                   A(XtNfont, reinterpret_cast<XtArgVal>(font))});
  EXPECT_EQ(Part(w).label_width, 2 * 7);
  // The length counts bytes, not characters: two pairs make 4, while the width is that of two 7
  // pixel glyphs.
  EXPECT_EQ(Part(w).label_len, 4);
  RealizeAndWait();
  auto image = Grab(w);
  auto [first, last] = Ink(image.get(), Black(), 0, w->core.height);
  EXPECT_GE(first, 4);
  EXPECT_LE(last, 4 + 14);
  // The second cell starts at 4 + 7 = 11, so ink beyond that column means the second glyph was
  // drawn too.
  EXPECT_GT(last, 4 + 7) << "two glyphs drawn";

  // Changing only the encoding must measure the same four bytes again, going from 14 to 28 pixels.
  XtVaSetValues(w, XtNencoding, 0, nullptr);
  EXPECT_EQ(Part(w).label_width, 4 * 7) << "re-measured as four 8-bit characters";
}

TEST_F(LabelTest, InsensitiveTextIsStippled) {
  Widget w = Make({A(XtNlabel, "MMMMMM")});
  RealizeAndWait();
  // The temporary image lives until the end of the full expression, so using its raw pointer
  // inside the call is fine; keeping that pointer for later would not be.
  int sensitive = Count(Grab(w).get(), Black());
  XtSetSensitive(w, False);
  ProcessPending();
  auto image = Grab(w);
  int insensitive = Count(image.get(), Black());
  EXPECT_GT(insensitive, 0);
  EXPECT_LT(insensitive, sensitive);
  // The gray tile alternates: no two neighbouring foreground pixels in a row.
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x + 1 < image->width; ++x)
      ASSERT_FALSE(XGetPixel(image.get(), x, y) == Black() &&
                   XGetPixel(image.get(), x + 1, y) == Black())
          << x << "," << y;
  XtSetSensitive(w, True);
  ProcessPending();
  // The same count as before shows that the label returned to its normal GC and that no stippled
  // remains are left.
  EXPECT_EQ(Count(Grab(w).get(), Black()), sensitive);
}

TEST_F(LabelTest, ResizeRecentresAndQueryGeometryAnswers) {
  Widget w = Make({A(XtNlabel, "abcd")});  // preferred 32 x 17
  XtWidgetGeometry preferred;
  struct Case {
    const char* what;
    XtGeometryMask mode;
    Dimension width, height;
    XtGeometryResult answer;
  } cases[] = {
      {"the preferred size", CWWidth | CWHeight, 32, 17, XtGeometryYes},
      {"only the preferred width", CWWidth, 32, 0, XtGeometryNo},
      {"another size", CWWidth | CWHeight, 50, 17, XtGeometryNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XtWidgetGeometry intended{};
    intended.request_mode = c.mode;
    intended.width = c.width;
    intended.height = c.height;
    EXPECT_EQ(XtQueryGeometry(w, &intended, &preferred), c.answer);
    EXPECT_EQ(preferred.request_mode, CWWidth | CWHeight);
    EXPECT_EQ(preferred.width, 32);
    EXPECT_EQ(preferred.height, 17);
  }

  // The new size moves the contents to (100 - 24) / 2 = 38 and (41 - 13) / 2 = 14, without any
  // set_values call.
  XtResizeWidget(w, 100, 41, 1);
  EXPECT_EQ(Part(w).label_x, (100 - 24) / 2);
  EXPECT_EQ(Part(w).label_y, (41 - kLineHeight) / 2);
  // The current size, 100 x 41, now differs from the preferred 32 x 17, so the same kind of query
  // is answered with Almost instead of No.
  EXPECT_EQ(XtQueryGeometry(w, nullptr, &preferred), XtGeometryAlmost);
}

TEST_F(LabelTest, SetValuesResizesOnlyWhenAllowed) {
  Widget w = Make({A(XtNlabel, "abc")}, "label", top_);
  ASSERT_EQ(w->core.width, 18 + 8);

  XtVaSetValues(w, XtNlabel, "abcdefgh", nullptr);
  EXPECT_EQ(w->core.width, 48 + 8) << "resize True takes the preferred size";
  // Width and height are settled separately: the explicit 70 stays, while the height still follows
  // the new text, 2 * 13 + 4 = 30.
  XtVaSetValues(w, XtNlabel, "ab\ncd", XtNwidth, 70, nullptr);
  EXPECT_EQ(w->core.width, 70) << "a requested width is kept";
  EXPECT_EQ(w->core.height, 2 * kLineHeight + 4);

  // From here on a new text may only move the contents inside the 70 x 30 widget.
  XtVaSetValues(w, XtNresize, False, nullptr);
  XtVaSetValues(w, XtNlabel, "abcdefghijk", nullptr);
  EXPECT_EQ(w->core.width, 70);
  EXPECT_EQ(w->core.height, 2 * kLineHeight + 4);
  // Centring would give (70 - 66) / 2 = 2, which is less than the margin of 4.
  EXPECT_EQ(Part(w).label_x, 4) << "66 wide in 70: pinned at the left edge";
  XtVaSetValues(w, XtNlabel, "ab", nullptr);
  EXPECT_EQ(Part(w).label_x, (70 - 12) / 2) << "re-centred in the same size";
  EXPECT_EQ(Part(w).label_y, (2 * kLineHeight + 4 - kLineHeight) / 2);

  XtVaSetValues(w, XtNjustify, XtJustifyRight, nullptr);
  EXPECT_EQ(Part(w).label_x, 70 - (12 + 4));
}

TEST_F(LabelTest, SetValuesFollowsTheFontAndTheMargins) {
  XFontStruct* big = XLoadQueryFont(dpy_, "10x20");
  ASSERT_NE(big, nullptr);
  Widget w = Make({A(XtNlabel, "MMMM"), A(XtNjustify, XtJustifyLeft)}, "label", top_);
  XtVaSetValues(w, XtNfont, big, nullptr);
  RealizeAndWait();
  EXPECT_EQ(Part(w).label_width, 4 * 10);
  EXPECT_EQ(Part(w).label_height, big->max_bounds.ascent + big->max_bounds.descent);
  EXPECT_EQ(w->core.width, 4 * 10 + 8);
  auto [first, last] = Ink(Grab(w).get(), Black(), 0, w->core.height);
  // Four characters of the old font span at most 24 columns, so wider ink cannot come from a GC
  // that still holds it.
  EXPECT_GT(last - first, 4 * kCharWidth) << "drawn in the new font";

  // New margins move the contents within the same size.
  XtVaSetValues(w, XtNinternalWidth, 1, XtNinternalHeight, 0, nullptr);
  EXPECT_EQ(w->core.width, 4 * 10 + 8);
  // The text is left-justified without shadow or bitmap, so its x equals the new internal width,
  // 1.
  EXPECT_EQ(Part(w).label_x, 1);
}

TEST_F(LabelTest, SetValuesKeepsTheTextSafe) {
  Widget w = Make({A(XtNlabel, "hello")}, "label", top_);
  String current = nullptr;
  XtVaGetValues(w, XtNlabel, &current, nullptr);
  // The new text lies inside the storage it replaces, so set_values must copy it before freeing
  // the old one. `current` may dangle after this call and is not used again.
  XtVaSetValues(w, XtNlabel, current + 1, nullptr);  // points into the old copy
  EXPECT_STREQ(Part(w).label, "ello");

  XtVaSetValues(w, XtNlabel, nullptr, nullptr);
  // Here the label is the name pointer itself, unlike at creation, where the name is copied.
  EXPECT_EQ(Part(w).label, w->core.name) << "no text: the widget's name";
  EXPECT_EQ(w->core.width, 5 * kCharWidth + 8);
  // Replacing the text, and later destroying the widget, exercises the rule that core.name is
  // never freed as if it were the label's own copy.
  XtVaSetValues(w, XtNlabel, "x", nullptr);
  EXPECT_STREQ(Part(w).label, "x");
  XtDestroyWidget(w);
}

TEST_F(LabelTest, SetValuesRedrawsInNewColoursAndBitmaps) {
  Widget w = Make({A(XtNlabel, "MMMM"), A(XtNresize, False), A(XtNwidth, 80)});
  RealizeAndWait();
  unsigned long red = NamedPixel("red");
  XtVaSetValues(w, XtNforeground, red, nullptr);
  ProcessPending();
  auto image = Grab(w);
  EXPECT_GT(Count(image.get(), red), 0);
  // No black pixel may remain: the old text has to be cleared and the new one drawn with the
  // changed foreground.
  EXPECT_EQ(Count(image.get(), Black()), 0);

  // A left bitmap given later is measured and drawn even without resizing.
  XtVaSetValues(w, XtNleftBitmap, Bitmap(6, 6, 6), nullptr);
  ProcessPending();
  EXPECT_EQ(Part(w).lbm_width, 6u);
  EXPECT_EQ(w->core.width, 80);
  EXPECT_EQ(PixelAt(w, 4, 2 + Part(w).lbm_y), red);
  // The bitmap and its gap end at 4 + 6 + 4 = 14, left of the centred position (80 - 24) / 2 = 28,
  // so the text does not move.
  EXPECT_EQ(Part(w).label_x, (80 - 24) / 2);
}

// Resources given as strings: the Justify converter, colours and a bitmap
// file named by its path.
class LabelResourceTest : public LabelTest {
 protected:
  // The file has to exist before a resource can name it, so it is written here, where its path
  // goes into the resource list. The bitmap is 4 x 3 with all its pixels set.
  std::vector<std::string> FallbackResources() override {
    char name[] = "/tmp/kivlabelXXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) {
      const char bits[] =
          "#define b_width 4\n#define b_height 3\n"
          "static char b_bits[] = {\n   0x0f, 0x0f, 0x0f};\n";
      // sizeof counts the terminating zero, which does not belong in the file. The path is kept
      // only if the whole text was written.
      bool written = write(fd, bits, sizeof bits - 1) == static_cast<ssize_t>(sizeof bits - 1);
      close(fd);
      if (written) bitmap_file_ = name;
    }
    auto resources = LabelTest::FallbackResources();
    resources.insert(resources.end(),
                     {"*right.justify: Right", "*left.justify: LEFT", "*left.foreground: red",
                      "*left.leftBitmap: " + bitmap_file_, "*file.bitmap: " + bitmap_file_});
    return resources;
  }
  void TearDown() override {
    // The file must outlive the widgets' resource conversion, so it is removed only at the end of
    // the test.
    if (!bitmap_file_.empty()) std::remove(bitmap_file_.c_str());
    LabelTest::TearDown();
  }
  std::string bitmap_file_;
};

TEST_F(LabelResourceTest, StringResourcesGoThroughTheConverters) {
  // The widget names select the resources: each matches the "*right.", "*left." or "*file."
  // entries, and no arguments are passed that would override them.
  Widget right = Make({}, "right");
  Widget left = Make({}, "left");
  Widget file = Make({}, "file");
  EXPECT_EQ(Part(right).justify, XtJustifyRight);
  EXPECT_EQ(Part(left).justify, XtJustifyLeft);
  EXPECT_EQ(Part(left).foreground, NamedPixel("red"));
  EXPECT_EQ(Part(left).lbm_width, 4u);
  EXPECT_EQ(Part(file).label_width, 4);
  EXPECT_EQ(Part(file).label_height, 3);
  // A string that a converter rejects produces a warning, so an empty list backs up the value
  // checks above.
  EXPECT_TRUE(Warnings().empty());
}

// Font sets: an international Label under a UTF-8 locale with a real font
// set measures and draws characters, not bytes.
class LabelFontSetTest : public kivtest::InUtf8Locale<LabelTest> {
 protected:
  std::vector<std::string> FallbackResources() override {
    auto resources = LabelTest::FallbackResources();
    resources.push_back("*fontSet: -misc-fixed-medium-r-normal--13-120-75-75-c-70-*-*");
    resources.push_back("*international: True");
    return resources;
  }
};

TEST_F(LabelFontSetTest, MeasuresAndDrawsCharacters) {
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::strstr(locale, "UTF-8"), nullptr) << locale;
  // The literal is split after \x9f because a hex escape takes in as many hex digits as follow,
  // and the letter e is one.
  Widget w = Make({A(XtNlabel,
                     "Gr\xc3\xb6\xc3\x9f"
                     "e\nab")});
  ASSERT_TRUE(reinterpret_cast<LabelWidget>(w)->simple.international);
  XFontSet fs = Part(w).fontset;
  ASSERT_NE(fs, nullptr);
  const XRectangle& ink = XExtentsOfFontSet(fs)->max_ink_extent;
  EXPECT_EQ(Part(w).label_width, 5 * 7) << "five characters of seven bytes";
  // With a font set the line height is that of the set's largest ink extent, not the ascent and
  // descent of a single font.
  EXPECT_EQ(Part(w).label_height, 2 * ink.height);
  EXPECT_EQ(Part(w).label_len, KIV_LABEL_MULTI_LINE);
  RealizeAndWait();
  auto image = Grab(w);
  int y = Part(w).label_y;
  auto [first, last] = Ink(image.get(), Black(), y, y + ink.height);
  auto [second, second_last] = Ink(image.get(), Black(), y + ink.height, y + 2 * ink.height);
  EXPECT_GE(first, Part(w).label_x);
  // The fifth character's cell begins 28 pixels after the first, so ink beyond that offset shows
  // the line was not cut short by counting bytes as characters.
  EXPECT_GT(last, first + 4 * 7) << "all five characters drawn";
  EXPECT_GE(second, 0) << "the second line is drawn below the first";
  // "ab" is only 14 pixels wide and shares the left edge of the first line, so its ink ends well
  // before that line's does.
  EXPECT_LT(second_last, first + 2 * 7);
}

TEST_F(LabelFontSetTest, HugeLineDrawsWhatTheWindowShows) {
  std::string text;
  // Makes 300,000 bytes. Cutting the line to what the window shows must respect character
  // boundaries, as half of a two-byte sequence is not valid text.
  for (int i = 0; i < 150000; ++i) text += "\xc3\xb6";  // two bytes each
  auto show = [&] {
    Widget w =
        Make({A(XtNlabel, text.c_str()), A(XtNjustify, XtJustifyLeft), A(XtNborderWidth, 0)});
    RealizeAndWait();
    auto image = Grab(holder_);
    int y = Part(w).label_y;
    auto [first, last] = Ink(image.get(), Black(), y, y + Part(w).label_height);
    // A missing line gives first = -1. The ink may start up to 2 pixels inside the first cell,
    // which begins at 4, and must run close to the holder's right edge at 240.
    std::exit(first < 0 || first > 6 || last < 230 ? 2 : 0);
  };
  EXPECT_EXIT(show(), testing::ExitedWithCode(0), "");
}

TEST(LabelRegistry, LabelAndThreeDHaveTheirRows) {
  // The rows hold addresses of the class variables, not their values, so each registry entry is
  // compared with the variable itself.
  const std::pair<const char*, WidgetClass*> rows[] = {{"label", &labelWidgetClass},
                                                       {"threeD", &threeDWidgetClass}};
  for (auto [label, class_pointer] : rows) kivtest::ExpectRegistryRow(label, class_pointer);
}

}  // namespace
