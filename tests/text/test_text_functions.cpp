// SPDX-License-Identifier: MIT
// The Text widget's public and internal functions: replacing with the
// insertion point following the text, the edit modes, the text as stored and
// as it leaves the widget, searching, and what an edit repaints.
#include "TextWidgetTest.h"

#include <X11/Xatom.h>
#include <kiv/TextSinkP.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using kivtest::TextTest;

// Edits and searches a live Text widget through its C functions and checks what each call returns,
// the text and insertion point it leaves, and which pixels or rows are redrawn. Tests build the
// widget with Make, wrap C strings as blocks for KivTextReplace or KivTextSearch, and read the
// whole stored text back for comparison. Those that look at the screen or at selection ownership
// realize the widget first and let pending events run before looking. The last test also swaps a
// drawing procedure in the sink's class record, which lasts only as long as the object that does
// it.
std::string Contents(Widget w) {
  char* text = _KivTextGetText(w, 0, reinterpret_cast<TextWidget>(w)->text.text_length);
  std::string s = text;
  XtFree(text);
  return s;
}

// The block borrows the characters, so they must outlive its use; an empty string gives length 0,
// which turns a replacement into a deletion.
KivTextBlock Block(const char* chars) {
  return KivTextBlock{0, static_cast<int>(std::strlen(chars)), const_cast<char*>(chars),
                      KivFmt8Bit};
}

// One replacement in a 16-character text whose insertion point starts at 10, with the insertion
// point and text expected afterwards.
struct ReplaceCase {
  KivTextPosition start, end;
  const char* chars;
  KivTextPosition insertion_after;
  const char* text_after;
};

TEST_F(TextTest, ReplaceMovesAnInsertionPointThatLiesAfterTheEdit) {
  const ReplaceCase cases[] = {
      {2, 2, "xyz", 13, "01xyz23456789abcdef"},    // before it: moves by 3
      {9, 9, "xyz", 10, "012345678xyz9abcdef"},    // 10 is below 9 + 3: stays
      {12, 12, "xyz", 10, "0123456789abxyzcdef"},  // after it: stays
      {2, 5, "", 7, "0156789abcdef"},              // deletion before it
      {40, 50, "!", 10, "0123456789abcdef!"},      // beyond the end: appended
  };
  for (const ReplaceCase& c : cases) {
    // A new widget for each case keeps edits from adding up, so all positions refer to the same
    // original text.
    Make("0123456789abcdef");
    KivTextSetInsertionPoint(text_, 10);
    KivTextBlock block = Block(c.chars);
    EXPECT_EQ(KivTextReplace(text_, c.start, c.end, &block), KivEditDone);
    EXPECT_EQ(KivTextGetInsertionPoint(text_), c.insertion_after) << c.start << " " << c.chars;
    EXPECT_EQ(Contents(text_), c.text_after);
    XtDestroyWidget(text_);
  }
}

TEST_F(TextTest, ReplaceIsRefusedByReadOnlyAndReversedRangesAndUnsetsTheSelection) {
  Make("hello world");
  RealizeAndWait();
  KivTextSetSelection(text_, 0, 5);
  KivTextBlock block = Block("X");
  EXPECT_EQ(KivTextReplace(text_, 8, 3, &block), KivEditError);
  // The edit mode belongs to the source object, so it is set there and not on the text widget.
  XtVaSetValues(source_, XtNeditType, KivEditModeRead, nullptr);
  EXPECT_EQ(KivTextReplace(text_, 0, 1, &block), KivEditError);
  EXPECT_EQ(Contents(text_), "hello world");
  KivTextPosition left, right;
  KivTextGetSelectionPos(text_, &left, &right);
  EXPECT_EQ(right - left, 5) << "a refused edit keeps the selection";

  XtVaSetValues(source_, XtNeditType, KivEditModeEdit, nullptr);
  EXPECT_EQ(KivTextReplace(text_, 6, 11, &block), KivEditDone);
  EXPECT_EQ(Contents(text_), "hello X");
  KivTextGetSelectionPos(text_, &left, &right);
  // Equal ends mean an empty selection; the accepted edit must also give up PRIMARY, checked next.
  EXPECT_EQ(left, right);
  EXPECT_EQ(XGetSelectionOwner(dpy_, XA_PRIMARY), static_cast<Window>(None));
}

TEST_F(TextTest, AppendModeMovesEditsAtTheInsertionPointToTheEnd) {
  Make("abc def");
  XtVaSetValues(source_, XtNeditType, KivEditModeAppend, nullptr);
  KivTextSetInsertionPoint(text_, 3);
  KivTextBlock block = Block("!");
  // The edit names position 3, but the text lands at the end, 7, and the insertion point follows
  // it to 8.
  EXPECT_EQ(KivTextReplace(text_, 3, 3, &block), KivEditDone);
  EXPECT_EQ(Contents(text_), "abc def!");
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 8);
  KivTextBlock empty = Block("");
  EXPECT_EQ(KivTextReplace(text_, 8, 8, &empty), KivEditError);  // a deletion there
  EXPECT_EQ(Contents(text_), "abc def!");
  // Disabled redisplay stays disabled through a refused append.
  KivTextDisableRedisplay(text_);
  EXPECT_EQ(KivTextReplace(text_, 8, 8, &empty), KivEditError);
  // The refusal must leave the suspended state as it found it, not switch redisplay back on as it
  // returns.
  EXPECT_TRUE(Ctx(text_).redisplay_suspended);
  KivTextEnableRedisplay(text_);
}

TEST_F(TextTest, GetStringDropsControlCharactersButTabNewlineAndEscape) {
  // The literal is split after \x1b because a hex escape would otherwise take the following d as
  // another digit.
  Make(
      std::string("a\tb\fc\x1b"
                  "d\x7f\x85\xa0\xff\n\x01",
                  14));
  char* text = _KivTextGetText(text_, 0, 14);
  EXPECT_EQ(std::string(text), std::string("a\tb\fc\x1b"
                                           "d\x7f\x85\xa0\xff\n\x01"));
  XtFree(text);
  // Compared with the stored text, \f, \x85 and \x01 are gone, while \x7f stays, as do \xa0 and
  // \xff.
  char* string = _KivTextGetString(text_, 0, 14);
  EXPECT_EQ(std::string(string), std::string("a\tbc\x1b"
                                             "d\x7f\xa0\xff\n"));
  XtFree(string);
}

TEST_F(TextTest, SearchFindsFromTheInsertionPointAndMovesNothing) {
  Make("one two one two");
  KivTextBlock two = Block("two");
  // Position 9 lies inside the second "one", so the nearest "two" starts at 12 to the right and at
  // 4 to the left.
  KivTextSetInsertionPoint(text_, 9);
  EXPECT_EQ(KivTextSearch(text_, KivScanRight, &two), 12);
  EXPECT_EQ(KivTextSearch(text_, KivScanLeft, &two), 4);
  KivTextBlock none = Block("three");
  EXPECT_EQ(KivTextSearch(text_, KivScanRight, &none), KivTextSearchError);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 9);
  KivTextSetInsertionPoint(text_, -5);
  EXPECT_EQ(KivTextGetInsertionPoint(text_), 0);
}

TEST_F(TextTest, ReplacedLinesArePaintedAsIfDrawnAfresh) {
  Make("first line\nsecond\nthird");
  RealizeAndWait();
  KivTextDisplayCaret(text_, False);
  KivTextBlock block = Block("NEW\n");
  // Position 11 is the start of "second", after ten characters and a newline, so a whole line goes
  // in and the two below move down.
  ASSERT_EQ(KivTextReplace(text_, 11, 11, &block), KivEditDone);
  ProcessPending();
  auto image = Grab(text_);
  const int h = LineHeight();
  auto reference = Reference(text_, 2,
                             {{2, "first line"},
                              {2, "NEW", false, 2 + h},
                              {2, "second", false, 2 + 2 * h},
                              {2, "third", false, 2 + 3 * h}});
  EXPECT_EQ(FirstDifference(image.get(), reference.get(), 0, 2 + 4 * h), "");
}

// The window rows the sink draws text at, noted while it lives: its class's
// display_text slot is wrapped and put back afterwards.
class DrawnRows {
 public:
  // The slot is held by reference, so assigning to it changes the class record and affects every
  // sink of that class. Only one instance may live at a time, since the static pointer holds just
  // one.
  explicit DrawnRows(Widget sink)
      : slot_(reinterpret_cast<TextSinkClassRec*>(XtClass(sink))->text_sink_class.display_text) {
    original_ = slot_;
    active_ = this;
    slot_ = Note;
  }
  ~DrawnRows() {
    // The slot goes back before the pointer is cleared, because Note dereferences that pointer.
    slot_ = original_;
    active_ = nullptr;
  }
  const std::set<int>& rows() const { return rows_; }
  void Clear() { rows_.clear(); }

 private:
  static void Note(Widget w, Position x, Position y, KivTextPosition start, KivTextPosition end,
                   Boolean highlight) {
    // A set merges several draws on one row, so only distinct rows count.
    active_->rows_.insert(y);
    active_->original_(w, x, y, start, end, highlight);
  }
  static inline DrawnRows* active_ = nullptr;
  KivSinkDisplayTextProc& slot_;
  KivSinkDisplayTextProc original_;
  std::set<int> rows_;
};

// An edit that changes one character repaints its own line only: the lines
// after it keep their place in the line table and their pixels.
TEST_F(TextTest, OneCharacterEditRepaintsOnlyItsLine) {
  struct Edit {
    KivTextPosition start, end;
    const char* chars;
  };
  // The edits build on one another: the x inserted at 16 shifts the n to 17, where the second edit
  // deletes it.
  const Edit edits[] = {{16, 16, "x"}, {17, 18, ""}, {14, 15, "y"}, {0, 0, "z"}, {41, 41, "!"}};
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word wrap" : "no wrap");
    Make("line zero\nline one\nline two\nline three\nline four\nline five\n",
         {A(XtNdisplayCaret, False), A(XtNwrap, wrapped ? KivWrapWord : KivWrapNever)});
    // The holder stays realized after the first round, so the second only has to process events.
    if (XtIsRealized(holder_))
      ProcessPending();
    else
      RealizeAndWait();
    DrawnRows drawn(sink_);
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.start);
      Position x, y;
      // The row is taken before the edit, which must not move its own line.
      ASSERT_TRUE(_KivTextPosToXY(text_, e.start, &x, &y));
      drawn.Clear();
      KivTextBlock block = Block(e.chars);
      ASSERT_EQ(KivTextReplace(text_, e.start, e.end, &block), KivEditDone);
      ProcessPending();
      // Equality fails both when another row is drawn and when nothing is drawn at all.
      EXPECT_EQ(drawn.rows(), std::set<int>{y});
    }
    XtDestroyWidget(text_);
    ProcessPending();
  }
}

}  // namespace
