// SPDX-License-Identifier: MIT
// TextSink and AsciiSink: lines drawn by the widget compared pixel for pixel
// with XDrawImageString of the same characters (tabs, control characters,
// highlighted ranges, the cut-off bar), the measuring answers, the
// exclusive-or caret, "echo" and the inherited defaults of the base class.
#include "TextWidgetTest.h"

#include <kiv/TextSinkP.h>

#include <cstring>

namespace {

using kivtest::TextTest;

// Tests build a text widget with Make, then judge the sink by the pixels it paints or by the
// answers of direct calls. Make has to come first, since the tests work on text_ and sink_
// afterwards. Pixel tests then realize the widget and handle pending events before grabbing its
// window, while tests that only measure skip that. The expected picture is put together from runs,
// pieces of text with a pixel x and an optional inverse flag. One test uses a second sink, of a
// class built at run time, to reach the base class's own methods.
class SinkTest : public TextTest {
 protected:
  // Draws the text's first line and compares it with the runs.
  void ExpectFirstLine(const std::vector<Run>& runs) {
    // Make must already have run; resources and selection that should show in the first paint are
    // set before this point.
    RealizeAndWait();
    ProcessPending();
    auto shown = Grab(text_);
    auto expected = Reference(text_, 2, runs);
    EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 2, LineHeight()), "");
  }
};

struct LineCase {
  const char* name;
  std::string text;
  bool nonprinting;
  // The x values here are whole columns, not pixels; the test body converts them.
  std::vector<kivtest::TextTest::Run> runs;  // x relative to the left margin (2)
};

class SinkLineTest : public SinkTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SinkLineTest, DrawsWhatXDrawImageStringDraws) {
  const LineCase& c = GetParam();
  // The caret is switched off because its pixels would count as differences.
  Make(c.text, {A(XtNdisplayCaret, False)});
  XtVaSetValues(sink_, XtNdisplayNonprinting, c.nonprinting, nullptr);
  std::vector<Run> runs = c.runs;
  // With 6-pixel characters, column 8 becomes 2 + 8 * 6 = 50. The runs are a copy because the
  // parameter is const.
  for (Run& run : runs) run.x = 2 + run.x * CharWidth();  // columns of the fixed font
  ExpectFirstLine(runs);
}

// Tab stops lie every 8 columns: "ab" ends at column 2, so "cd" starts at 8, and "cd" ends at 10,
// so "ef" starts at 16. Eight characters end exactly on a stop, and the tab still advances, to 16.
// A control character shows as a caret and the character 64 higher: 1 gives A, 27 gives [ and 31
// gives _. Tab gaps need no run, as they stay background.
INSTANTIATE_TEST_SUITE_P(
    Lines, SinkLineTest,
    ::testing::Values(
        LineCase{"Plain", "Hello, world", true, {{0, "Hello, world"}}},
        LineCase{"TabToTheNextStop", "ab\tcd\tef", true, {{0, "ab"}, {8, "cd"}, {16, "ef"}}},
        LineCase{"TabAtAStopGoesToTheNext", "abcdefgh\tx", true, {{0, "abcdefgh"}, {16, "x"}}},
        LineCase{"ControlCharacterAsCaretAndLetter", "a\001b\033", true, {{0, "a^Ab^["}}},
        LineCase{"ControlCharacterAsBlank", "a\001b", false, {{0, "a b"}}},
        // "fixed" has no glyph for 127: the server draws its default character.
        LineCase{
            "UnitSeparatorAndACharacterMissingFromTheFont", "x\037y\177", true, {{0, "x^_y\177"}}},
        LineCase{"OnlyTheFirstLine", "top\nsecond", true, {{0, "top"}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST_F(SinkTest, HighlightedRangeIsDrawnInverseInThreeParts) {
  Make("abcdefgh\tij", {A(XtNdisplayCaret, False)});
  // The right end is exclusive: positions 2 to 9 cover "cdefgh", the tab at 8 and "i" at 9, while
  // "j" at 10 stays normal. Both ends are set before realizing, so the first paint shows them.
  Ctx(text_).selection.left = 2;
  Ctx(text_).selection.right = 10;
  // The tab area inside the selection is filled in the foreground colour.
  RealizeAndWait();
  ProcessPending();
  auto shown = Grab(text_);
  const int cw = CharWidth();
  // The tab spans columns 8 to 16, so its filled area equals eight inverse blanks.
  auto expected = Reference(text_, 2,
                            {{2, "ab"},
                             {2 + 2 * cw, "cdefgh", true},
                             {2 + 8 * cw, std::string(8, ' '), true},
                             {2 + 16 * cw, "i", true},
                             {2 + 17 * cw, "j"}});
  EXPECT_EQ(FirstDifference(shown.get(), expected.get(), 2, LineHeight()), "");
}

TEST_F(SinkTest, LineCutOffAtTheRightGetsAForegroundBarInTheMargin) {
  // Eighty characters are far wider than the 200-pixel widget, and the right margin of 5 puts the
  // bar at x 195 to 199.
  Make(std::string(80, 'x') + "\tafter", {A(XtNdisplayCaret, False), A(XtNrightMargin, 5)}, 200);
  RealizeAndWait();
  ProcessPending();
  for (int x = 195; x < 200; ++x) EXPECT_EQ(PixelAt(text_, x, 3), black_) << x;
  // This is the bottom pixel row of the first line, so together with row 3 it shows that the bar
  // spans the line's height.
  for (int x = 195; x < 200; ++x) EXPECT_EQ(PixelAt(text_, x, 2 + LineHeight() - 1), black_);
}

TEST_F(SinkTest, EchoOffDrawsNothingButMeasures) {
  Make("secret", {A(XtNdisplayCaret, False)});
  XtVaSetValues(sink_, XtNecho, False, nullptr);
  RealizeAndWait();
  ProcessPending();
  auto shown = Grab(text_);
  // No runs means an empty picture, compared here over the widget's full height.
  auto blank = Reference(text_, 2, {});
  EXPECT_EQ(FirstDifference(shown.get(), blank.get(), 0, text_->core.height), "");
  int width, height;
  KivTextPosition pos;
  // FindDistance returns the width before the position; FindPosition takes them the other way
  // round.
  KivTextSinkFindDistance(sink_, 0, 2, 6, &width, &pos, &height);
  EXPECT_EQ(width, 6 * CharWidth());
}

struct MeasureCase {
  const char* name;
  std::string text;
  KivTextPosition start;
  int width;  // in character widths
  bool word_break;
  KivTextPosition position;  // expected
  int result_width;          // in character widths
};

class SinkMeasureTest : public SinkTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(SinkMeasureTest, FindPositionAnswers) {
  const MeasureCase& c = GetParam();
  Make(c.text);
  KivTextPosition pos;
  int width, height;
  // Measuring starts at the left margin, x 2, and needs no realized widget.
  KivTextSinkFindPosition(sink_, c.start, 2, c.width * CharWidth(), c.word_break, &pos, &width,
                          &height);
  EXPECT_EQ(pos, c.position);
  EXPECT_EQ(width, c.result_width * CharWidth());
  EXPECT_EQ(height, LineHeight());
}

// A newline is stepped over but adds no width, so "abc" and its newline give position 4 and width
// 3. With word break, ten columns hold "one two th", and the answer falls back to just after the
// space at 7: position 8, width 8. A tab after "a" reaches column 8, and "b" makes it 9.
// Two-column control characters in three columns leave room for one, so the answer is position 1
// and width 2.
INSTANTIATE_TEST_SUITE_P(
    Measures, SinkMeasureTest,
    ::testing::Values(
        MeasureCase{"StopsAtTheFirstCharacterThatDoesNotFit", "abcdefgh\n", 0, 5, false, 5, 5},
        MeasureCase{"MovesPastTheNewline", "abc\ndef", 0, 10, false, 4, 3},
        MeasureCase{"TextEndingInsideTheWidthGivesLengthPlusOne", "abc", 0, 10, false, 4, 3},
        MeasureCase{"EmptyTextGivesOne", "", 0, 10, false, 1, 0},
        MeasureCase{"WordBreakAfterTheLastSpaceThatFits", "one two three", 0, 10, true, 8, 8},
        MeasureCase{"WithoutWordBreakCutsInsideTheWord", "one two three", 0, 10, false, 10, 10},
        MeasureCase{"TabWidensToTheStop", "a\tb", 0, 20, false, 4, 9},
        MeasureCase{"ControlCharacterIsTwoWide", "\001\001x", 0, 3, false, 1, 2}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return info.param.name; });

TEST_F(SinkTest, TabsBeyondTheLastStopOrTheWidgetAreZeroWide) {
  Make("x\ty", {}, 90);  // the stops lie 8 and 16 columns (48 and 96 pixels) from the margin
  int width, height;
  KivTextPosition pos;
  // Positions 1 to 2 hold just the tab. Starting 30 pixels from the margin, it needs 48 - 30 = 18
  // to reach the stop.
  KivTextSinkFindDistance(sink_, 1, 2 + 30, 2, &width, &pos, &height);
  EXPECT_EQ(width, 18);  // to the stop at 48
  KivTextSinkFindDistance(sink_, 1, 2 + 60, 2, &width, &pos, &height);
  EXPECT_EQ(width, 0);  // the next stop (96) is not inside the widget
  KivTextSinkFindDistance(sink_, 1, 2 + 90, 2, &width, &pos, &height);
  EXPECT_EQ(width, 0);  // at the widget's width
  // Stops are given in columns, so this one lies at 12 pixels; a tab starting at column 3 has no
  // stop left.
  int one[] = {2};
  KivTextSinkSetTabs(sink_, 1, one);
  KivTextSinkFindDistance(sink_, 1, 2 + 3 * CharWidth(), 2, &width, &pos, &height);
  EXPECT_EQ(width, 0);  // beyond the only stop
  // From the margin itself the same stop is still ahead, so the tab gets its two columns.
  KivTextSinkFindDistance(sink_, 1, 2, 2, &width, &pos, &height);
  EXPECT_EQ(width, 2 * CharWidth());
}

TEST_F(SinkTest, ResolveAndDistanceStayInsideTheText) {
  Make("abc\ndef");
  KivTextPosition pos;
  KivTextSinkResolve(sink_, 4, 2, 50 * CharWidth(), &pos);
  EXPECT_EQ(pos, 7);  // find_position says 8: past the end
  KivTextSinkResolve(sink_, 0, 2, 2 * CharWidth(), &pos);
  EXPECT_EQ(pos, 2);
  int width, height;
  // The end position 100 lies far past the text, but the walk ends at the newline at 3 and reports
  // the position after it.
  KivTextSinkFindDistance(sink_, 0, 2, 100, &width, &pos, &height);
  EXPECT_EQ(pos, 4);  // stops after the newline
  EXPECT_EQ(width, 3 * CharWidth());
  // The spare pixel is dropped: only whole lines count.
  EXPECT_EQ(KivTextSinkMaxLines(sink_, static_cast<Dimension>(3 * LineHeight() + 1)), 3);
  EXPECT_EQ(KivTextSinkMaxHeight(sink_, 4), 4 * LineHeight());
}

TEST_F(SinkTest, CaretIsDrawnOnceAndRemovedByExclusiveOr) {
  Make("abc", {A(XtNdisplayCaret, False)});
  RealizeAndWait();
  ProcessPending();
  auto before = Grab(text_);
  KivTextSinkInsertCursor(sink_, 20, 20, KivInsertOn);
  // Drawing is by exclusive-or, so painting again here would erase the caret instead of leaving
  // it.
  KivTextSinkInsertCursor(sink_, 20, 20, KivInsertOn);  // no change: drawn once
  XSync(dpy_, False);
  XRectangle r;
  KivTextSinkGetCursorBounds(sink_, &r);
  // The caret is centred on x 20 (20 - 3 = 17, 6 wide), and its three rows, 17 to 19, end just
  // above y 20.
  EXPECT_EQ(r.x, 17);
  EXPECT_EQ(r.y, 17);
  EXPECT_EQ(r.width, 6);
  EXPECT_EQ(r.height, 3);
  // The caret: 0x0c, 0x1e, 0x33 with the low bit leftmost.
  const unsigned rows[] = {0x0c, 0x1e, 0x33};
  // Bit 0 is column 0, so 0x0c sets columns 2 and 3, 0x1e sets 1 to 4, and 0x33 sets 0, 1, 4 and
  // 5. Clear bits must be white, so the caret has to stand on blank background.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 6; ++col)
      EXPECT_EQ(PixelAt(text_, 17 + col, 17 + row), (rows[row] >> col) & 1 ? black_ : white_)
          << col << "," << row;
  KivTextSinkInsertCursor(sink_, 20, 20, KivInsertOff);
  XSync(dpy_, False);
  auto after = Grab(text_);
  // The second exclusive-or has to restore each pixel, so the whole height is compared.
  EXPECT_EQ(FirstDifference(before.get(), after.get(), 0, text_->core.height), "");
}

TEST_F(SinkTest, ForegroundChangeRepaintsTheWidget) {
  Make("MMMM", {A(XtNdisplayCaret, False)});
  RealizeAndWait();
  ProcessPending();
  unsigned long red = NamedPixel("red");
  auto count = [&](unsigned long pixel) {
    auto image = Grab(text_);
    int n = 0;
    for (int y = 0; y < LineHeight() + 4; ++y)
      for (int x = 0; x < 40; ++x) n += XGetPixel(image.get(), x, y) == pixel;
    return n;
  };
  // Without this check, a window that had painted nothing would also pass the later test for no
  // black.
  ASSERT_GT(count(black_), 0);
  XtVaSetValues(text_, XtNforeground, red, nullptr);  // reaches the sink through the widget
  ProcessPending();
  EXPECT_EQ(count(black_), 0);
  EXPECT_GT(count(red), 0);
}

// A sink class that inherits every method from TextSink.
TextSinkClassRec inheritingSinkClassRec;

// The record is filled in once, because Xt initializes a class record in place and a later copy
// would undo that.
WidgetClass InheritingSinkClass() {
  static bool made = false;
  if (!made) {
    made = true;
    std::memcpy(&inheritingSinkClassRec, &textSinkClassRec, sizeof inheritingSinkClassRec);
    auto& o = inheritingSinkClassRec.object_class;
    o.superclass = textSinkObjectClass;
    o.class_name = const_cast<char*>("InheritingSink");
    // Xt runs the superclass's hooks by itself, so copies of them left in this record would run a
    // second time.
    o.class_initialize = nullptr;
    o.class_part_initialize = nullptr;
    // The copied flag may already say initialized; False makes Xt initialize this record when the
    // first sink is created.
    o.class_inited = False;
    o.initialize = nullptr;
    o.destroy = nullptr;
    o.set_values = nullptr;
    o.resources = nullptr;
    o.num_resources = 0;
    auto& s = inheritingSinkClassRec.text_sink_class;
    // These markers stand for the superclass's methods and are replaced by them during class
    // initialization.
    s.display_text = XtInheritDisplayText;
    s.insert_cursor = XtInheritInsertCursor;
    s.clear_to_background = XtInheritClearToBackground;
    s.find_position = XtInheritFindPosition;
    s.find_distance = XtInheritFindDistance;
    s.resolve = XtInheritResolve;
    s.max_lines = XtInheritMaxLines;
    s.max_height = XtInheritMaxHeight;
    s.set_tabs = XtInheritSetTabs;
    s.get_cursor_bounds = XtInheritGetCursorBounds;
  }
  return reinterpret_cast<WidgetClass>(&inheritingSinkClassRec);
}

TEST_F(SinkTest, InheritedSlotsGiveTheDefaults) {
  Make("text");
  Widget sink = XtCreateWidget("plain", InheritingSinkClass(), text_, nullptr, 0);
  // The results start at -1, so a method that leaves them unwritten is noticed.
  KivTextPosition pos = -1;
  int width = -1, height = -1;
  KivTextSinkFindPosition(sink, 3, 0, 100, True, &pos, &width, &height);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  KivTextSinkFindDistance(sink, 2, 0, 4, &width, &pos, &height);
  EXPECT_EQ(pos, 2);
  KivTextSinkResolve(sink, 1, 0, 50, &pos);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(KivTextSinkMaxLines(sink, 100), 0);
  EXPECT_EQ(KivTextSinkMaxHeight(sink, 5), 0);
  XRectangle r{1, 2, 3, 4};
  KivTextSinkGetCursorBounds(sink, &r);
  // The combined value is zero only if all four fields were cleared from their nonzero start.
  EXPECT_EQ(r.x | r.y | r.width | r.height, 0);
  int tabs[] = {4};
  KivTextSinkSetTabs(sink, 1, tabs);  // does nothing, and nothing fails
  EXPECT_EQ(reinterpret_cast<TextSinkObject>(sink)->text_sink.tab_count, 0);
}

TEST_F(SinkTest, SettingNoTabsKeepsTheStops) {
  Make("a\tb");
  // A reference into the live record, so the checks after the call see its current values.
  auto& sink = reinterpret_cast<TextSinkObject>(sink_)->text_sink;
  ASSERT_EQ(sink.tab_count, 32);
  KivTextSinkSetTabs(sink_, 0, nullptr);
  EXPECT_EQ(sink.tab_count, 32);
  // Index 1 is the second stop, kept both in columns (16) and in pixels.
  EXPECT_EQ(sink.char_tabs[1], 16);
  EXPECT_EQ(sink.tabs[1], 16 * CharWidth());
}

}  // namespace
