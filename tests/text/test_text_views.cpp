// SPDX-License-Identifier: MIT
// One source shown by several Text widgets: a change made anywhere (typed
// into one of them, made by the program through the source, undone) shows
// in all of them, with their insertion points, selections and first lines
// kept in place in the text.
#include "AsciiTextTest.h"

#include <kiv/TextSrcP.h>

#include <X11/Xutil.h>

namespace {

class TextViewsTest : public kivtest::AsciiTextTest {
 protected:
  void SetUp() override {
    AsciiTextTest::SetUp();
    font_ = XLoadQueryFont(dpy_, "fixed");
    ASSERT_NE(font_, nullptr);
    white_ = NamedPixel("white");
    black_ = NamedPixel("black");
    box_ = XtVaCreateManagedWidget("box", compositeWidgetClass, top_, XtNwidth, 3 * kWidth,
                                   XtNheight, kHeight, nullptr);
  }
  void TearDown() override {
    XFreeFont(dpy_, font_);
    AsciiTextTest::TearDown();
  }

  static constexpr int kWidth = 200, kHeight = 120;

  // Three AsciiText widgets side by side; the second and the third show the
  // first one's source.  The first has the keyboard focus.
  void MakeViews(const std::string& text, bool undo = false) {
    for (int i = 0; i < 3; ++i) {
      views_[i] = XtVaCreateManagedWidget(
          "view", asciiTextWidgetClass, box_, XtNx, i * kWidth, XtNstring, text.c_str(),
          XtNeditType, KivEditModeEdit, XtNfont, font_, XtNwidth, kWidth, XtNheight, kHeight,
          XtNborderWidth, 0, XtNbackground, white_, XtNforeground, black_, XtNdisplayCaret, False,
          XtNenableUndo, undo, nullptr);
    }
    source_ = KivTextGetSource(views_[0]);
    KivTextSetSource(views_[1], source_, 0);
    KivTextSetSource(views_[2], source_, 0);
    text_ = views_[0];
    RealizeAndWait();
    XSetInputFocus(dpy_, XtWindow(text_), RevertToParent, CurrentTime);
    ProcessPending();
  }

  std::string Shown(Widget w) {
    char* text = _KivTextGetText(w, 0, Ctx(w).text_length);
    std::string s = text;
    XtFree(text);
    return s;
  }

  // Whether the window shows the lines from its first one as the "fixed"
  // font draws them at the margins, and nothing else.
  bool ShowsLines(Widget w, const std::vector<std::string>& lines) {
    Pixmap pixmap =
        XCreatePixmap(dpy_, XtWindow(w), kWidth, kHeight, DefaultDepthOfScreen(XtScreen(w)));
    XGCValues v;
    v.foreground = white_;
    v.background = black_;
    v.font = font_->fid;
    GC gc = XCreateGC(dpy_, pixmap, GCForeground | GCBackground | GCFont, &v);
    XFillRectangle(dpy_, pixmap, gc, 0, 0, kWidth, kHeight);
    XSetForeground(dpy_, gc, black_);
    XSetBackground(dpy_, gc, white_);
    const int height = font_->ascent + font_->descent;
    for (size_t i = 0; i < lines.size(); ++i)
      XDrawImageString(dpy_, pixmap, gc, 2, 2 + static_cast<int>(i) * height + font_->ascent,
                       lines[i].data(), static_cast<int>(lines[i].size()));
    XImage* expected = XGetImage(dpy_, pixmap, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    XFreeGC(dpy_, gc);
    XFreePixmap(dpy_, pixmap);
    auto shown = Grab(w);
    bool same = true;
    // The right margin may hold the bar of a line cut off there.
    for (int y = 0; y < kHeight && same; ++y)
      for (int x = 0; x < kWidth - 4 && same; ++x)
        same = XGetPixel(expected, x, y) == XGetPixel(shown.get(), x, y);
    XDestroyImage(expected);
    return same;
  }
  bool AllShow(const std::vector<std::string>& lines) {
    return WaitFor([&] {
      for (Widget view : views_)
        if (!ShowsLines(view, lines)) return false;
      return true;
    });
  }

  XFontStruct* font_ = nullptr;
  unsigned long white_ = 0, black_ = 0;
  Widget box_ = nullptr, source_ = nullptr;
  Widget views_[3] = {};
};

TEST_F(TextViewsTest, TypingInOneViewShowsInAllThree) {
  MakeViews("first line\nsecond line\n");
  const TextSrcPart& src = reinterpret_cast<TextSrcObject>(source_)->textSrc;
  ASSERT_EQ(src.num_text, 3u);
  ASSERT_TRUE(AllShow({"first line", "second line"}));

  // The second view hears of the change too: its insertion point, 0, stays
  // on line 1, the text grows.
  std::vector<KivTextPosition> lengths;
  XtAddCallback(
      views_[1], XtNpositionCallback,
      [](Widget, XtPointer heard, XtPointer info) {
        static_cast<std::vector<KivTextPosition>*>(heard)->push_back(
            static_cast<KivTextPositionInfo*>(info)->last_position);
      },
      &lengths);
  KivTextSetInsertionPoint(text_, 6);
  Type("typed ");
  TypeKey(XK_Return);
  EXPECT_TRUE(AllShow({"first typed ", "line", "second line"}));
  ASSERT_EQ(lengths.size(), 7u);  // one report a key
  EXPECT_EQ(lengths.back(), 30);
  for (Widget view : views_) {
    EXPECT_EQ(Shown(view), "first typed \nline\nsecond line\n");
    EXPECT_EQ(KivTextLastPosition(view), 30);
  }
  TypeKey(XK_BackSpace);
  EXPECT_TRUE(AllShow({"first typed line", "second line"}));
}

TEST_F(TextViewsTest, ChangesThroughTheSourceAndUndoReachEveryView) {
  MakeViews("alpha beta\n", true);
  KivTextBlock block{0, 6, const_cast<char*>("gamma "), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(source_, 6, 6, &block), KivEditDone);
  EXPECT_TRUE(AllShow({"alpha gamma beta"}));

  ASSERT_TRUE(KivTextSourceUndo(source_, nullptr, nullptr));
  EXPECT_TRUE(AllShow({"alpha beta"}));

  KivTextSetInsertionPoint(text_, 10);
  Type("!");
  ASSERT_TRUE(AllShow({"alpha beta!"}));
  TypeKey(XK_underscore, ControlMask | ShiftMask);  // undo, in the first view
  EXPECT_TRUE(AllShow({"alpha beta"}));
}

TEST_F(TextViewsTest, InsertionPointsAndSelectionsKeepTheirPlaceInTheText) {
  MakeViews("0123456789 abcdefghij\n");
  KivTextSetInsertionPoint(views_[1], 12);
  KivTextSetSelection(views_[2], 13, 16);  // "bcd"
  KivTextSetInsertionPoint(text_, 2);
  Type("xyz");
  ASSERT_TRUE(WaitFor([&] { return Ctx(text_).text_length == 25; }));
  EXPECT_EQ(KivTextGetInsertionPoint(views_[1]), 15);
  KivTextPosition left = 0, right = 0;
  KivTextGetSelectionPos(views_[2], &left, &right);
  EXPECT_EQ(left, 16);
  EXPECT_EQ(right, 19);

  // A deletion around them: the insertion point goes to its start, the
  // selection keeps what is left of it.
  KivTextBlock empty{0, 0, const_cast<char*>(""), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(source_, 14, 17, &empty), KivEditDone);
  EXPECT_EQ(KivTextGetInsertionPoint(views_[1]), 14);
  KivTextGetSelectionPos(views_[2], &left, &right);
  EXPECT_EQ(left, 14);
  EXPECT_EQ(right, 16);
  // Insertions at an insertion point and at the ends of a selection leave
  // them before and around the same characters.
  KivTextBlock dash{0, 1, const_cast<char*>("-"), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(source_, 14, 14, &dash), KivEditDone);
  ASSERT_EQ(KivTextSourceReplace(source_, 17, 17, &dash), KivEditDone);
  EXPECT_EQ(KivTextGetInsertionPoint(views_[1]), 14);
  KivTextGetSelectionPos(views_[2], &left, &right);
  EXPECT_EQ(left, 15);
  EXPECT_EQ(right, 17);
}

TEST_F(TextViewsTest, AChangeAboveTheFirstLineShownKeepsTheLinesShown) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\n";
  MakeViews(text);
  const int rows = (kHeight - 4) / (font_->ascent + font_->descent);
  auto lines = [&](std::vector<std::string> first) {
    for (int i = 10 + static_cast<int>(first.size()) - 1; static_cast<int>(first.size()) < rows;)
      first.push_back("line " + std::to_string(++i));
    return first;
  };
  XtVaSetValues(views_[1], XtNdisplayPosition, 70, nullptr);  // "line 10"
  ASSERT_TRUE(WaitFor([&] { return ShowsLines(views_[1], lines({"line 10"})); }));

  KivTextSetInsertionPoint(text_, 0);
  Type("new\n");
  ASSERT_TRUE(WaitFor([&] { return Shown(views_[1]).substr(0, 4) == "new\n"; }));
  EXPECT_EQ(KivTextTopPosition(views_[1]), 74);
  EXPECT_TRUE(ShowsLines(views_[1], lines({"line 10"})));

  // The line shown first changes: the view starts at the line of the change
  // ("line 9" and "line 10" become one).
  KivTextBlock empty{0, 0, const_cast<char*>(""), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(source_, 71, 79, &empty), KivEditDone);
  EXPECT_EQ(KivTextTopPosition(views_[1]), 67);
  EXPECT_TRUE(WaitFor([&] { return ShowsLines(views_[1], lines({"line10"})); }));
}

// A view that goes, and a source that goes before its views, leave the
// others working.
TEST_F(TextViewsTest, ViewsAndSourcesMayGoFirst) {
  MakeViews("shared\n");
  const TextSrcPart& src = reinterpret_cast<TextSrcObject>(source_)->textSrc;
  XtDestroyWidget(views_[2]);
  views_[2] = nullptr;
  ProcessPending();
  EXPECT_EQ(src.num_text, 2u);
  KivTextSetInsertionPoint(text_, 6);
  Type("!");
  EXPECT_TRUE(WaitFor([&] { return Shown(views_[1]) == "shared!\n"; }));

  // A source of the program's own, shown by two widgets, destroyed first.
  Widget own = XtVaCreateWidget("own", asciiSrcObjectClass, views_[0], XtNstring, "own text",
                                XtNeditType, KivEditModeEdit, nullptr);
  KivTextSetSource(views_[0], own, 0);
  KivTextSetSource(views_[1], own, 0);
  EXPECT_EQ(src.num_text, 0u);
  EXPECT_EQ(reinterpret_cast<TextSrcObject>(own)->textSrc.num_text, 2u);
  XtDestroyWidget(own);
  ProcessPending();
  for (Widget view : {views_[0], views_[1]}) {
    EXPECT_EQ(KivTextGetSource(view), nullptr);
    EXPECT_EQ(KivTextLastPosition(view), 0);
  }
}

}  // namespace
