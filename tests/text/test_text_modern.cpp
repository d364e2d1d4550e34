// SPDX-License-Identifier: MIT
// The Text widget beyond its classic bindings: the wheel, "keyBindings"
// modern (with the program's own translations over it), redo on the one
// undo history, and "activateCallback" with Return in a one-line text.
#include "AsciiTextTest.h"

#include <kiv/AsciiSrc.h>
#include <kiv/TextSinkP.h>

#include <string>
#include <vector>

namespace {

using kivtest::AsciiTextTest;

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class TextModernTest : public AsciiTextTest {
 protected:
  // The arguments after the defaults, so that they win.
  Widget MakeModern(const std::string& text, std::vector<Arg> more = {}) {
    std::vector<Arg> args;
    args.push_back({const_cast<char*>(XtNkeyBindings), KivKeyBindingsModern});
    args.push_back({const_cast<char*>(XtNstring), reinterpret_cast<XtArgVal>(text.c_str())});
    args.push_back({const_cast<char*>(XtNeditType), KivEditModeEdit});
    args.push_back({const_cast<char*>(XtNenableUndo), True});
    args.push_back(
        {const_cast<char*>(XtNfont), reinterpret_cast<XtArgVal>(XLoadQueryFont(dpy_, "fixed"))});
    args.push_back({const_cast<char*>(XtNwidth), 400});
    args.push_back({const_cast<char*>(XtNheight), 200});
    args.insert(args.end(), more.begin(), more.end());
    text_ = XtCreateManagedWidget("text", asciiTextWidgetClass, top_, args.data(),
                                  static_cast<Cardinal>(args.size()));
    RealizeAndWait();
    XSetInputFocus(dpy_, XtWindow(text_), RevertToParent, CurrentTime);
    ProcessPending();
    return text_;
  }
  std::pair<KivTextPosition, KivTextPosition> Selection() {
    KivTextPosition left = 0, right = 0;
    KivTextGetSelectionPos(text_, &left, &right);
    return {left, right};
  }
};

// Each modern key, from a text, insertion point and selection, to the text,
// insertion point and selection it leaves.
TEST_F(TextModernTest, ModernKeys) {
  struct Case {
    const char* name;
    std::string text;
    KivTextPosition at, select_left, select_right;
    KeySym key;
    unsigned mods;
    std::string expected;
    KivTextPosition insertion, left, right;
  } cases[] = {
      {"Home", "abc\ndef", 6, 0, 0, XK_Home, 0, "abc\ndef", 4, 0, 0},
      {"End", "abc\ndef", 4, 0, 0, XK_End, 0, "abc\ndef", 7, 0, 0},
      {"Ctrl-Home", "abc\ndef", 6, 0, 0, XK_Home, ControlMask, "abc\ndef", 0, 0, 0},
      {"Ctrl-End", "abc\ndef", 1, 0, 0, XK_End, ControlMask, "abc\ndef", 7, 0, 0},
      {"Ctrl-Right", "one two", 0, 0, 0, XK_Right, ControlMask, "one two", 3, 0, 0},
      {"Ctrl-Left", "one two", 7, 0, 0, XK_Left, ControlMask, "one two", 4, 0, 0},
      {"Delete forward", "abc", 1, 0, 0, XK_Delete, 0, "ac", 1, 0, 0},
      {"Shift-Right selects", "abc", 0, 0, 0, XK_Right, ShiftMask, "abc", 1, 0, 1},
      {"Shift-Left from the end", "abc", 3, 1, 3, XK_Left, ShiftMask, "abc", 2, 1, 2},
      {"Shift-End", "abc\ndef", 4, 0, 0, XK_End, ShiftMask, "abc\ndef", 7, 4, 7},
      {"Shift-Down", "abc\ndef", 1, 0, 0, XK_Down, ShiftMask, "abc\ndef", 5, 1, 5},
      {"Shift-Ctrl-Right", "one two", 0, 0, 0, XK_Right, ShiftMask | ControlMask, "one two", 3, 0,
       3},
      {"Shift-Ctrl-End", "abc\ndef", 2, 0, 0, XK_End, ShiftMask | ControlMask, "abc\ndef", 7, 2, 7},
      {"Right drops the selection", "abc", 3, 1, 3, XK_Right, 0, "abc", 3, 0, 0},
      {"Ctrl-A selects all", "abc\ndef", 2, 0, 0, XK_a, ControlMask, "abc\ndef", 2, 0, 7},
      {"typing replaces the selection", "abcdef", 4, 1, 4, XK_x, 0, "axef", 2, 0, 0},
      {"BackSpace deletes it", "abcdef", 1, 1, 4, XK_BackSpace, 0, "aef", 1, 0, 0},
      {"Delete deletes it", "abcdef", 4, 1, 4, XK_Delete, 0, "aef", 1, 0, 0},
      {"Return replaces it", "abcdef", 4, 1, 4, XK_Return, 0, "a\nef", 2, 0, 0},
      {"typing away from it inserts", "abcdef", 6, 1, 3, XK_x, 0, "abcdefx", 7, 0, 0},
  };
  MakeModern("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XtVaSetValues(text_, XtNstring, c.text.c_str(), nullptr);
    KivTextSetInsertionPoint(text_, c.at);
    if (c.select_left < c.select_right) KivTextSetSelection(text_, c.select_left, c.select_right);
    KivTextSetInsertionPoint(text_, c.at);
    ProcessPending();
    TypeKey(c.key, c.mods);
    EXPECT_EQ(Contents(), c.expected);
    EXPECT_EQ(Insertion(), c.insertion);
    const auto [left, right] = Selection();
    if (c.left == c.right)
      EXPECT_EQ(left, right) << "no selection";
    else
      EXPECT_EQ(std::make_pair(left, right), std::make_pair(c.left, c.right));
  }
  EXPECT_EQ(Ctx(text_).search, nullptr);
  TypeKey(XK_f, ControlMask);
  EXPECT_NE(Ctx(text_).search, nullptr) << "Ctrl-F opened the search popup";
}

// The classic set is the default: the modern keys keep their classic
// meaning.
TEST_F(TextModernTest, ClassicIsTheDefault) {
  MakeText("abc\ndef");
  KivTextSetInsertionPoint(text_, 6);
  TypeKey(XK_Home);
  EXPECT_EQ(Insertion(), 0) << "Home: the beginning of the file";
  TypeKey(XK_e, ControlMask);
  EXPECT_EQ(Insertion(), 3) << "Ctrl-E: the end of the line";
  TypeKey(XK_a, ControlMask);
  EXPECT_EQ(Insertion(), 0) << "Ctrl-A: the beginning of the line";
  KivTextSetInsertionPoint(text_, 1);
  TypeKey(XK_Delete);
  EXPECT_EQ(Contents(), "bc\ndef") << "Delete: backward";
}

// A program's own translations go over the modern set; a table that
// replaces the class's stays alone.
TEST_F(TextModernTest, TheProgramsTranslationsComeFirst) {
  XtTranslations over = XtParseTranslationTable("#override Ctrl<Key>a: end-of-line()");
  MakeModern("abc\ndef", {{const_cast<char*>(XtNtranslations), reinterpret_cast<XtArgVal>(over)}});
  KivTextSetInsertionPoint(text_, 4);
  TypeKey(XK_a, ControlMask);
  EXPECT_EQ(Insertion(), 7) << "the program's Ctrl-A";
  TypeKey(XK_Home);
  EXPECT_EQ(Insertion(), 4) << "the modern Home";
  TypeKey(XK_x);
  EXPECT_EQ(Contents(), "abc\nxdef") << "the classic insertion";
}

TEST_F(TextModernTest, AReplacingTableStaysAlone) {
  XtTranslations only = XtParseTranslationTable("<Key>Home: end-of-file()");
  MakeModern("abc\ndef", {{const_cast<char*>(XtNtranslations), reinterpret_cast<XtArgVal>(only)}});
  KivTextSetInsertionPoint(text_, 5);
  TypeKey(XK_Home);
  EXPECT_EQ(Insertion(), 7);
  TypeKey(XK_x);
  EXPECT_EQ(Contents(), "abc\ndef");
}

// Set after creation, the bindings switch both ways.
TEST_F(TextModernTest, KeyBindingsSetLater) {
  MakeText("abc\ndef");
  KivTextSetInsertionPoint(text_, 6);
  XtVaSetValues(text_, XtNkeyBindings, KivKeyBindingsModern, nullptr);
  TypeKey(XK_Home);
  EXPECT_EQ(Insertion(), 4);
  XtVaSetValues(text_, XtNkeyBindings, KivKeyBindingsClassic, nullptr);
  TypeKey(XK_End);
  EXPECT_EQ(Insertion(), 7) << "classic End: the end of the file";
  TypeKey(XK_Home);
  EXPECT_EQ(Insertion(), 0);
}

// Redo undoes the undos while they follow one another, and the undo after
// a redo undoes the redone step again; any other edit ends it.  The
// classic set has it on Ctrl-Meta-underscore, the modern one on Ctrl-Y and
// Shift-Ctrl-Z.
TEST_F(TextModernTest, RedoRedoesTheLatestUndos) {
  MakeModern("");
  Type("one");
  TypeKey(XK_space);
  Type("two");
  ASSERT_EQ(Contents(), "one two");
  TypeKey(XK_z, ControlMask);
  EXPECT_EQ(Contents(), "");
  TypeKey(XK_y, ControlMask);
  EXPECT_EQ(Contents(), "one two");
  TypeKey(XK_y, ControlMask);  // nothing left to redo
  EXPECT_EQ(Contents(), "one two");
  TypeKey(XK_z, ControlMask);
  TypeKey(XK_z, ShiftMask | ControlMask);
  EXPECT_EQ(Contents(), "one two");
  TypeKey(XK_z, ControlMask);
  Type("x");
  TypeKey(XK_y, ControlMask);
  EXPECT_EQ(Contents(), "x") << "an edit ends the undos: nothing to redo";

  Widget source = KivTextGetSource(text_);
  XtVaSetValues(text_, XtNkeyBindings, KivKeyBindingsClassic, nullptr);
  TypeKey(XK_underscore, ControlMask | ShiftMask);
  EXPECT_EQ(Contents(), "");
  TypeKey(XK_underscore, ControlMask | ShiftMask | Mod1Mask);
  EXPECT_EQ(Contents(), "x");
  EXPECT_FALSE(KivTextSourceRedo(source, nullptr, nullptr));
  KivTextPosition from = -1, to = -1;
  ASSERT_TRUE(KivTextSourceUndo(source, &from, &to));
  ASSERT_TRUE(KivTextSourceRedo(source, &from, &to));
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 1);
}

// Return in a one-line text calls "activateCallback" with the modern set;
// in a text of several lines it is a newline, as in the classic set.
TEST_F(TextModernTest, ReturnActivatesAOneLineText) {
  int activated = 0;
  auto count = [](Widget, XtPointer n, XtPointer) { ++*static_cast<int*>(n); };
  // No height asked for: one line high.
  MakeModern("field", {{const_cast<char*>(XtNheight), 65535}});
  XtAddCallback(text_, XtNactivateCallback, count, &activated);
  ASSERT_EQ(Ctx(text_).line_table.lines, 1);
  KivTextSetInsertionPoint(text_, 5);
  TypeKey(XK_Return);
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(Contents(), "field");
  XtVaSetValues(text_, XtNkeyBindings, KivKeyBindingsClassic, nullptr);
  TypeKey(XK_Return);
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(Contents(), "field\n");
  XtCallActionProc(text_, "activate", nullptr, nullptr, 0);
  EXPECT_EQ(activated, 2);
}

TEST_F(TextModernTest, SingleLineMakesATallTextOneLine) {
  int activated = 0;
  auto count = [](Widget, XtPointer n, XtPointer) { ++*static_cast<int*>(n); };
  MakeModern("a", {{const_cast<char*>(XtNsingleLine), True}});
  XtAddCallback(text_, XtNactivateCallback, count, &activated);
  TypeKey(XK_Return);
  EXPECT_EQ(activated, 1);
  XtVaSetValues(text_, XtNsingleLine, False, nullptr);
  TypeKey(XK_Return);
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(Contents(), "\na");
}

// The wheel: "wheelLines" lines a notch, read-only texts included; sideways
// in a text with a horizontal scrollbar, not past its widest line.
TEST_F(AsciiTextTest, WheelScrollsLines) {
  MakeText(Lines(100), KivEditModeRead);
  const KivTextPosition line = 7;  // "line 0\n"
  auto notch = [&](int button, unsigned mods = 0) {
    MovePointer(text_, 50, 50);
    if (mods & ShiftMask) PressKey(XK_Shift_L);
    PressButton(button);
    ReleaseButton(button);
    if (mods & ShiftMask) ReleaseKey(XK_Shift_L);
  };
  notch(5);
  EXPECT_EQ(KivTextTopPosition(text_), 3 * line);
  notch(5);
  notch(4);
  EXPECT_EQ(KivTextTopPosition(text_), 3 * line);
  EXPECT_EQ(Insertion(), 0) << "the insertion point stays";
  XtVaSetValues(text_, XtNwheelLines, 1, nullptr);
  notch(4);
  EXPECT_EQ(KivTextTopPosition(text_), 2 * line);
  notch(7);  // no horizontal scrollbar: nothing sideways
  EXPECT_EQ(Ctx(text_).margin.left, Ctx(text_).requested_margin.left);

  std::string wide = std::string(300, 'w') + "\n" + Lines(3);
  XtVaSetValues(text_, XtNstring, wide.c_str(), XtNscrollHorizontal, KivScrollAlways, nullptr);
  ProcessPending();
  const Position left = Ctx(text_).margin.left;
  notch(7);
  const int step = KivTextSinkMaxHeight(Ctx(text_).sink, 1);
  EXPECT_EQ(Ctx(text_).margin.left, left - step);
  notch(4, ShiftMask);
  EXPECT_EQ(Ctx(text_).margin.left, left);
  for (int i = 0; i < 200; ++i) notch(5, ShiftMask);
  const int widest = Ctx(text_).line_table.info[0].text_width;
  EXPECT_EQ(Ctx(text_).margin.left + widest, text_->core.width - Ctx(text_).margin.right)
      << "the widest line ends at the right margin";

  // Over the text's own scrollbar a notch scrolls as over the text.
  XtVaSetValues(text_, XtNstring, Lines(100).c_str(), XtNscrollVertical, KivScrollAlways,
                XtNwheelLines, 3, nullptr);
  ProcessPending();
  ASSERT_NE(Ctx(text_).vertical_bar, nullptr);
  MovePointer(Ctx(text_).vertical_bar, 5, 50);
  PressButton(5);
  ReleaseButton(5);
  EXPECT_EQ(KivTextTopPosition(text_), 3 * line);
}

}  // namespace
