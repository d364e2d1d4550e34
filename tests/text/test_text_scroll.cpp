// SPDX-License-Identifier: MIT
// Text widget redisplay and scrolling: the window compared with a reference
// drawing after scrolling by area copy (with the copies' exposures), by the
// scrollbars driven through XTEST, by bringing the insertion point into view;
// the scrollbar modes; outside resizes in the wrap and resize modes; the
// batch functions and a 100 MB line.
#include "TextWidgetTest.h"

#include <X11/Xutil.h>
#include <kiv/Scrollbar.h>
#include <kiv/TextSrcP.h>

#include <cstdio>

namespace {

class ScrollTest : public kivtest::TextTest {
 protected:
  // "line 00\n" ... : every line 8 characters, line i starting at 8 * i.
  static std::string Lines(int count, bool final_newline = true) {
    std::string text;
    char line[16];
    for (int i = 0; i < count; ++i) {
      std::snprintf(line, sizeof line, "line %02d", i);
      text += line;
      if (i + 1 < count || final_newline) text += '\n';
    }
    return text;
  }

  // The whole lines on screen are "line <first>" on: compared pixel for pixel
  // with XDrawImageString at the current left margin.
  void ExpectScreenFrom(int first) {
    // The events still waiting may carry repaints or answers to copies, so they are handled before
    // the window is read.
    ProcessPending();
    const TextPart& ctx = Ctx(text_);
    std::vector<Run> runs;
    char line[16];
    int lines = ctx.line_table.lines;
    for (int i = 0; i < lines; ++i) {
      if (8 * (first + i) >= ctx.text_length) break;
      std::snprintf(line, sizeof line, "line %02d", first + i);
      runs.push_back({ctx.margin.left, line, false, ctx.margin.top + i * LineHeight()});
    }
    auto shown = Grab(text_);
    auto expected = Reference(text_, 0, runs);
    int x0 =
        ctx.vertical_bar ? ctx.vertical_bar->core.width + ctx.vertical_bar->core.border_width : 0;
    // Only rows of whole lines are compared. A line cut off by the bottom edge is left out, and x0
    // leaves out the columns of the vertical scrollbar.
    int rows = ctx.margin.top + lines * LineHeight();
    EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 0, rows, x0), "")
        << "screen from line " << first;
  }

  Widget MakeRealized(int count, std::vector<Arg> args = {}) {
    // The caret is turned off because the reference drawing has none.
    args.push_back(A(XtNdisplayCaret, False));
    Make(Lines(count), args);
    RealizeAndWait();
    ProcessPending();
    return text_;
  }

  void Replace(KivTextPosition start, KivTextPosition end, const std::string& with) {
    // Changes the source directly, from start up to but not including end. An empty string makes a
    // block of length 0, which deletes the range. The tests follow each call with
    // KivTextInvalidate to have the widget lay out and paint the changed part again.
    KivTextBlock block{0, static_cast<int>(with.size()), const_cast<char*>(with.data()),
                       KivFmt8Bit};
    ASSERT_EQ(KivTextSourceReplace(source_, start, end, &block), KivEditDone);
  }

  // Fetched afresh each time, because the bar comes and goes with the scroll mode and the text. It
  // is null while there is none.
  Widget VBar() { return Ctx(text_).vertical_bar; }
};

TEST_F(ScrollTest, ScrollingDownCopiesThePixelsAndPaintsTheNewLines) {
  MakeRealized(40);
  ExpectScreenFrom(0);
  for (int n : {1, 3, -2, 9, -9}) {
    // Scrolling is done between prepare and execute, which puts off the painting until the end of
    // the batch.
    _KivTextPrepareToUpdate(text_);
    _KivTextVScroll(text_, n);
    _KivTextExecuteUpdate(text_);
    ProcessPending();
    // The server answers each area copy with graphics exposures or a no-expose event. Once those
    // are handled, no copy may be left waiting in the queue.
    EXPECT_EQ(Ctx(text_).copy_queue, nullptr) << "every copy was answered";
  }
  EXPECT_EQ(KivTextTopPosition(text_), 8 * 2);
  ExpectScreenFrom(2);
}

TEST_F(ScrollTest, ExposuresOfCopiesAreMovedByTheLaterCopies) {
  MakeRealized(40);
  // A window over the lower half makes the copies' sources unreadable.
  int root_x, root_y;
  Window child;
  // Turns a point 60 pixels down in the text into root coordinates, since the covering window is a
  // child of the root.
  XTranslateCoordinates(dpy_, XtWindow(text_), DefaultRootWindow(dpy_), 0, 60, &root_x, &root_y,
                        &child);
  XSetWindowAttributes attributes;
  // Keeps a window manager, if one runs, from moving or framing the cover, which must lie exactly
  // over the text.
  attributes.override_redirect = True;
  attributes.background_pixel = NamedPixel("red");
  Window cover =
      XCreateWindow(dpy_, DefaultRootWindow(dpy_), root_x, root_y, 300, 40, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(dpy_, cover);
  XSync(dpy_, False);
  ProcessPending();
  for (int i = 0; i < 3; ++i) {  // three copies before any of their events is read
    _KivTextPrepareToUpdate(text_);
    _KivTextVScroll(text_, 1);
    // The events of these copies stay unread, so each reports its area as it was at that copy.
    // What the first could not copy has since moved up by two more lines, and the repaint has to
    // follow it there.
    _KivTextExecuteUpdate(text_);
  }
  XDestroyWindow(dpy_, cover);
  XSync(dpy_, False);
  ProcessPending();
  EXPECT_EQ(Ctx(text_).copy_queue, nullptr);
  ExpectScreenFrom(3);
}

TEST_F(ScrollTest, ExposedAreasArePaintedAgain) {
  MakeRealized(20);
  // The last argument asks for exposure events on the cleared area. Without them the widget would
  // not learn that its pixels are gone.
  XClearArea(dpy_, XtWindow(text_), 10, 10, 100, 50, True);
  ExpectScreenFrom(0);
}

// A wrapped line has no newline: its last character is repainted too.
TEST_F(ScrollTest, ExposedWrappedLinesArePaintedToTheirLastCharacter) {
  // A width of 66 leaves 60 pixels between the margins of 2 and 4, which is ten characters of 6
  // pixels. The 20 letters therefore fill two lines completely.
  Make("abcdefghijklmnopqrst", {A(XtNdisplayCaret, False), A(XtNwrap, KivWrapLine)}, 66);
  RealizeAndWait();
  ProcessPending();
  // A width and height of 0 mean up to the window's right and bottom edges, so the whole window is
  // cleared and exposed.
  XClearArea(dpy_, XtWindow(text_), 0, 0, 0, 0, True);
  ProcessPending();
  auto shown = Grab(text_);
  auto expected =
      Reference(text_, 2, {{2, "abcdefghij"}, {2, "klmnopqrst", false, 2 + LineHeight()}});
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 0, 2 + 2 * LineHeight()), "");
}

TEST_F(ScrollTest, ScrollbarButtonsScrollAndJump) {
  MakeRealized(100, {A(XtNscrollVertical, KivScrollAlways)});
  ASSERT_NE(VBar(), nullptr);
  EXPECT_EQ(Ctx(text_).margin.left, 2 + VBar()->core.width + VBar()->core.border_width);
  const int lines = Ctx(text_).line_table.lines;
  // The 4 is the margin of 2 at the top and at the bottom, so this is the height the lines share.
  const int inner = text_->core.height - 4;
  // Button 1 scrolls forward by the pointer's distance from the top.
  Click(VBar(), 5, 42);
  ProcessPending();
  // The pointer's distance is turned into whole lines, rounded down. With 10 lines in 130 pixels,
  // 42 * 10 / 130 gives 3.
  const int scrolled = 42 * lines / inner;
  // If this were 0, the checks below would pass without any scrolling having happened.
  ASSERT_GT(scrolled, 0);
  EXPECT_EQ(KivTextTopPosition(text_), 8 * scrolled);
  ExpectScreenFrom(scrolled);
  // Button 3 back again.
  Click(VBar(), 5, 42, 3);
  ProcessPending();
  EXPECT_EQ(KivTextTopPosition(text_), 0);
  // Button 2 jumps to the pointer's fraction of the text.
  Click(VBar(), 5, VBar()->core.height / 2, 2);
  ProcessPending();
  KivTextPosition top = KivTextTopPosition(text_);
  EXPECT_EQ(top % 8, 0) << "a line start";
  // Half of 100 lines is 50. The tolerance allows for the pointer's pixel not matching an exact
  // fraction of the text.
  EXPECT_NEAR(top / 8, 50, 3);
  ExpectScreenFrom(top / 8);
  float thumb_top = 0;
  XtVaGetValues(VBar(), XtNtopOfThumb, &thumb_top, nullptr);
  EXPECT_NEAR(thumb_top, static_cast<float>(top) / Ctx(text_).text_length, 0.001);
}

TEST_F(ScrollTest, JumpsThroughTheWholeTextShowTheirLines) {
  // With 99 lines the text is 792 long, so the fractions mostly fall inside a line and the
  // rounding to a line start is tested.
  MakeRealized(99, {A(XtNscrollVertical, KivScrollAlways)});
  for (float f : {0.9f, 0.1f, 0.12f, 1.0f, 0.0f, 0.5f, 0.49f}) {
    XtCallCallbacks(VBar(), XtNjumpProc, &f);
    KivTextPosition top = KivTextTopPosition(text_);
    EXPECT_EQ(top, 8 * (static_cast<int>(f * 99 * 8) / 8)) << f;
    ExpectScreenFrom(top / 8);
  }
}

TEST_F(ScrollTest, WhenNeededBarComesAndGoesWithTheText) {
  MakeRealized(3, {A(XtNscrollVertical, KivScrollWhenNeeded)});
  EXPECT_EQ(VBar(), nullptr);
  EXPECT_EQ(Ctx(text_).margin.left, 2);
  std::string more = Lines(30).substr(24);
  Replace(24, 24, more);
  // The end lies far beyond the text, so the range covers all of it whatever its length.
  KivTextInvalidate(text_, 0, 1 << 30);
  _KivTextSetScrollBars(text_);
  ASSERT_NE(VBar(), nullptr);
  // The bar is created when the text already has its window, so it has to be realized along with
  // its creation.
  EXPECT_TRUE(XtIsRealized(VBar()));
  EXPECT_EQ(Ctx(text_).margin.left, 2 + VBar()->core.width + VBar()->core.border_width);
  ExpectScreenFrom(0);
  // Removes exactly the 216 characters added before. The text fits again, so the bar must go and
  // the left margin return to 2.
  Replace(24, static_cast<KivTextPosition>(24 + more.size()), "");
  KivTextInvalidate(text_, 0, 1 << 30);
  _KivTextSetScrollBars(text_);
  EXPECT_EQ(VBar(), nullptr);
  EXPECT_EQ(Ctx(text_).margin.left, 2);
  EXPECT_EQ(KivTextTopPosition(text_), 0);
  ExpectScreenFrom(0);
}

TEST_F(ScrollTest, InsertionPointIsBroughtIntoView) {
  MakeRealized(100);
  const int lines = Ctx(text_).line_table.lines;
  KivTextSetInsertionPoint(text_, 8 * 50 + 3);
  ProcessPending();
  Position x, y;
  EXPECT_TRUE(_KivTextPosToXY(text_, 8 * 50 + 3, &x, &y));
  EXPECT_EQ(KivTextTopPosition(text_), 8 * (50 - lines + 1)) << "its line is the last one";
  ExpectScreenFrom(50 - lines + 1);
  // Just above the top: scrolled back by a copy.
  KivTextSetInsertionPoint(text_, 8 * (50 - lines));
  EXPECT_EQ(KivTextTopPosition(text_), 8 * (50 - lines));
  ExpectScreenFrom(50 - lines);
  // Far above: rebuilt from the insertion point's line.
  KivTextSetInsertionPoint(text_, 8 * 2 + 1);
  EXPECT_EQ(KivTextTopPosition(text_), 8 * 2);
  ExpectScreenFrom(2);
}

TEST_F(ScrollTest, CenteringPutsTheInsertionLineInTheMiddle) {
  MakeRealized(100);
  const int lines = Ctx(text_).line_table.lines;
  XtVaSetValues(text_, XtNinsertPosition, 8 * 30, nullptr);
  _KivTextPrepareToUpdate(text_);
  _KivTextClearAndCenterDisplay(text_);
  _KivTextExecuteUpdate(text_);
  EXPECT_EQ(KivTextTopPosition(text_), 8 * (30 - lines / 2));
  ExpectScreenFrom(30 - lines / 2);
}

TEST_F(ScrollTest, HorizontalBarScrollsSideways) {
  // The first line has 60 characters of 6 pixels, 360 in all, so it cannot fit in a width of 200
  // and the horizontal bar is needed.
  Make(std::string(30, 'a') + std::string(30, 'b') + "\nshort\n",
       {A(XtNdisplayCaret, False), A(XtNscrollHorizontal, KivScrollWhenNeeded)}, 200);
  RealizeAndWait();
  ProcessPending();
  Widget bar = Ctx(text_).horizontal_bar;
  ASSERT_NE(bar, nullptr);
  Click(bar, 60, 5);
  ProcessPending();
  const int left = Ctx(text_).margin.left;
  // Button 1 scrolls by the pointer's distance from the bar's left end, here 60 pixels. The line's
  // start moves from 2 to -58.
  EXPECT_EQ(left, 2 - 60);
  auto shown = Grab(text_);
  // The line runs past the right edge: a bar in the right margin says so.
  auto expected =
      Reference(text_, 2, {{left, std::string(30, 'a') + std::string(30, 'b')}, {196, " ", true}});
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 2, LineHeight()), "");
  Click(bar, 100, 5, 3);  // back: never beyond the requested margin
  ProcessPending();
  // Going back 100 from -58 would give 42, but the margin stops at the requested 2.
  EXPECT_EQ(Ctx(text_).margin.left, 2);
}

class ShellTest : public ScrollTest {
 protected:
  Widget MakeInShell(const std::string& text, std::vector<Arg> args, int width, int height) {
    // The shell must allow resizing, or it would turn down the size requests the text makes in the
    // resize modes.
    shell_ = XtVaCreatePopupShell("shell", topLevelShellWidgetClass, top_, XtNallowShellResize,
                                  True, nullptr);
    args.push_back(A(XtNdisplayCaret, False));
    Make(text, args, width, height, shell_);
    RealizeAndWait(shell_);
    ProcessPending();
    return text_;
  }
  void ResizeShell(int width, int height) {
    // Resizes the shell's window through the server, as a user or window manager would, instead of
    // through the widget. The text gets its new size only when the shell handles the resulting
    // event, hence the wait.
    XResizeWindow(dpy_, XtWindow(shell_), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(dpy_, False);
    WaitFor([&] { return text_->core.width == width && text_->core.height == height; });
    ProcessPending();
  }
  Widget shell_ = nullptr;
};

TEST_F(ShellTest, OutsideResizeWrapsAgain) {
  MakeInShell("one two three four five six", {A(XtNwrap, KivWrapWord)}, 66, 80);
  // Ten characters fit in 60 pixels, and the space after a word counts. "three four " would need
  // 11, so "four" starts a new line at 14, while "four five " just fits and "six" starts at 24.
  EXPECT_EQ(LineStarts(text_), (std::vector<KivTextPosition>{0, 8, 14, 24}));
  // The margins take 6 pixels and leave room for 15 characters. "one two three " takes 14 of them,
  // and the other 13 characters fit on the second line.
  ResizeShell(6 + 6 * 15, 80);
  EXPECT_EQ(LineStarts(text_), (std::vector<KivTextPosition>{0, 14}));
  auto shown = Grab(text_);
  auto expected = Reference(text_, 2, {{2, "one two three "}});
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 2, LineHeight()), "");
}

TEST_F(ShellTest, WidthResizeGrowsToTheLongestLineAndNeverShrinks) {
  MakeInShell("short\n" + std::string(40, 'w') + "\n", {A(XtNresize, KivResizeWidth)}, 60, 80);
  EXPECT_EQ(text_->core.width, 2 + 40 * CharWidth() + 4);
  Replace(6, 47, "");
  KivTextInvalidate(text_, 0, 100);
  _KivTextCheckResize(text_);
  ProcessPending();
  // The same width as before the deletion: this mode gives no width back when the longest line
  // goes.
  EXPECT_EQ(text_->core.width, 2 + 40 * CharWidth() + 4);
}

TEST_F(ShellTest, HeightResizeGrowsLineByLineUntilTheTextFits) {
  MakeInShell("a\nb\nc\nd\ne", {A(XtNresize, KivResizeHeight)}, 100, 4 + LineHeight());
  // Starting from one line, four more are needed. Ten calls are more than enough, so the test also
  // shows that the height stays put once all five lines fit.
  for (int i = 0; i < 10; ++i) _KivTextCheckResize(text_);
  ProcessPending();
  EXPECT_EQ(text_->core.height, 4 + 5 * LineHeight());
  EXPECT_EQ(LineStarts(text_), (std::vector<KivTextPosition>{0, 2, 4, 6, 8}));
}

TEST_F(ScrollTest, DisabledRedisplayPaintsOnceWhenEnabled) {
  MakeRealized(20);
  auto before = Grab(text_);
  KivTextDisableRedisplay(text_);
  for (int i = 0; i < 5; ++i) {
    Replace(0, 8, "");
    KivTextInvalidate(text_, 0, 8);
  }
  ProcessPending();
  auto during = Grab(text_);
  // The text has changed five times by now, yet the window must still show the pixels from before
  // the batch.
  EXPECT_EQ(FirstDifference(before.get(), during.get(), 0, text_->core.height), "");
  KivTextEnableRedisplay(text_);
  ExpectScreenFrom(5);
}

TEST_F(ScrollTest, NewSourceIsShownFromTheStartGivenWithoutSelection) {
  MakeRealized(20);
  // Plants a selection directly in the widget's record, so that the check further down can show
  // that changing the source clears it.
  Ctx(text_).selection = {2, 5, KivSelectPosition, nullptr, 0, 0};
  Widget other =
      XtVaCreateWidget("other", asciiSrcObjectClass, text_, XtNstring, Lines(40).c_str(), nullptr);
  KivTextSetSource(text_, other, 8 * 12);
  EXPECT_EQ(KivTextGetSource(text_), other);
  EXPECT_EQ(KivTextTopPosition(text_), 8 * 12);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 8 * 12);
  EXPECT_EQ(Ctx(text_).selection.left, Ctx(text_).selection.right);
  EXPECT_EQ(Ctx(text_).text_length, 8 * 40);
  ExpectScreenFrom(12);
}

TEST_F(ScrollTest, CaretIsHiddenDuringABatchAndShownAfter) {
  Make(Lines(5));
  RealizeAndWait();
  ProcessPending();
  auto with_caret = Grab(text_);
  KivTextDisplayCaret(text_, False);
  ProcessPending();
  auto without = Grab(text_);
  // Makes sure that the caret is visible at all in the pictures. Otherwise the comparisons after
  // this would hold without proving anything.
  EXPECT_NE(FirstDifference(with_caret.get(), without.get(), 0, text_->core.height), "");
  // The caret sits under the insertion point's line, just left of its x.
  XRectangle r;
  KivTextSinkGetCursorBounds(sink_, &r);
  // With the insertion point at 0 the text's x is the left margin of 2, and the caret begins 3
  // pixels to the left of it, at -1.
  EXPECT_EQ(r.x, 2 - 3);
  EXPECT_EQ(r.y, 2 + LineHeight() + 1 - 3);
  KivTextDisplayCaret(text_, True);
  // Opening a batch takes the caret off the screen although it is switched on. Closing the batch
  // brings it back.
  _KivTextPrepareToUpdate(text_);
  ProcessPending();
  auto in_batch = Grab(text_);
  EXPECT_EQ(FirstDifference(without.get(), in_batch.get(), 0, text_->core.height), "");
  _KivTextExecuteUpdate(text_);
  ProcessPending();
  auto after = Grab(text_);
  EXPECT_EQ(FirstDifference(with_caret.get(), after.get(), 0, text_->core.height), "");
}

TEST_F(ScrollTest, HundredMegabyteLineWithoutNewline) {
  std::string huge(100u << 20, 'x');
  Make(huge, {A(XtNdisplayCaret, False), A(XtNscrollVertical, KivScrollAlways)});
  huge.clear();
  RealizeAndWait();
  ProcessPending();
  EXPECT_EQ(Ctx(text_).text_length, 100 << 20);
  // Without wrapping, a text with no newline is a single line, and the only line start is 0.
  EXPECT_EQ(LineStarts(text_), std::vector<KivTextPosition>{0});
  float f = 0.5f;
  XtCallCallbacks(VBar(), XtNjumpProc, &f);
  // Half way into the text lies in the one line there is, so the jump goes back to that line's
  // start at 0.
  EXPECT_EQ(KivTextTopPosition(text_), 0);
  KivTextSetInsertionPoint(text_, 100 << 20);
  ProcessPending();
  EXPECT_EQ(KivTextTopPosition(text_), 0);
  auto shown = Grab(text_);
  auto expected = Reference(text_, 2, {{Ctx(text_).margin.left, std::string(60, 'x')}});
  int x0 = Ctx(text_).margin.left;
  // Compares a single row of pixels through the first line, from the left margin up to the right
  // margin of 4. That margin is left out of the comparison.
  for (int x = x0; x < text_->core.width - 4; ++x)
    ASSERT_EQ(XGetPixel(shown.get(), x, 6), XGetPixel(expected.get(), x, 6)) << x;
}

}  // namespace

namespace {

class BarsTest : public ScrollTest {};

TEST_F(BarsTest, ScrollModesSetLaterCreateAndRemoveTheBars) {
  MakeRealized(30);
  XtVaSetValues(text_, XtNscrollVertical, KivScrollAlways, nullptr);
  ASSERT_NE(VBar(), nullptr);
  EXPECT_TRUE(XtIsRealized(VBar()));
  const int bar = VBar()->core.width + VBar()->core.border_width;
  EXPECT_EQ(Ctx(text_).margin.left, 2 + bar);
  ExpectScreenFrom(0);
  // Sensitivity reaches the bars; unrealizing the widget unrealizes them.
  XtSetSensitive(text_, False);
  // The bars are children of the text, so the text's insensitivity shows in them as an insensitive
  // ancestor.
  EXPECT_FALSE(VBar()->core.ancestor_sensitive);
  XtSetSensitive(text_, True);
  EXPECT_TRUE(VBar()->core.ancestor_sensitive);
  XtVaSetValues(text_, XtNscrollVertical, KivScrollNever, nullptr);
  EXPECT_EQ(VBar(), nullptr);
  EXPECT_EQ(Ctx(text_).margin.left, 2);
  ExpectScreenFrom(0);
  // Both modes change in one call, so the horizontal bar has to be laid out beside a vertical bar
  // that is created with it.
  XtVaSetValues(text_, XtNscrollVertical, KivScrollAlways, XtNscrollHorizontal, KivScrollAlways,
                nullptr);
  Widget vertical = VBar(), horizontal = Ctx(text_).horizontal_bar;
  ASSERT_NE(horizontal, nullptr);
  // The bar starts one border width to the left of the text area. With a vertical bar taking 15
  // pixels and a border of 1 that is x = 14.
  EXPECT_EQ(horizontal->core.x, bar - horizontal->core.border_width);
  // Unrealizing removes the windows but keeps the widgets, so the two saved pointers can still be
  // asked.
  XtUnrealizeWidget(text_);
  EXPECT_FALSE(XtIsRealized(vertical));
  EXPECT_FALSE(XtIsRealized(horizontal));
}

TEST_F(BarsTest, SourceSetUpAnewIsShownAgainFromTheStart) {
  MakeRealized(30);
  KivTextSetInsertionPoint(text_, 8 * 25);
  // The view must have left the start first, or finding it at 0 later would say nothing.
  ASSERT_NE(KivTextTopPosition(text_), 0);
  // The source tells its Text widget itself.
  XtVaSetValues(source_, XtNstring, Lines(12).c_str(), nullptr);
  EXPECT_EQ(KivTextTopPosition(text_), 0);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 0);
  EXPECT_EQ(Ctx(text_).text_length, 8 * 12);
  ExpectScreenFrom(0);
}

}  // namespace

namespace {

// An AsciiSink that records every range it is asked to draw.
std::vector<std::pair<KivTextPosition, KivTextPosition>> drawn;

void RecordingDisplayText(Widget w, Position x, Position y, KivTextPosition start,
                          KivTextPosition end, Boolean highlight) {
  // Notes the range and then draws through the ordinary sink's method, so the screen stays correct
  // and can still be compared with the reference.
  drawn.emplace_back(start, end);
  asciiSinkClassRec.text_sink_class.display_text(w, x, y, start, end, highlight);
}

AsciiSinkClassRec recordingSinkClassRec;

// Builds the class record on the first call and hands out the same one after that. The record is a
// global because widgets keep pointing to their class.
WidgetClass RecordingSinkClass() {
  static bool made = false;
  if (!made) {
    made = true;
    recordingSinkClassRec = asciiSinkClassRec;
    auto& o = recordingSinkClassRec.object_class;
    o.superclass = asciiSinkObjectClass;
    o.class_name = const_cast<char*>("RecordingSink");
    // The record was copied from a class that may already be initialized. Xt has to see this one
    // as new, or it would skip setting it up.
    o.class_inited = False;
    // Xt runs the superclass's initialize, destroy and set_values along with the subclass's, and
    // adds the superclass's resources. Leaving the copied entries in would have the same work done
    // twice.
    o.initialize = nullptr;
    o.destroy = nullptr;
    o.set_values = nullptr;
    o.resources = nullptr;
    o.num_resources = 0;
    auto& s = recordingSinkClassRec.text_sink_class;
    // Only the drawing method is replaced. The XtInherit entries are markers that are exchanged
    // for the superclass's methods when the class is initialized.
    s = TextSinkClassPart{RecordingDisplayText,       XtInheritInsertCursor,
                          XtInheritClearToBackground, XtInheritFindPosition,
                          XtInheritFindDistance,      XtInheritResolve,
                          XtInheritMaxLines,          XtInheritMaxHeight,
                          XtInheritSetTabs,           XtInheritGetCursorBounds};
  }
  return reinterpret_cast<WidgetClass>(&recordingSinkClassRec);
}

TEST_F(BarsTest, ScrollingByALinePaintsOnlyTheLinesThatCameIntoView) {
  MakeRealized(40);
  // Uses the same font and colours as the reference drawing, so that swapping the sink does not
  // change the picture.
  Widget sink = XtVaCreateWidget("recording", RecordingSinkClass(), text_, XtNfont, font_,
                                 XtNforeground, black_, XtNbackground, white_, nullptr);
  XtVaSetValues(text_, XtNtextSink, sink, nullptr);
  ProcessPending();
  const int lines = Ctx(text_).line_table.lines;
  // Forgets what was painted when the sink was changed, so that only the ranges drawn for the
  // scroll are judged.
  drawn.clear();
  _KivTextPrepareToUpdate(text_);
  _KivTextVScroll(text_, 1);
  _KivTextExecuteUpdate(text_);
  ProcessPending();
  // The loop below would pass on an empty list, so at least one range must have been drawn.
  ASSERT_FALSE(drawn.empty());
  // The last two lines (the one before the new line is repainted too).
  for (auto [start, end] : drawn) EXPECT_GE(start, 8 * (lines - 1)) << start << ".." << end;
  ExpectScreenFrom(1);
}

}  // namespace
