// SPDX-License-Identifier: MIT
// MultiSink: font-set metrics, a character beyond 16 bits measured and drawn
// as one, tab stops kept across font sets.
#include "../im/InternationalText.h"

namespace {

using kivtest::InternationalTextTest;

// Checks the sink's measuring, drawing and tab stops against answers taken straight from Xlib for
// the same font set, so few pixel sizes are written into the tests. Text positions count 16-bit
// units while the Xlib calls count wide characters, and the tests lean on that difference: one
// character beyond 16 bits takes two positions. SetUp makes holder_ under the base class's top_,
// and each test then builds its text inside it.
class MultiSinkTest : public InternationalTextTest {
 protected:
  void SetUp() override {
    InternationalTextTest::SetUp();
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 400,
                                      XtNheight, 200, nullptr);
  }
  int Escapement(const wchar_t* s) {
    return XwcTextEscapement(font_set_, s, static_cast<int>(std::wcslen(s)));
  }
  // Measures from start to end as if the line began at x 0, checks the height on the way, and
  // passes back the position where measuring stopped, which can lie beyond end.
  int Distance(KivTextPosition start, KivTextPosition end, KivTextPosition* reached = nullptr) {
    int width = 0, height = 0;
    KivTextPosition pos = 0;
    KivTextSinkFindDistance(sink_, start, 0, end, &width, &pos, &height);
    EXPECT_EQ(height, LineHeight());
    if (reached) *reached = pos;
    return width;
  }
  Widget holder_ = nullptr;
};

TEST_F(MultiSinkTest, LinesAreTheFontSetsLogicalHeight) {
  MakeText(holder_, "abc");
  EXPECT_EQ(KivTextSinkMaxLines(sink_, static_cast<Dimension>(3 * LineHeight())), 3);
  // One pixel less than three lines leaves room for two, since a partial line does not count.
  EXPECT_EQ(KivTextSinkMaxLines(sink_, static_cast<Dimension>(3 * LineHeight() - 1)), 2);
  EXPECT_EQ(KivTextSinkMaxHeight(sink_, 2), 2 * LineHeight());
}

// U+1F600 is beyond 16 bits: its two units are measured as the font set
// measures the one character, and a line is never cut between them.
TEST_F(MultiSinkTest, APairIsMeasuredAsOneCharacter) {
  MakeText(holder_, "\xce\xb1\xf0\x9f\x98\x80z");  // α 😀 z: units 0, 1-2, 3
  const int smiley = Escapement(L"\U0001F600"), alpha = Escapement(L"\u03b1");
  // A zero-width glyph would make the width checks below pass without measuring anything.
  ASSERT_GT(smiley, 0);
  KivTextPosition reached = 0;
  EXPECT_EQ(Distance(1, 3, &reached), smiley);
  EXPECT_EQ(reached, 3);
  EXPECT_EQ(Distance(1, 2, &reached), smiley);  // half a pair measures the whole
  EXPECT_EQ(reached, 3);
  EXPECT_EQ(Distance(0, 4), alpha + smiley + Escapement(L"z"));

  KivTextPosition pos = 0;
  int width = 0, height = 0;
  // One pixel too little for the pair: the position falls back to 1, before both units, and never
  // to 2 between them. With that pixel added, the next call reaches 3.
  KivTextSinkFindPosition(sink_, 0, 0, alpha + smiley - 1, False, &pos, &width, &height);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(width, alpha);
  KivTextSinkFindPosition(sink_, 0, 0, alpha + smiley, False, &pos, &width, &height);
  EXPECT_EQ(pos, 3);
}

TEST_F(MultiSinkTest, DrawsAsXwcDrawImageStringDoes) {
  MakeText(holder_, "\xce\x93\xd0\x96\xc3\xa9\xf0\x9f\x98\x80!", 300, 60);  // Γ Ж é 😀 !
  // A caret drawn over the line would count as differing pixels.
  XtVaSetValues(text_, XtNdisplayCaret, False, nullptr);
  RealizeAndWait();
  Pixmap pixmap =
      XCreatePixmap(dpy_, XtWindow(text_), 300, 60, DefaultDepthOfScreen(XtScreen(text_)));
  XGCValues v;
  v.foreground = white_;
  v.background = black_;
  GC clear = XCreateGC(dpy_, pixmap, GCForeground | GCBackground, &v);
  // A new pixmap has undefined contents, so it is filled with the background colour before
  // drawing.
  XFillRectangle(dpy_, pixmap, clear, 0, 0, 300, 60);
  v.foreground = black_;
  v.background = white_;
  GC draw = XCreateGC(dpy_, pixmap, GCForeground | GCBackground, &v);
  const KivTextMargin& margin = reinterpret_cast<TextWidget>(text_)->text.margin;
  const wchar_t shown[] = L"\u0393\u0416\u00e9\U0001F600!";
  // The y argument is the baseline, hence the ascent added to the top margin. The count is 5
  // because the smiley is one wide character here, though it fills two units in the text.
  XwcDrawImageString(dpy_, pixmap, font_set_, draw, margin.left, margin.top + Ascent(), shown, 5);
  XImage* expected = XGetImage(dpy_, pixmap, 0, 0, 300, 60, AllPlanes, ZPixmap);
  auto actual = Grab(text_);
  int right = margin.left + Escapement(shown);
  int differing = 0;
  // The comparison covers just the rectangle of the drawn line, one line high and as wide as the
  // font set's escapement.
  for (int y = margin.top; y < margin.top + LineHeight(); ++y)
    for (int x = margin.left; x < right; ++x)
      differing += XGetPixel(actual.get(), x, y) != XGetPixel(expected, x, y);
  EXPECT_EQ(differing, 0);
  XDestroyImage(expected);
  XFreeGC(dpy_, clear);
  XFreeGC(dpy_, draw);
  XFreePixmap(dpy_, pixmap);
}

TEST_F(MultiSinkTest, TabStopsKeepTheirColumnsWithANewFontSet) {
  MakeText(holder_, "a\tb");
  // This is a reference into the live sink, so the checks after the font change read the updated
  // values, while first keeps a copy of the old pixel stop.
  const TextSinkPart& part = reinterpret_cast<TextSinkObject>(sink_)->text_sink;
  const short first = part.tabs[0];
  EXPECT_EQ(part.char_tabs[0], 8);
  XFontSet wide = FontSet("-misc-fixed-medium-r-normal--20-*-*-*-c-100-*-*");
  ASSERT_NE(wide, nullptr);
  XtVaSetValues(sink_, XtNfontSet, wide, nullptr);
  EXPECT_EQ(part.char_tabs[0], 8);
  // char_tabs holds columns and tabs holds pixels: the new font is 10 pixels wide, so column 8
  // moves to pixel 80.
  EXPECT_EQ(part.tabs[0], 8 * 10);
  EXPECT_NE(part.tabs[0], first);
  EXPECT_TRUE(reinterpret_cast<TextWidget>(text_)->text.needs_redisplay);
}

}  // namespace
