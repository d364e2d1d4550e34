// SPDX-License-Identifier: MIT
// Filling between columns: with "rightColumn" beyond "leftColumn",
// "form-paragraph" and auto-fill break the text into lines between the
// columns and lay each line out by "justifyMode".
#include "AsciiTextTest.h"

namespace {

class TextColumnsTest : public kivtest::AsciiTextTest {
 protected:
  // Sets both columns and the mode in one call, so the widget does not see a new left column
  // paired with an old right one.
  void Columns(int left, int right, KivTextJustifyMode mode) {
    XtVaSetValues(text_, XtNleftColumn, left, XtNrightColumn, right, XtNjustifyMode, mode, nullptr);
  }
  void FormParagraph() { XtCallActionProc(text_, "form-paragraph", nullptr, nullptr, 0); }
};

// The paragraph has uneven line ends and indentation to be evened out; the title and the last
// line, set off by blank lines, must stay as they are.
constexpr char kDocument[] =
    "Title\n\nThe quick brown\n   fox jumps over the\nlazy dog.\nIt ran away.\n\nEnd\n";

// Columns 2 and 22 leave 20 characters. The first line has 19, so its one spare space goes in
// front (right), is dropped by halving (center) or widens the first gap (full). The last line has
// 18: right adds two, center one, and full leaves it unstretched.
TEST_F(TextColumnsTest, FormParagraphLaysTheLinesOutByTheJustifyMode) {
  const struct {
    KivTextJustifyMode mode;
    const char* paragraph;
  } cases[] = {
      {KivJustifyLeft, "  The quick brown fox\n  jumps over the lazy\n  dog.  It ran away."},
      {KivJustifyRight, "   The quick brown fox\n   jumps over the lazy\n    dog.  It ran away."},
      {KivJustifyCenter, "  The quick brown fox\n  jumps over the lazy\n   dog.  It ran away."},
      {KivJustifyFull, "  The  quick brown fox\n  jumps  over the lazy\n  dog.  It ran away."},
  };
  MakeText(kDocument);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each round starts from the unfilled text, since the previous one rewrote it.
    XtVaSetValues(text_, XtNstring, kDocument, nullptr);
    Columns(2, 22, c.mode);
    KivTextSetInsertionPoint(text_, 26);  // before "fox"
    FormParagraph();
    const std::string filled = std::string("Title\n\n") + c.paragraph + "\n\nEnd\n";
    EXPECT_EQ(Contents(), filled);
    // The insertion point stays before the same word although its offset changes.
    EXPECT_EQ(Insertion(), static_cast<KivTextPosition>(filled.find("fox")));
  }
}

// "one two three four" is 18 wide and "five" no longer fits into 20, so the first two gaps get one
// space more. The second line fills 20 exactly.
TEST_F(TextColumnsTest, AutoFillBreaksAtTheRightColumn) {
  MakeText("");
  Columns(4, 24, KivJustifyFull);
  XtVaSetValues(text_, XtNautoFill, True, nullptr);
  Type("one two three four five six seven eight nine");
  EXPECT_TRUE(WaitFor([&] {
    return Contents() == "    one  two  three four\n    five six seven eight\n    nine";
  })) << Contents();
  EXPECT_EQ(Insertion(), Ctx(text_).text_length);
}

// Columns that do not leave room between them fill between the margins, as
// without columns.
TEST_F(TextColumnsTest, NoRoomBetweenTheColumnsMeansNoColumns) {
  MakeText(kDocument, KivEditModeEdit, 120);
  KivTextSetInsertionPoint(text_, 26);
  FormParagraph();
  const std::string by_margins = Contents();
  // Makes sure filling did something; otherwise the comparisons below would prove little.
  ASSERT_NE(by_margins, kDocument);
  // One left column equals the right column and one lies beyond it.
  for (int left : {10, 12}) {
    XtVaSetValues(text_, XtNstring, kDocument, nullptr);
    Columns(left, 10, KivJustifyRight);
    KivTextSetInsertionPoint(text_, 26);
    FormParagraph();
    EXPECT_EQ(Contents(), by_margins);
  }
}

TEST_F(TextColumnsTest, JustifyModeConvertsFromAString) {
  MakeText("");
  // The size given with a string value counts its terminating null: 6 + 1 here.
  XtVaSetValues(text_, XtVaTypedArg, XtNjustifyMode, XtRString, "Center", 7, nullptr);
  EXPECT_EQ(Ctx(text_).justify_mode, KivJustifyCenter);
  XtVaSetValues(text_, XtVaTypedArg, XtNjustifyMode, XtRString, "full", 5, nullptr);
  EXPECT_EQ(Ctx(text_).justify_mode, KivJustifyFull);
  ClearMessages();
  XtVaSetValues(text_, XtVaTypedArg, XtNjustifyMode, XtRString, "sideways", 9, nullptr);
  // A word that does not convert leaves the previous mode in place.
  EXPECT_EQ(Ctx(text_).justify_mode, KivJustifyFull);
  EXPECT_FALSE(Warnings().empty());
}

}  // namespace
