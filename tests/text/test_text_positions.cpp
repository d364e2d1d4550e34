// SPDX-License-Identifier: MIT
// What an editor asks of the Text widget: the position callback with the
// line and column of the insertion point, overwrite mode, the text's length
// and sink, and the actions "indent", "keyboard-reset" and
// "set-keyboard-focus".
#include "AsciiTextTest.h"

#include <X11/Xatom.h>

#include <functional>

namespace {

struct Report {
  int line, column;
  KivTextPosition insert, last;
  bool overwrite;
  bool operator==(const Report&) const = default;
};

void PrintTo(const Report& r, std::ostream* out) {
  *out << "{line " << r.line << ", column " << r.column << ", at " << r.insert << " of " << r.last
       << (r.overwrite ? ", overwrite}" : "}");
}

class TextPositionsTest : public kivtest::AsciiTextTest {
 protected:
  Widget MakeReporting(const std::string& text, bool undo = false) {
    MakeText(text);
    if (undo) XtVaSetValues(KivTextGetSource(text_), XtNenableUndo, True, nullptr);
    XtAddCallback(text_, XtNpositionCallback, Heard, this);
    return text_;
  }
  static void Heard(Widget w, XtPointer self, XtPointer call_data) {
    auto* test = static_cast<TextPositionsTest*>(self);
    const auto* info = static_cast<KivTextPositionInfo*>(call_data);
    test->reports_.push_back({info->line_number, info->column_number, info->insert_position,
                              info->last_position, info->overwrite_mode != False});
    ++test->depth_;
    test->deepest_ = std::max(test->deepest_, test->depth_);
    if (test->on_report_) test->on_report_(w);
    --test->depth_;
  }
  Report Last() { return reports_.empty() ? Report{} : reports_.back(); }
  void Action(const char* name, std::vector<String> params = {}) {
    XtCallActionProc(text_, name, nullptr, params.data(), static_cast<Cardinal>(params.size()));
  }

  std::vector<Report> reports_;
  std::function<void(Widget)> on_report_;
  int depth_ = 0, deepest_ = 0;
};

TEST_F(TextPositionsTest, ReportsTheLineAndColumnOncePerChange) {
  MakeReporting("one\n\ttab\nthree\n");
  KivTextSetInsertionPoint(text_, 6);  // after the tab and "t"
  EXPECT_EQ(reports_, std::vector<Report>({{2, 9, 6, 15, false}}));
  KivTextSetInsertionPoint(text_, 6);  // nothing moved: no report
  EXPECT_EQ(reports_.size(), 1u);

  const struct {
    KeySym key;
    unsigned mods;
    Report expected;
  } keys[] = {
      {XK_x, 0, {2, 10, 7, 16, false}},
      {XK_Down, 0, {3, 5, 15, 16, false}},  // below the x: "three" is shorter
      {XK_Up, 0, {2, 0, 4, 16, false}},     // column 5 lies inside the tab
      {XK_e, ControlMask, {2, 12, 9, 16, false}},
      {XK_a, ControlMask, {2, 0, 4, 16, false}},
      {XK_BackSpace, 0, {1, 3, 3, 15, false}},  // the newline goes
      {XK_Return, 0, {2, 0, 4, 16, false}},
      {XK_End, 0, {4, 0, 16, 16, false}},
  };
  for (const auto& k : keys) {
    const size_t before = reports_.size();
    TypeKey(k.key, k.mods);
    ASSERT_TRUE(WaitFor([&] { return reports_.size() > before; })) << XKeysymToString(k.key);
    EXPECT_EQ(reports_.size(), before + 1) << XKeysymToString(k.key);
    EXPECT_EQ(Last(), k.expected) << XKeysymToString(k.key);
  }
  // Set as a resource, reported once XtSetValues is done with the widget.
  const size_t reported = reports_.size();
  XtVaSetValues(text_, XtNinsertPosition, 3, nullptr);
  EXPECT_EQ(reports_.size(), reported);
  ASSERT_TRUE(WaitFor([&] { return reports_.size() > reported; }));
  EXPECT_EQ(Last(), (Report{1, 3, 3, 16, false}));
  XtCallActionProc(text_, "end-of-file", nullptr, nullptr, 0);
  // Lines inserted above by the program, through the source, count too.
  KivTextBlock lines{0, 2, const_cast<char*>("\n\n"), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(KivTextGetSource(text_), 0, 0, &lines), KivEditDone);
  EXPECT_EQ(Last(), (Report{6, 0, 18, 18, false}));
  // An action of many edits reports once, at its end.
  KivTextSetInsertionPoint(text_, 2);
  const size_t before = reports_.size();
  Action("newline", {});
  Action("multiply", {const_cast<char*>("3")});
  Action("newline", {});
  EXPECT_EQ(reports_.size(), before + 2);
  EXPECT_EQ(Last(), (Report{7, 0, 6, 22, false}));
}

// Far jumps, across many runs of the source, forward and back, and edits
// before the place last reported.
TEST_F(TextPositionsTest, FarJumpsAndEditsAboveCountAsWell) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "ab\tc\n";  // 5 characters, 10 columns
  MakeReporting(text);
  KivTextSetInsertionPoint(text_, 2499 * 5 + 4);
  EXPECT_EQ(Last(), (Report{2500, 9, 2499 * 5 + 4, 15000, false}));
  KivTextSetInsertionPoint(text_, 9 * 5 + 3);
  EXPECT_EQ(Last(), (Report{10, 8, 48, 15000, false}));
  KivTextSetInsertionPoint(text_, 2999 * 5 + 2);
  KivTextBlock empty{0, 0, const_cast<char*>(""), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(KivTextGetSource(text_), 10, 20, &empty), KivEditDone);
  EXPECT_EQ(Last(), (Report{2998, 2, 2999 * 5 - 8, 14990, false}));
}

// A callback that edits the text is called again once it has returned,
// with the position its own edit made; never from inside itself.
TEST_F(TextPositionsTest, ACallbackThatEditsIsCalledAgainAfterwards) {
  MakeReporting("");
  on_report_ = [&](Widget w) {
    // Closes a parenthesis just typed, once.
    const KivTextPosition at = KivTextGetInsertionPoint(w);
    char* before = _KivTextGetText(w, at > 0 ? at - 1 : 0, at);
    const bool open = std::string(before) == "(" && Contents().size() == 1;
    XtFree(before);
    if (!open) return;
    KivTextBlock close{0, 1, const_cast<char*>(")"), KivFmt8Bit};
    KivTextReplace(w, at, at, &close);
    KivTextSetInsertionPoint(w, at);
  };
  TypeChar('(');
  ASSERT_TRUE(WaitFor([&] { return reports_.size() >= 2; }));
  EXPECT_EQ(Contents(), "()");
  EXPECT_EQ(deepest_, 1);
  EXPECT_EQ(Last(), (Report{1, 1, 1, 2, false}));
}

// A change the program makes through the source is reported once the
// replace is over: an edit the callback makes is a change of its own, which
// the undo history keeps apart.
TEST_F(TextPositionsTest, AChangeThroughTheSourceIsReportedAfterItsReplace) {
  MakeReporting("text", true);
  on_report_ = [&](Widget w) {
    if (Contents() != "xtext") return;
    KivTextBlock y{0, 1, const_cast<char*>("y"), KivFmt8Bit};
    KivTextReplace(w, 5, 5, &y);
  };
  Widget source = KivTextGetSource(text_);
  KivTextBlock x{0, 1, const_cast<char*>("x"), KivFmt8Bit};
  ASSERT_EQ(KivTextSourceReplace(source, 0, 0, &x), KivEditDone);
  EXPECT_EQ(Contents(), "xtexty");
  EXPECT_EQ(deepest_, 1);
  on_report_ = nullptr;
  ASSERT_TRUE(KivTextSourceUndo(source, nullptr, nullptr));
  EXPECT_EQ(Contents(), "xtext");
  ASSERT_TRUE(KivTextSourceUndo(source, nullptr, nullptr));
  EXPECT_EQ(Contents(), "text");
}

// Typed (inside the event's dispatch) or replaced by the program (outside
// it, where the widget goes at once).
TEST_F(TextPositionsTest, ACallbackMayDestroyTheWidget) {
  Widget box = XtVaCreateManagedWidget("box", compositeWidgetClass, top_, XtNwidth, 400, XtNheight,
                                       200, nullptr);
  XFontStruct* font = XLoadQueryFont(dpy_, "fixed");
  Widget texts[2];
  bool destroyed[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    texts[i] = XtVaCreateManagedWidget("field", asciiTextWidgetClass, box, XtNy, 100 * i,
                                       XtNeditType, KivEditModeEdit, XtNfont, font, XtNwidth, 400,
                                       XtNheight, 90, nullptr);
    XtAddCallback(texts[i], XtNpositionCallback, Heard, this);
    XtAddCallback(
        texts[i], XtNdestroyCallback,
        [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; }, &destroyed[i]);
  }
  RealizeAndWait();
  on_report_ = [](Widget w) { XtDestroyWidget(w); };
  XSetInputFocus(dpy_, XtWindow(texts[0]), RevertToParent, CurrentTime);
  ProcessPending();
  TypeChar('x');
  EXPECT_TRUE(WaitFor([&] { return destroyed[0]; }));
  KivTextBlock x{0, 1, const_cast<char*>("x"), KivFmt8Bit};
  EXPECT_EQ(KivTextReplace(texts[1], 0, 0, &x), KivEditDone);
  EXPECT_TRUE(destroyed[1]);
  EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(TextPositionsTest, OverwritingReplacesCharactersButNotNewlines) {
  MakeReporting("abc\nde", true);
  EXPECT_EQ(KivTextGetSink(text_), Ctx(text_).sink);
  KivTextSetInsertionPoint(text_, 1);
  TypeKey(XK_Insert);
  ASSERT_TRUE(WaitFor([&] { return Last().overwrite; }));
  EXPECT_EQ(Last(), (Report{1, 1, 1, 6, true}));
  Type("XYZW");
  ASSERT_TRUE(WaitFor([&] { return Contents() == "aXYZW\nde"; }));
  EXPECT_EQ(KivTextLastPosition(text_), 8);
  EXPECT_EQ(Insertion(), 5);
  TypeKey(XK_Insert);
  ASSERT_TRUE(WaitFor([&] { return !Last().overwrite; }));
  KivTextSetInsertionPoint(text_, 6);
  Type("q");
  ASSERT_TRUE(WaitFor([&] { return Contents() == "aXYZW\nqde"; }));

  // Undo takes back the insertion, then the whole run typed in overwrite
  // mode, over the line and past its end.
  XtCallActionProc(text_, "undo", nullptr, nullptr, 0);
  EXPECT_EQ(Contents(), "aXYZW\nde");
  XtCallActionProc(text_, "undo", nullptr, nullptr, 0);
  EXPECT_EQ(Contents(), "abc\nde");
}

TEST_F(TextPositionsTest, IndentIndentsTheLineOrTheSelectedLines) {
  MakeText("one\n\ntwo\nthree\nfour\n");
  KivTextSetInsertionPoint(text_, 2);
  Action("indent");
  EXPECT_EQ(Contents(), "\tone\n\ntwo\nthree\nfour\n");
  EXPECT_EQ(Insertion(), 3);

  // From inside "one" to inside "three": the empty line stays empty.
  KivTextSetSelection(text_, 2, 13);
  Action("indent", {const_cast<char*>("2")});
  EXPECT_EQ(Contents(), "  \tone\n\n  two\n  three\nfour\n");
  KivTextPosition left = 0, right = 0;
  KivTextGetSelectionPos(text_, &left, &right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 19);

  ClearMessages();
  Action("indent", {const_cast<char*>("x")});
  EXPECT_TRUE(HasWarning("Widget: text Parameter: x"));
  EXPECT_EQ(Contents(), "  \tone\n\n  two\n  three\nfour\n");
}

TEST_F(TextPositionsTest, KeyboardResetForgetsTheMultiplier) {
  MakeText("0123456789");
  Action("multiply", {const_cast<char*>("4")});
  Action("keyboard-reset");
  Action("forward-character");
  EXPECT_EQ(Insertion(), 1);
}

TEST_F(TextPositionsTest, SetKeyboardFocusTakesTheShellsKeys) {
  Widget box = XtVaCreateManagedWidget("box", compositeWidgetClass, top_, XtNwidth, 400, XtNheight,
                                       200, nullptr);
  XFontStruct* font = XLoadQueryFont(dpy_, "fixed");
  Widget texts[2];
  for (int i = 0; i < 2; ++i)
    texts[i] = XtVaCreateManagedWidget("field", asciiTextWidgetClass, box, XtNy, 100 * i,
                                       XtNeditType, KivEditModeEdit, XtNfont, font, XtNwidth, 400,
                                       XtNheight, 90, nullptr);
  RealizeAndWait();
  text_ = texts[1];
  XtCallActionProc(texts[1], "set-keyboard-focus", nullptr, nullptr, 0);
  XSetInputFocus(dpy_, XtWindow(top_), RevertToParent, CurrentTime);
  ProcessPending();
  Type("k");
  EXPECT_TRUE(WaitFor([&] { return Contents() == "k"; }));
  EXPECT_EQ(Ctx(texts[0]).text_length, 0);
}

}  // namespace
