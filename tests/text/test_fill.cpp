// SPDX-License-Identifier: MIT
// Paragraph filling: a table of paragraphs and widths (in characters of the
// "fixed" font, between the margins) with the exact text "form-paragraph"
// makes of them, in every wrap mode; a 1 MB word; auto-fill while typing.
#include "AsciiTextTest.h"

#include <X11/Shell.h>

#include <string>
#include <tuple>

namespace {

// Gives each test a text widget of a known width in characters, so the expected line breaks can be
// checked by counting letters.
class FillTest : public kivtest::AsciiTextTest {
 protected:
  // An AsciiText whose room between the margins is `columns` characters.
  void MakeSized(const std::string& text, int columns, KivTextWrapMode wrap = KivWrapNever) {
    // The shell refuses a child's size request once it is realized unless this is set, so it comes
    // before the width is changed.
    XtVaSetValues(top_, XtNallowShellResize, True, nullptr);
    MakeText(text);
    XtVaSetValues(text_, XtNwrap, wrap, nullptr);
    const TextPart& ctx = Ctx(text_);
    // Every character of "fixed" is taken to be as wide as its widest one, so a column count times
    // cw is the exact pixel width.
    const int cw = XLoadQueryFont(dpy_, "fixed")->max_bounds.width;
    XtVaSetValues(text_, XtNwidth, columns * cw + ctx.margin.left + ctx.margin.right, nullptr);
    ProcessPending();
    // ctx is a reference into the widget, so this uses the margins as they are after the resize.
    // It fails when the new width was not granted in full.
    ASSERT_EQ(text_->core.width - ctx.margin.left - ctx.margin.right, columns * cw);
  }
  // Calls the action directly, with no event and no parameters; the insertion point alone picks
  // the paragraph.
  void Form(KivTextPosition at) {
    KivTextSetInsertionPoint(text_, at);
    XtCallActionProc(text_, "form-paragraph", nullptr, nullptr, 0);
  }
};

// `filled` is the whole text afterwards, so it also holds the paragraphs that must stay as they
// were.
struct FillCase {
  const char* name;
  const char* text;
  KivTextPosition at;
  int columns;
  const char* filled;
};

class FillTableTest : public FillTest,
                      public ::testing::WithParamInterface<std::tuple<FillCase, KivTextWrapMode>> {
};

TEST_P(FillTableTest, FormParagraphMakesTheText) {
  // The expected text is the same in every wrap mode, since the breaks are real newlines in the
  // source and not display wrapping.
  const auto& [c, wrap] = GetParam();
  MakeSized(c.text, c.columns, wrap);
  Form(c.at);
  EXPECT_EQ(Contents(), c.filled);
  // The line table follows the new text.
  EXPECT_LE(Ctx(text_).line_table.info[0].position, Ctx(text_).text_length);
}

// The wrap mode is used as an index, so the names are right only while Never, Line and Word are
// numbered 0, 1 and 2. A result is "JoinsShortLines_WrapNever".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<FillCase, KivTextWrapMode>>& info) {
  const char* const modes[] = {"Never", "Line", "Word"};
  return std::string(std::get<0>(info.param).name) + "_Wrap" + modes[std::get<1>(info.param)];
}

// 14 paragraphs in 3 modes make 42 tests. With 8 columns "aaa bbb" takes 7, and " ccc" would make
// 11, so that space becomes the newline. Position 12 lies inside "three", in the second paragraph.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, FillTableTest,
    ::testing::Combine(
        ::testing::Values(
            FillCase{"JoinsShortLines", "one\ntwo\nthree", 0, 40, "one two three"},
            FillCase{"TwoSpacesAfterAPeriod", "Stop.\nGo on\nnow", 0, 40, "Stop.  Go on now"},
            FillCase{"BlanksAroundTheBreakGo", "one   \n   two", 0, 40, "one two"},
            FillCase{"BreaksWhereTheLineIsFull", "aaa bbb ccc ddd", 0, 8, "aaa bbb\nccc ddd"},
            FillCase{"RefillsBrokenLines", "aaa\nbbb\nccc\nddd", 0, 8, "aaa bbb\nccc ddd"},
            FillCase{"SpaceRunBecomesOneNewline", "aaa     bbb", 0, 5, "aaa\nbbb"},
            FillCase{"LongWordKeepsItsOwnLine", "a verylongword b", 0, 6, "a\nverylongword\nb"},
            FillCase{"LongWordFirst", "verylongword b c", 0, 6, "verylongword\nb c"},
            FillCase{"OneCharacterWidth", "ab cd e", 0, 1, "ab\ncd\ne"},
            FillCase{"OnlyTheFirstParagraph", "one\ntwo\n\nthree\nfour", 1, 40,
                     "one two\n\nthree\nfour"},
            FillCase{"OnlyTheLastParagraph", "one\ntwo\n\nthree\nfour", 12, 40,
                     "one\ntwo\n\nthree four"},
            FillCase{"BlankLinesAlone", "\n\n\n", 1, 40, "\n\n\n"},
            FillCase{"OnlySpaces", "     ", 2, 3, "     "}, FillCase{"EmptyText", "", 0, 10, ""}),
        ::testing::Values(KivWrapNever, KivWrapLine, KivWrapWord)),
    CaseName);

TEST_F(FillTest, MegabyteWordStaysWholeOnItsLine) {
  const std::string word(1 << 20, 'w');
  MakeSized("x\ny " + word + " z", 20);
  Form(0);
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
  EXPECT_TRUE(Contents() == "x y\n" + word + "\nz");
}

TEST_F(FillTest, AutoFillBreaksAtTheLastSpaceThatFits) {
  MakeSized("", 10);
  XtVaSetValues(text_, XtNautoFill, True, nullptr);
  Type("aaa bbb ccc");
  EXPECT_EQ(Contents(), "aaa bbb\nccc");
  EXPECT_EQ(Insertion(), 11);
  Type(" dd eee");  // exactly fills the line
  EXPECT_EQ(Contents(), "aaa bbb\nccc dd eee");
  Type("e");
  // "ccc dd eee" was exactly 10 wide; one more "e" makes 11 and the break falls after "dd".
  EXPECT_EQ(Contents(), "aaa bbb\nccc dd\neeee");
  EXPECT_EQ(Insertion(), 19);
}

TEST_F(FillTest, AutoFillLeavesTheLineWhenOffOrRepeated) {
  MakeSized("aaa bbb cc", 10);
  KivTextSetInsertionPoint(text_, 10);
  Type("c");  // autoFill is off by default
  EXPECT_EQ(Contents(), "aaa bbb ccc");
  XtVaSetValues(text_, XtNautoFill, True, nullptr);
  // Control-U multiplies the next key: the one "c" typed arrives as four, taking "ccc" to seven.
  // The line is then 15 wide and still has no break.
  TypeKey(XK_u, ControlMask);
  Type("c");
  EXPECT_EQ(Contents(), "aaa bbb ccccccc");
}

TEST_F(FillTest, AutoFillKeepsAWordWiderThanTheLine) {
  MakeSized("", 4);
  XtVaSetValues(text_, XtNautoFill, True, nullptr);
  // There is no space to break at, so the word runs past the 4 columns.
  Type("abcdefg");
  EXPECT_EQ(Contents(), "abcdefg");
}

}  // namespace
