// SPDX-License-Identifier: MIT
// A source's change state, "sourceChanged": set by edits, cleared by loading
// and saving, back to False when undoing returns to the saved text, settable
// by the program; and the "callback" list, which with "reportChangeState"
// hears only the flips of that state.  On AsciiSrc and MultiSrc alike.
#include "TextSourceTest.h"

#include <kiv/MultiSrcP.h>

#include <string>
#include <vector>

namespace {

using kivtest::SourceTest;

enum class Kind { kAscii, kMulti };

class SourceChangedTest : public SourceTest, public ::testing::WithParamInterface<Kind> {
 protected:
  Widget Make(const std::string& text, std::vector<Arg> args = {}) {
    text_ = text;
    args.push_back(A(XtNeditType, KivEditModeEdit));
    args.push_back(A(XtNstring, reinterpret_cast<XtArgVal>(text_.c_str())));
    WidgetClass wc = GetParam() == Kind::kMulti ? multiSrcObjectClass : asciiSrcObjectClass;
    Widget w = XtCreateWidget("source", wc, top_, args.data(), static_cast<Cardinal>(args.size()));
    XtAddCallback(w, XtNcallback, Heard, this);
    return w;
  }
  static Boolean Changed(Widget w) {
    Boolean changed = 2;
    XtVaGetValues(w, XtNsourceChanged, &changed, nullptr);
    return changed;
  }
  static void Heard(Widget, XtPointer self, XtPointer call_data) {
    static_cast<SourceChangedTest*>(self)->heard_.push_back(call_data != nullptr);
  }
  static void Undo(Widget w) { ASSERT_TRUE(KivTextSourceUndo(w, nullptr, nullptr)); }
  // The text, its wide characters (all ASCII here) read as bytes.
  std::string Read(Widget w) const {
    if (GetParam() == Kind::kAscii) return Text(w);
    std::string text;
    for (KivTextPosition pos = 0;;) {
      KivTextBlock block{};
      pos = KivTextSourceRead(w, pos, &block, 1 << 30);
      if (block.length <= 0) break;
      for (int i = 0; i < block.length; ++i)
        text += static_cast<char>(reinterpret_cast<KivWideChar*>(block.ptr)[i]);
    }
    return text;
  }

  std::string text_;
  std::vector<bool> heard_;  // the callback's calls: whether the call data was non-NULL
};

TEST_P(SourceChangedTest, EditsSetItLoadingSavingAndSettingClearIt) {
  Widget w = Make("text");
  EXPECT_FALSE(Changed(w));
  ASSERT_EQ(Replace(w, 4, 4, "!"), KivEditDone);
  EXPECT_TRUE(Changed(w));
  EXPECT_TRUE(KivAsciiSave(w));
  EXPECT_FALSE(Changed(w));
  // A refused edit changes nothing.
  EXPECT_EQ(Replace(w, 9, 12, "x"), KivEditError);
  EXPECT_FALSE(Changed(w));

  ASSERT_EQ(Replace(w, 0, 1, "T"), KivEditDone);
  XtVaSetValues(w, XtNsourceChanged, False, nullptr);
  EXPECT_FALSE(Changed(w));
  XtVaSetValues(w, XtNsourceChanged, True, nullptr);
  EXPECT_TRUE(Changed(w));
  XtVaSetValues(w, XtNstring, "other", nullptr);  // loaded anew
  EXPECT_FALSE(Changed(w));
  // The classic callback heard every accepted edit, with NULL, and nothing else.
  EXPECT_EQ(heard_, (std::vector<bool>{false, false}));
}

// Undoing back to the saved text makes it unchanged again; the save point
// ends a typing run, so that undoing stops there.
TEST_P(SourceChangedTest, UndoingBackToTheSavedTextClearsIt) {
  Widget w = Make("", {A(XtNenableUndo, True)});
  ASSERT_EQ(Replace(w, 0, 0, "a"), KivEditDone);
  ASSERT_EQ(Replace(w, 1, 1, "b"), KivEditDone);
  EXPECT_TRUE(KivAsciiSave(w));
  ASSERT_EQ(Replace(w, 2, 2, "c"), KivEditDone);
  ASSERT_EQ(Replace(w, 3, 3, "d"), KivEditDone);
  EXPECT_TRUE(Changed(w));
  Undo(w);  // "cd"
  EXPECT_EQ(Read(w), "ab");
  EXPECT_FALSE(Changed(w));
  Undo(w);  // "ab", typed before the save
  EXPECT_EQ(Read(w), "");
  EXPECT_TRUE(Changed(w));
  ASSERT_EQ(Replace(w, 0, 0, "x"), KivEditDone);
  Undo(w);  // the x
  Undo(w);  // the undo of "ab": the saved text again
  EXPECT_EQ(Read(w), "ab");
  EXPECT_FALSE(Changed(w));

  // Set by the program, no state of the history is the saved one.
  XtVaSetValues(w, XtNsourceChanged, True, nullptr);
  Undo(w);  // the undo of "cd"
  EXPECT_EQ(Read(w), "abcd");
  Undo(w);
  EXPECT_EQ(Read(w), "ab");
  EXPECT_TRUE(Changed(w));
  XtVaSetValues(w, XtNsourceChanged, False, nullptr);
  ASSERT_EQ(Replace(w, 0, 0, "x"), KivEditDone);
  EXPECT_TRUE(Changed(w));
  Undo(w);
  EXPECT_FALSE(Changed(w));
}

TEST_P(SourceChangedTest, ReportingTheStateCallsBackOnItsFlipsOnly) {
  Widget w = Make("text", {A(XtNenableUndo, True), A(XtNreportChangeState, True)});
  ASSERT_EQ(Replace(w, 4, 4, "1"), KivEditDone);
  ASSERT_EQ(Replace(w, 5, 5, "2"), KivEditDone);
  EXPECT_EQ(heard_, std::vector<bool>{true});
  Undo(w);
  EXPECT_EQ(heard_, (std::vector<bool>{true, false}));
  ASSERT_EQ(Replace(w, 0, 0, "3"), KivEditDone);
  EXPECT_EQ(heard_, (std::vector<bool>{true, false, true}));
  // Saving and setting the state call nothing.
  EXPECT_TRUE(KivAsciiSave(w));
  XtVaSetValues(w, XtNsourceChanged, True, nullptr);
  XtVaSetValues(w, XtNsourceChanged, False, nullptr);
  EXPECT_EQ(heard_.size(), 3u);
  ASSERT_EQ(Replace(w, 0, 4, ""), KivEditDone);
  EXPECT_EQ(heard_, (std::vector<bool>{true, false, true, true}));
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceChangedTest, ::testing::Values(Kind::kAscii, Kind::kMulti),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::kMulti ? "MultiSrc" : "AsciiSrc";
                         });

}  // namespace
