// SPDX-License-Identifier: MIT
// Text widget: the line table in the three wrap modes, the end markers, a
// window smaller than its margins, a wrapped line taking a word back after an
// edit, positions measured along a line in any order and past the layout
// limit, the position routines, the mode converters, the contradictory-mode
// warnings and "displayPosition".
#include "LineTable.h"
#include "TextWidgetTest.h"

#include <cstring>
#include <string>

namespace {

using kivtest::TextTest;

// The resource's spelling for one wrap mode, and the position at which each line of the table must
// then start.
struct WrapCase {
  const char* name;
  const char* wrap;
  std::vector<KivTextPosition> starts;
};

class WrapTest : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

// Ten columns of the fixed font between the margins (2 + 4).
TEST_P(WrapTest, LinesBreakAsTheModeSays) {
  Make("one two three four\nfive", {}, 66);
  // XtVaTypedArg sends the name through the resource converter. The size it is given must include
  // the terminating NUL, hence the + 1.
  XtVaSetValues(text_, XtVaTypedArg, XtNwrap, XtRString, GetParam().wrap,
                static_cast<int>(std::strlen(GetParam().wrap) + 1), nullptr);
  EXPECT_EQ(LineStarts(text_), GetParam().starts);
}

// "one two three four" has 18 characters, so "five" starts at 19 in each mode. Line breaks after
// ten columns, at 10. Word breaks after "one two ", at 8, and "three four" then fills the ten
// columns exactly. The mixed spellings show that case doesn't matter.
INSTANTIATE_TEST_SUITE_P(Modes, WrapTest,
                         ::testing::Values(WrapCase{"Never", "never", {0, 19}},
                                           WrapCase{"Line", "Line", {0, 10, 19}},
                                           WrapCase{"Word", "WORD", {0, 8, 19}}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                           return info.param.name;
                         });

TEST_F(TextTest, EmptyTextHasOneLineAndEndMarkers) {
  Make("");
  const KivTextLineTable& lt = Ctx(text_).line_table;
  // Guards the reads up to info[3]. The table has one entry more than lines, since info[lines] is
  // read below as well.
  ASSERT_GE(lt.lines, 3);
  EXPECT_EQ(lt.info[0].position, 0);
  // The entries behind the one line hold a position beyond the text's end. The first gives the y
  // just below that line, the second the height of the widget.
  EXPECT_EQ(lt.info[1].position, 100);
  EXPECT_EQ(lt.info[1].y, 2 + LineHeight());
  EXPECT_EQ(lt.info[2].position, 100);
  EXPECT_EQ(lt.info[2].y, text_->core.height);
  EXPECT_EQ(lt.info[3].position, 0);  // cleared
  EXPECT_EQ(lt.info[lt.lines].position, 100);
  Position x, y;
  EXPECT_TRUE(_KivTextPosToXY(text_, 0, &x, &y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
}

TEST_F(TextTest, WindowSmallerThanItsMarginsHasNoLines) {
  // The margins need 20 + 20 = 40 pixels and the window is 30 high, so no line fits.
  Make("abc\ndef\n", {A(XtNtopMargin, 20), A(XtNbottomMargin, 20)}, 300, 30);
  RealizeAndWait();
  EXPECT_EQ(Ctx(text_).line_table.lines, 0);
  Position x, y;
  EXPECT_FALSE(_KivTextPosToXY(text_, 1, &x, &y));
  // Even when it returns False, the function sets x and y, here to the left margin and the top
  // margin.
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 20);
  KivTextSetInsertionPoint(text_, 5);
  KivTextDisplay(text_);
  // With no lines there is nothing to scroll by: display and scrolling must return with the top
  // still at 0, while the insertion point moves as usual.
  _KivTextVScroll(text_, 3);
  ProcessPending();
  EXPECT_EQ(KivTextTopPosition(text_), 0);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 5);
}

TEST_F(TextTest, MarginsWiderThanTheWindowLayOutWithoutText) {
  // Wrapping is on, so the layout has to come to an end although not one character fits on a line.
  Make("abc\ndef\n", {A(XtNleftMargin, 500), A(XtNwrap, KivWrapLine)});
  RealizeAndWait();
  ProcessPending();
  // Nothing fits: no line holds text and nothing is drawn, but nothing fails.
  EXPECT_GT(Ctx(text_).line_table.lines, 0);
  KivTextSetInsertionPoint(text_, 6);
  KivTextDisplay(text_);
  ProcessPending();
  auto shown = Grab(text_);
  auto blank = Reference(text_, 2, {});
  EXPECT_EQ(FirstDifference(shown.get(), blank.get(), 0, text_->core.height), "");
}

TEST_F(TextTest, PositionsMapToTheirLineAndColumn) {
  Make("first\nsecond\n\tthird\n");
  Position x, y;
  // "second" starts at 6, so 9 is its column 3 on the second line.
  ASSERT_TRUE(_KivTextPosToXY(text_, 9, &x, &y));  // "sec|ond"
  EXPECT_EQ(x, 2 + 3 * CharWidth());
  EXPECT_EQ(y, 2 + LineHeight());
  // The tab is at 13, after 6 + 7 characters, and reaches to column 8, where position 14 starts.
  ASSERT_TRUE(_KivTextPosToXY(text_, 14, &x, &y));  // after the tab
  EXPECT_EQ(x, 2 + 8 * CharWidth());
  EXPECT_EQ(y, 2 + 2 * LineHeight());
  EXPECT_TRUE(_KivTextPosToXY(text_, 21, &x, &y));  // the text's end, on screen
  EXPECT_FALSE(_KivTextPosToXY(text_, 5000, &x, &y));
}

TEST_F(TextTest, PositionsBeyondTheTextAreClamped) {
  Make("short");
  // Both values exceed the length of 5 and are set in one call; each is cut back to 5. The setter
  // below holds its argument to the same range, 0 to 5.
  XtVaSetValues(text_, XtNinsertPosition, 99, XtNdisplayPosition, 40, nullptr);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 5);
  EXPECT_EQ(KivTextTopPosition(text_), 5);
  KivTextSetInsertionPoint(text_, -5);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 0);
  KivTextSetInsertionPoint(text_, 1 << 30);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 5);
}

TEST_F(TextTest, ModeConvertersIgnoreCaseAndRefuseOtherWords) {
  Make("x");
  // The sizes count the terminating NUL: 10 + 1 for "WhenNeeded" and 5 + 1 for "Width".
  XtVaSetValues(text_, XtVaTypedArg, XtNscrollVertical, XtRString, "WhenNeeded", 11, XtVaTypedArg,
                XtNresize, XtRString, "Width", 6, nullptr);
  EXPECT_EQ(Ctx(text_).scroll_vert, KivScrollWhenNeeded);
  EXPECT_EQ(Ctx(text_).resize, KivResizeWidth);
  ClearMessages();
  XtVaSetValues(text_, XtVaTypedArg, XtNwrap, XtRString, "sideways", 9, nullptr);
  // A word the converter refuses leaves the resource at the value it had, and Xt reports the
  // failure as a warning.
  EXPECT_EQ(Ctx(text_).wrap, KivWrapNever);
  ASSERT_FALSE(Warnings().empty());
  EXPECT_EQ(Warnings().back().name, "conversionFailed");
  EXPECT_EQ(Warnings().back().klass, "XtToolkitError");
}

// A pair of resources that exclude each other and the exact warning for it. vertical tells which
// of the two scroll modes must end up as KivScrollNever.
struct ConflictCase {
  const char* name;
  std::vector<std::pair<const char*, int>> args;
  const char* message;
  bool vertical;
};

class ConflictTest : public TextTest, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictTest, WarnsAndSwitchesScrollingOff) {
  std::vector<Arg> args;
  for (auto& [name, value] : GetParam().args) args.push_back(A(name, value));
  // The widget is created but neither managed nor realized, so the conflict must be settled, and
  // warned about once, during creation.
  Widget w = XtCreateWidget("text", textWidgetClass, holder_, args.data(),
                            static_cast<Cardinal>(args.size()));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            (kivtest::Message{"scrollingDeactivated", "text", "KivWarning", GetParam().message}));
  const TextPart& ctx = Ctx(w);
  EXPECT_EQ(GetParam().vertical ? ctx.scroll_vert : ctx.scroll_horiz, KivScrollNever);
  // Switching the mode off comes before any scrollbar is made, so neither exists.
  EXPECT_EQ(ctx.vertical_bar, nullptr);
  EXPECT_EQ(ctx.horizontal_bar, nullptr);
}

// The last row shows that KivScrollWhenNeeded is refused like KivScrollAlways, and that
// KivResizeBoth counts as a resize of the width.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConflictTest,
    ::testing::Values(
        ConflictCase{"VerticalWithHeightResize",
                     {{XtNscrollVertical, KivScrollAlways}, {XtNresize, KivResizeHeight}},
                     "Kiv Text Widget text:\n Vertical scrolling not allowed with height "
                     "resize.\n Vertical scrolling has been DEACTIVATED.",
                     true},
        ConflictCase{"HorizontalWithWrapping",
                     {{XtNscrollHorizontal, KivScrollAlways}, {XtNwrap, KivWrapWord}},
                     "Kiv Text Widget text:\n Horizontal scrolling not allowed with wrapping "
                     "active.\n Horizontal scrolling has been DEACTIVATED.",
                     false},
        ConflictCase{"HorizontalWithWidthResize",
                     {{XtNscrollHorizontal, KivScrollWhenNeeded}, {XtNresize, KivResizeBoth}},
                     "Kiv Text Widget text:\n Horizontal scrolling not allowed with width "
                     "resize.\n Horizontal scrolling has been DEACTIVATED.",
                     false}),
    [](const ::testing::TestParamInfo<ConflictCase>& info) { return info.param.name; });

// Twelve columns: "second linex" does not fit with the space after it, so
// "linex" starts the second line until a Return after it makes room.  The
// first line then takes the word back, as a fresh layout does, and shows it.
TEST_F(TextTest, EditThatMakesRoomPullsAWordBackToTheLineBefore) {
  Make("second linex  here", {A(XtNdisplayCaret, False), A(XtNwrap, KivWrapWord)}, 80);
  RealizeAndWait();
  ASSERT_EQ(LineStarts(text_), (std::vector<KivTextPosition>{0, 7}));
  KivTextBlock newline{0, 1, const_cast<char*>("\n"), KivFmt8Bit};
  ASSERT_EQ(KivTextReplace(text_, 12, 12, &newline), KivEditDone);
  ProcessPending();
  EXPECT_EQ(LineStarts(text_), (std::vector<KivTextPosition>{0, 13}));
  auto shown = Grab(text_);
  auto expected =
      Reference(text_, 2, {{2, "second linex"}, {2, "  here", false, 2 + LineHeight()}});
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 0, 2 + 3 * LineHeight()), "");
}

// The widget keeps widths along a line and measures on (or back) from them:
// every position measures as from the line's start, in any order of asking,
// with tabs among the characters and after edits before and after them.
TEST_F(TextTest, PointsOfALineMeasureAsFromItsStartInAnyOrderAndAfterEdits) {
  Make("ab\tcdef gh\tij klm\tnopq rst", {A(XtNdisplayCaret, False)});
  RealizeAndWait();
  auto expect_fresh = [&](const char* after) {
    const KivTextPosition length = Ctx(text_).text_length;
    for (KivTextPosition i = 0; i <= length; ++i) {
      const KivTextPosition p = (i * 7 + 3) % (length + 1);  // back and forth over the line
      Position x, y;
      ASSERT_TRUE(_KivTextPosToXY(text_, p, &x, &y));
      int width = 0, height = 0;
      KivTextPosition reached;
      KivTextSinkFindDistance(sink_, 0, 2, p, &width, &reached, &height);
      EXPECT_EQ(x, 2 + width) << after << ", position " << p;
    }
  };
  expect_fresh("as created");
  struct Edit {
    KivTextPosition start, end;
    const char* chars;
  };
  for (const Edit& e : {Edit{4, 4, "\t"}, Edit{0, 1, ""}, Edit{26, 26, "xy\tz"}, Edit{9, 12, "W"},
                        Edit{2, 3, "   "}}) {
    KivTextBlock block{0, static_cast<int>(std::strlen(e.chars)), const_cast<char*>(e.chars),
                       KivFmt8Bit};
    ASSERT_EQ(KivTextReplace(text_, e.start, e.end, &block), KivEditDone);
    expect_fresh(("after an edit at " + std::to_string(e.start)).c_str());
  }
}

// An unwrapped line is measured up to a limit of 32023 pixels; edits past
// that leave its width as it is, edits before it measure it anew, and the
// table is the one a full layout gives either way.
TEST_F(TextTest, EditsOfALineLongerThanTheLayoutLimitKeepTheTableExact) {
  std::string text;
  while (text.size() < 6000) text += "abcde ";
  Make(text + "\nnext line", {A(XtNdisplayCaret, False)});
  RealizeAndWait();
  const Dimension limit_width = Ctx(text_).line_table.info[0].text_width;
  EXPECT_LE(limit_width, 32023);
  EXPECT_GT(limit_width, 32023 - CharWidth());
  struct Edit {
    KivTextPosition start, end;
    const char* chars;
  };
  for (const Edit& e : {Edit{5900, 5900, "x"}, Edit{5990, 5995, ""}, Edit{3, 3, "\t\t"},
                        Edit{5000, 5000, "new\nline"}, Edit{10, 20, "W"}}) {
    KivTextBlock block{0, static_cast<int>(std::strlen(e.chars)), const_cast<char*>(e.chars),
                       KivFmt8Bit};
    ASSERT_EQ(KivTextReplace(text_, e.start, e.end, &block), KivEditDone);
    ProcessPending();
    EXPECT_EQ(kivtest::LineTableDifference(text_), "") << "after an edit at " << e.start;
  }
}

TEST_F(TextTest, DisplayPositionScrollsTheDisplay) {
  // The caret is off because the display is compared with a picture of plain text.
  Make("zero\none\ntwo\nthree\nfour\n", {A(XtNdisplayCaret, False)});
  RealizeAndWait();
  ProcessPending();
  // Position 9 is the start of "two", after "zero" and "one" with their newlines, 5 + 4, so that
  // line must move to the top.
  XtVaSetValues(text_, XtNdisplayPosition, 9, nullptr);
  ProcessPending();
  EXPECT_EQ(KivTextTopPosition(text_), 9);
  EXPECT_EQ(LineStarts(text_).front(), 9);
  auto shown = Grab(text_);
  // The reference holds only "two", so the comparison keeps to the first line and leaves out
  // "three" and "four" below it.
  auto expected = Reference(text_, 2, {{2, "two"}});
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 2, LineHeight()), "");
}

TEST_F(TextTest, FormatComesFromTheSourceAndGetValuesReachesSourceAndSink) {
  Make("abc");
  EXPECT_EQ(_KivTextFormat(text_), KivFmt8Bit);
  EXPECT_NE(KivFmt8Bit, 0u);
  Boolean echo = False;
  int type = -1;
  // Both variables start with a value other than the expected one, so a query that didn't get
  // through would fail the checks.
  XtVaGetValues(text_, XtNecho, &echo, XtNeditType, &type, nullptr);
  EXPECT_TRUE(echo);
  EXPECT_EQ(type, KivEditModeEdit);
}

}  // namespace
