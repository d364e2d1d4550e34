// SPDX-License-Identifier: MIT
// The menu entries: SmeBSB's size, drawing, highlighting and errors,
// SmeThreeD's frame and colours, SmeLine's bar.
#include "MenuTest.h"

#include <kiv/ThreeD.h>

#include <clocale>
#include <cstring>

namespace menutest {
namespace {

// Geometry is computed when an entry is created, so size checks can run on an unshown menu, while
// pixel checks need Show first because they read the mapped window. Tests then drive the entries
// by calling their class methods directly, with no pointer events involved.
class EntryTest : public MenuTest {
 protected:
  // A realized, mapped menu holding the entries made so far.
  void Show(Widget menu) { PopupAt(menu, 100, 100); }

  // The cast into the private record is unchecked, so pass SmeBSB entries here and never a
  // SmeLine, whose record has a different layout.
  XFontStruct* FontOf(Widget entry) { return reinterpret_cast<SmeBSBObject>(entry)->sme_bsb.font; }
};

// Works from the font the entry itself resolved, so the expected sizes hold whatever font is the
// default. The empty label with margins of 4 and a shadow of 2 must come out 0 + 4 + 4 + 2 * 2 =
// 12 pixels wide.
TEST_F(EntryTest, DefaultSizeFollowsFontMarginsVerticalSpaceAndShadow) {
  Widget menu = MakeMenu();
  struct Case {
    const char* label;
    int vert_space, shadow, left, right;
  } cases[] = {
      {"Open", 25, 2, 4, 4},
      {"", 25, 2, 4, 4},  // no text: margins and shadows only
      {"Wider text", 0, 0, 10, 1},
      {"x", 100, 5, 0, 0},
  };
  for (const Case& c : cases) {
    Widget e = MakeEntry(menu, "entry",
                         {{XtNlabel, reinterpret_cast<XtArgVal>(c.label)},
                          {XtNvertSpace, c.vert_space},
                          {XtNshadowWidth, c.shadow},
                          {XtNleftMargin, c.left},
                          {XtNrightMargin, c.right}});
    XFontStruct* font = FontOf(e);
    const int line = font->max_bounds.ascent + font->max_bounds.descent;
    const int text = XTextWidth(font, c.label, static_cast<int>(strlen(c.label)));
    EXPECT_EQ(e->core.width, text + c.left + c.right + 2 * c.shadow) << c.label;
    // The vertical space is a percentage of the line height, and the division comes last and
    // truncates: a 13 pixel line with 25 gives 1625 / 100 = 16, plus 4 for the shadows, 20 in all.
    EXPECT_EQ(e->core.height, line * (100 + c.vert_space) / 100 + 2 * c.shadow) << c.label;
    // Each case leaves the menu empty again, so the next entry is measured without a sibling that
    // could widen it.
    XtDestroyWidget(e);
  }
  // A null label shows the entry's name.
  Widget named = MakeEntry(menu, "Named");
  EXPECT_STREQ(reinterpret_cast<SmeBSBObject>(named)->sme_bsb.label, "Named");
  // No margins or shadow are passed here, so the 12 checks the defaults: 4 + 4 for the margins and
  // 2 on each side for the shadow.
  EXPECT_EQ(named->core.width, XTextWidth(FontOf(named), "Named", 5) + 12);
}

TEST_F(EntryTest, ChangingTheLabelResizesTheEntryAndTheMenu) {
  Widget menu = MakeMenu();
  Widget e = MakeEntry(menu, "e", {{XtNlabel, reinterpret_cast<XtArgVal>("ab")}});
  Show(menu);
  // Copied before the change, since the resize overwrites the field in the menu's record.
  const Dimension before = menu->core.width;
  XtVaSetValues(e, XtNlabel, "a much longer label", nullptr);
  ProcessPending();
  const int expected = XTextWidth(FontOf(e), "a much longer label", 19) + 12;
  EXPECT_EQ(e->core.width, expected);
  // The menu was given no width and has a single entry, so the entry's new width has to become the
  // menu's as well.
  EXPECT_EQ(menu->core.width, expected);
  EXPECT_GT(menu->core.width, before);
}

TEST_F(EntryTest, HighlightDrawsARaisedFrameAndUnhighlightErasesIt) {
  Widget menu = MakeMenu();
  Widget e = MakeEntry(menu, "e", {{XtNlabel, reinterpret_cast<XtArgVal>("Entry")}});
  Show(menu);
  // The last column and row inside the entry. Probing each band at its midpoint stays clear of the
  // corners, where red and blue meet.
  const int right = e->core.width - 1, bottom = e->core.height - 1;
  EXPECT_EQ(EntryPixel(e, 0, bottom / 2), white_);
  CallClassMethod(e, &SmeClassPart::highlight);
  EXPECT_EQ(EntryPixel(e, 0, bottom / 2), red_);       // left band
  EXPECT_EQ(EntryPixel(e, right / 2, 0), red_);        // top band
  EXPECT_EQ(EntryPixel(e, right, bottom / 2), blue_);  // right band
  EXPECT_EQ(EntryPixel(e, right / 2, bottom), blue_);  // bottom band
  CallClassMethod(e, &SmeClassPart::unhighlight);
  for (auto [x, y] : {std::pair{0, bottom / 2}, {right / 2, 0}, {right, bottom / 2}})
    EXPECT_EQ(EntryPixel(e, x, y), white_);
}

// The empty label keeps text ink away from the probed pixels, and the zero shadow width leaves no
// frame to draw, so black at two opposite corners means the whole row was filled.
TEST_F(EntryTest, WithoutShadowHighlightInvertsTheRowAndBack) {
  Widget menu = MakeMenu();
  Widget e =
      MakeEntry(menu, "e", {{XtNlabel, reinterpret_cast<XtArgVal>("")}, {XtNshadowWidth, 0}});
  Show(menu);
  CallClassMethod(e, &SmeClassPart::highlight);
  EXPECT_EQ(EntryPixel(e, 1, 1), black_);
  EXPECT_EQ(EntryPixel(e, e->core.width - 1, e->core.height - 1), black_);
  CallClassMethod(e, &SmeClassPart::unhighlight);
  EXPECT_EQ(EntryPixel(e, 1, 1), white_);
}

TEST_F(EntryTest, FrameIsErasedWhenNotShadowedAndAbsentWithZeroWidth) {
  Widget menu = MakeMenu({{XtNwidth, 60}});
  Widget e = MakeEntry(menu, "e", {{XtNlabel, reinterpret_cast<XtArgVal>("")}});
  Widget flat =
      MakeEntry(menu, "flat", {{XtNlabel, reinterpret_cast<XtArgVal>("")}, {XtNshadowWidth, 0}});
  Show(menu);
  auto draw_shadows = [&](Widget entry) {
    // Calls the frame drawing through the class record on its own, so highlight cannot set the
    // shadowed state first. The entry's own flag then decides between drawing and erasing.
    reinterpret_cast<SmeBSBObjectClass>(XtClass(entry))->sme_threeD_class.draw_shadows(entry);
    ProcessPending();
  };
  // Paint over the entry's first column, then let the not-shadowed frame
  // paint it back in the menu's background.
  XSetForeground(dpy_, DefaultGC(dpy_, DefaultScreen(dpy_)), black_);
  // The column spans the menu's full height at x 0, so one fill covers the left edge of both
  // entries. It goes over the same connection as the entries' drawing, which keeps it ahead of the
  // draw_shadows calls that follow.
  XFillRectangle(dpy_, XtWindow(menu), DefaultGC(dpy_, DefaultScreen(dpy_)), 0, 0, 1,
                 menu->core.height);
  draw_shadows(e);
  EXPECT_EQ(EntryPixel(e, 0, 5), white_);
  // No frame at all: the black column stays.
  XtVaSetValues(flat, "shadowed", True, nullptr);
  // With shadowed set to True, the zero width is the one reason left for nothing to be painted.
  draw_shadows(flat);
  EXPECT_EQ(EntryPixel(flat, 0, 5), black_);
}

TEST_F(EntryTest, StippledFramesOnWhiteUseTheDiagonalPatterns) {
  Widget menu = MakeMenu({{XtNwidth, 60}});
  // Created without MakeEntry, which would turn beNiceToColormap off and set fixed shadow pixels,
  // and so bypass the stippled frame tested here.
  Widget e = XtVaCreateManagedWidget("e", smeBSBObjectClass, menu, XtNlabel, "", nullptr);
  Show(menu);
  CallClassMethod(e, &SmeClassPart::highlight);
  int whites = 0, blacks = 0;
  // Eight neighbouring pixels cover one full period of the pattern, so the count does not depend
  // on where it starts. Beginning at 4 keeps clear of the left band.
  for (int x = 4; x < 12; ++x) {
    unsigned long p = EntryPixel(e, x, 0);
    whites += p == white_;
    blacks += p == black_;
  }
  // The light diagonal: three of every eight pixels white on black.
  EXPECT_EQ(whites + blacks, 8);
  EXPECT_EQ(whites, 3);
}

TEST_F(EntryTest, ShadowColoursComeFromTheMenuBackground) {
  Widget menu = XtVaCreatePopupShell("menu", simpleMenuWidgetClass, top_, XtNbackground,
                                     NamedPixel("#808080"), nullptr);
  Widget e = XtVaCreateManagedWidget("e", smeBSBObjectClass, menu, XtNtopShadowContrast, 20,
                                     XtNbottomShadowContrast, 40, nullptr);
  Widget line = XtVaCreateManagedWidget("line", smeLineObjectClass, menu, nullptr);
  XColor top{}, bottom{}, none{};
  // Starts nonzero so that the zero sum at the end proves the call wrote black for the separator,
  // rather than leaving the colour untouched.
  none.red = none.green = none.blue = 1;
  KivSme3dComputeTopShadowRGB(e, &top);
  KivSme3dComputeBottomShadowRGB(e, &bottom);
  KivSme3dComputeTopShadowRGB(line, &none);
  XColor gray{};
  gray.pixel = menu->core.background_pixel;
  // Asks the server for the colour really allocated to the pixel, which may differ from the one
  // named, so both contrasts are worked out from the same base as the entry's.
  XQueryColor(dpy_, DefaultColormapOfScreen(XtScreen(menu)), &gray);
  // A contrast of 20 brightens to 120 percent and one of 40 darkens to 60 percent, with fractions
  // cut off: a component of 32896 gives 39475 for the top and 19737 for the bottom.
  EXPECT_EQ(top.red, static_cast<unsigned short>(gray.red * 1.2));
  EXPECT_EQ(bottom.green, static_cast<unsigned short>(gray.green * 0.6));
  EXPECT_EQ(none.red + none.green + none.blue, 0);
}

TEST_F(EntryTest, InsensitiveEntriesAndEntriesOfInsensitiveMenusAreStippled) {
  Widget menu = MakeMenu();
  Widget e = MakeEntry(menu, "e", {{XtNlabel, reinterpret_cast<XtArgVal>("MMMMMMMM")}});
  Show(menu);
  // The text's black pixels: the gray GC's tile keeps about half of them.
  auto text_blacks = [&] {
    // Grabs a new image on each call, so every count reflects the window as it is after the latest
    // redraw.
    auto image = Grab(menu);
    int n = 0;
    for (int y = e->core.y; y < e->core.y + e->core.height; ++y)
      for (int x = 0; x < e->core.width; ++x) n += XGetPixel(image.get(), x, y) == black_;
    return n;
  };
  const int solid = text_blacks();
  // Makes sure there is enough ink for the ratio below to mean something; with a handful of
  // pixels, a stippled text could pass or fail by chance.
  ASSERT_GT(solid, 20);
  XtSetSensitive(e, False);
  ProcessPending();
  const int stippled = text_blacks();
  EXPECT_GT(stippled, 0);
  // The bound is loose because the share that survives depends on how the glyphs fall on the tile:
  // of 100 solid pixels, 1 to 74 may remain.
  EXPECT_LT(stippled, solid * 3 / 4);
  // Insensitive through its menu: the entry itself stays sensitive.
  XtSetSensitive(e, True);
  ProcessPending();
  EXPECT_EQ(text_blacks(), solid);
  XtSetSensitive(menu, False);
  // Zero width and height clear the whole window, and True asks for Expose events, which make the
  // entries draw again under the menu's new state.
  XClearArea(dpy_, XtWindow(menu), 0, 0, 0, 0, True);
  ProcessPending();
  // An exact match shows that both kinds of insensitivity draw the text through the same pattern
  // at the same position.
  EXPECT_EQ(text_blacks(), stippled);
}

TEST_F(EntryTest, JustificationAndBitmapsPlaceTheContents) {
  static const char kSolid[8] = {'\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff'};
  Pixmap bitmap = XCreateBitmapFromData(dpy_, DefaultRootWindow(dpy_), kSolid, 8, 8);
  // A fixed width leaves room for the text to move in.
  Widget menu = MakeMenu({{XtNwidth, 120}});
  struct Case {
    XtJustify justify;
    const char* name;
  } cases[] = {{XtJustifyLeft, "left"}, {XtJustifyCenter, "center"}, {XtJustifyRight, "right"}};
  std::vector<Widget> entries;
  for (const Case& c : cases)
    entries.push_back(MakeEntry(menu, c.name,
                                {{XtNlabel, reinterpret_cast<XtArgVal>("MM")},
                                 {XtNjustify, c.justify},
                                 {XtNleftMargin, 20},
                                 {XtNrightMargin, 12},
                                 {XtNleftBitmap, static_cast<XtArgVal>(bitmap)},
                                 {XtNrightBitmap, static_cast<XtArgVal>(bitmap)}}));
  Show(menu);
  auto image = Grab(menu);
  for (size_t i = 0; i < entries.size(); ++i) {
    Widget e = entries[i];
    const int text_width = XTextWidth(FontOf(e), "MM", 2);
    const int s = 2, width = e->core.width;
    // The x before the shadow is added. For an entry 120 wide and text 14 wide this gives 20 on
    // the left, 20 + (120 - 32 - 14) / 2 = 57 in the centre and 120 - 26 = 94 on the right; 32 is
    // the two margins together.
    const int text_x = cases[i].justify == XtJustifyLeft     ? 20
                       : cases[i].justify == XtJustifyCenter ? 20 + (width - 32 - text_width) / 2
                                                             : width - (12 + text_width);
    // The text's ink starts at its x, past the shadow, within a glyph's bearing.
    int first_ink = -1;
    // Goes column by column, so the first hit is the leftmost ink; the break ends the inner loop
    // and the first_ink test the outer one. The limits keep the bitmaps out: at width 120 they
    // fill columns 8 to 15 and 108 to 115, and the scan covers 20 to 107.
    for (int x = 20; x < width - 12 && first_ink < 0; ++x)
      for (int y = e->core.y + s; y < e->core.y + e->core.height - s; ++y)
        if (XGetPixel(image.get(), x, y) == black_) {
          first_ink = x;
          break;
        }
    EXPECT_GE(first_ink, text_x + s) << cases[i].name;
    EXPECT_LE(first_ink, text_x + s + 2) << cases[i].name;
    // The bitmaps sit in the middle of their margins.
    const int middle = e->core.y + e->core.height / 2;
    // Centres an 8 pixel bitmap in each margin, inside the shadow: 2 + 6 = 8 on the left, and 120
    // - 2 - 10 = 108 on the right. The checks below take the first and last column of each bitmap
    // and the one just outside it.
    const int left_x = s + (20 - 8) / 2, right_x = width - s - (12 + 8) / 2;
    EXPECT_EQ(XGetPixel(image.get(), left_x, middle), black_) << cases[i].name;
    EXPECT_EQ(XGetPixel(image.get(), left_x + 7, middle), black_) << cases[i].name;
    EXPECT_EQ(XGetPixel(image.get(), left_x - 1, middle), white_) << cases[i].name;
    EXPECT_EQ(XGetPixel(image.get(), right_x, middle), black_) << cases[i].name;
    EXPECT_EQ(XGetPixel(image.get(), right_x + 7, middle), black_) << cases[i].name;
    EXPECT_EQ(XGetPixel(image.get(), right_x + 8, middle), white_) << cases[i].name;
  }
}

using EntryDeathTest = EntryTest;

// The suite name ends in DeathTest so that googletest runs it ahead of the other suites.
TEST_F(EntryDeathTest, BitmapsThatCannotBeCopiedStopTheProgram) {
  Pixmap deep = XCreatePixmap(dpy_, DefaultRootWindow(dpy_), 8, 8, DefaultDepth(dpy_, 0));
  Widget menu = MakeMenu();
  // The statement runs in a child process, so its exit does not end the test program. The message
  // is a regular expression matched against the child's standard error, hence the escaped full
  // stops.
  EXPECT_EXIT(
      XtVaCreateManagedWidget("deep", smeBSBObjectClass, menu, XtNleftBitmap, deep, nullptr),
      testing::ExitedWithCode(1),
      "bitmapDepth/smeBSB/KivError: "
      "Kiv SmeBSB Object: Left Bitmap of entry  \"deep\" is not one bit deep\\.");
  // With an X error handler that returns, the failed geometry request is
  // seen by the entry itself.
  EXPECT_EXIT(
      {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XtVaCreateManagedWidget("gone", smeBSBObjectClass, menu, XtNrightBitmap,
                                static_cast<Pixmap>(0x3fffff), nullptr);
      },
      testing::ExitedWithCode(1),
      "bitmapGeometry/smeBSB/KivError: "
      "Kiv SmeBSB Object: Could not get Right Bitmap geometry information for menu "
      "entry  \"gone\"\\.");
}

TEST_F(EntryTest, SeparatorIsLineWidthHighAndDrawnAtItsCentre) {
  Widget menu = MakeMenu({{XtNwidth, 40}});
  Widget plain = XtVaCreateManagedWidget("plain", smeLineObjectClass, menu, XtNlineWidth, 3,
                                         XtNforeground, black_, nullptr);
  // No height was given, so the bar takes its line width as its height, already at creation.
  EXPECT_EQ(plain->core.height, 3);
  Widget tall = XtVaCreateManagedWidget("tall", smeLineObjectClass, menu, XtNheight, 10,
                                        XtNlineWidth, 2, XtNforeground, black_, nullptr);
  Show(menu);
  // The bar starts at (10 - 2) / 2 = 4 and fills rows 4 and 5, so rows 3 and 6 are the background
  // on either side. Columns 0 and 39 show that it spans the menu's full width.
  EXPECT_EQ(EntryPixel(tall, 20, 3), white_);
  EXPECT_EQ(EntryPixel(tall, 0, 4), black_);
  EXPECT_EQ(EntryPixel(tall, 39, 5), black_);
  EXPECT_EQ(EntryPixel(tall, 20, 6), white_);
  // A new line width alone redraws the bar.
  XtVaSetValues(tall, XtNlineWidth, 6, nullptr);
  ProcessPending();
  // A line width of 6 moves the start to (10 - 6) / 2 = 2, so the bar now fills rows 2 to 7.
  EXPECT_EQ(EntryPixel(tall, 20, 2), black_);
  EXPECT_EQ(EntryPixel(tall, 20, 7), black_);
  EXPECT_EQ(EntryPixel(tall, 20, 1), white_);
  // A new foreground alone is not drawn.
  XtVaSetValues(plain, XtNforeground, red_, nullptr);
  // Forces a full repaint, so the black found below means the bar still draws in its old colour,
  // and not merely that no redraw had happened yet.
  XClearArea(dpy_, XtWindow(menu), 0, 0, 0, 0, True);
  ProcessPending();
  EXPECT_EQ(EntryPixel(plain, 20, 1), black_);
}

TEST_F(EntryTest, StippledSeparatorPatternStartsAtTheBarsTopWherever) {
  // Only the pattern's first row is set: the bar's first row is drawn and
  // its second is not, at any y the menu gives the bar.
  static const char kFirstRow[8] = {'\xff', 0, 0, 0, 0, 0, 0, 0};
  Pixmap stipple = XCreateBitmapFromData(dpy_, DefaultRootWindow(dpy_), kFirstRow, 8, 8);
  // The top margin of 3 and the bars' height of 5 put the three bars at different offsets within
  // the eight-row pattern, so a pattern anchored to the window could not suit them all.
  Widget menu = MakeMenu({{XtNwidth, 40}, {XtNtopMargin, 3}});
  std::vector<Widget> bars;
  for (const char* name : {"a", "b", "c"})
    bars.push_back(XtVaCreateManagedWidget(name, smeLineObjectClass, menu, XtNlineWidth, 2,
                                           XtNheight, 5, XtNstipple, stipple, XtNforeground, black_,
                                           nullptr));
  Show(menu);
  for (Widget bar : bars) {
    // Integer division gives 1, so the two-pixel bar fills rows 1 and 2 of its five.
    const int top = (5 - 2) / 2;
    EXPECT_EQ(EntryPixel(bar, 10, top), black_) << XtName(bar) << " at " << bar->core.y;
    EXPECT_EQ(EntryPixel(bar, 10, top + 1), white_) << XtName(bar);
  }
}

// An international entry under a UTF-8 locale measures characters of its
// font set and draws them through the font set.
class EntryFontSetTest : public kivtest::InUtf8Locale<EntryTest> {
 protected:
  // Pins the font set to a fixed-cell font seven pixels wide, which the width arithmetic in the
  // test relies on.
  std::vector<std::string> FallbackResources() override {
    return {"*fontSet: -misc-fixed-medium-r-normal--13-120-75-75-c-70-*-*"};
  }
};

TEST_F(EntryFontSetTest, MeasuresAndDrawsCharactersOfTheFontSet) {
  // Without a UTF-8 locale the label's bytes would not be read as five characters, so the test
  // stops here rather than fail on a misleading width.
  ASSERT_NE(std::strstr(std::setlocale(LC_CTYPE, nullptr), "UTF-8"), nullptr);
  Widget menu = MakeMenu();
  // The label is five characters in seven bytes. Its literal is split before the last letter
  // because a hex escape would otherwise take the e as one more digit.
  Widget e = MakeEntry(menu, "e",
                       {{XtNlabel, reinterpret_cast<XtArgVal>("Gr\xc3\xb6\xc3\x9f"
                                                              "e")},
                        {XtNinternational, True}});
  XFontSet fs = reinterpret_cast<SmeBSBObject>(e)->sme_bsb.fontset;
  ASSERT_NE(fs, nullptr);
  // The extents belong to the font set, so they are referenced here and not freed.
  const XRectangle& ink = XExtentsOfFontSet(fs)->max_ink_extent;
  // 35 for the text, 8 for the margins and 4 for the shadows make 47; counting bytes instead of
  // characters would give 61.
  EXPECT_EQ(e->core.width, 5 * 7 + 8 + 4) << "five characters of seven pixels";
  EXPECT_EQ(e->core.height, ink.height * 125 / 100 + 4);
  Show(menu);
  auto image = Grab(menu);
  int rightmost = -1;
  for (int y = e->core.y; y < e->core.y + e->core.height; ++y)
    for (int x = 0; x < e->core.width; ++x)
      if (XGetPixel(image.get(), x, y) == black_) rightmost = std::max(rightmost, x);
  // The text starts at 2 + 4 = 6, so the fifth character's cell begins at 6 + 28 = 34, and ink
  // beyond that shows the last one was reached.
  EXPECT_GT(rightmost, 2 + 4 + 4 * 7) << "all five characters drawn";
  // Highlighting works the same.
  CallClassMethod(e, &SmeClassPart::highlight);
  EXPECT_EQ(EntryPixel(e, 0, e->core.height / 2), red_);
}

}  // namespace
}  // namespace menutest
