// SPDX-License-Identifier: MIT
// Undo through the keys of an AsciiText: Ctrl-_ steps back through the
// source's history, one key press (or a run of typed characters) at a time,
// and a new edit after undoing makes the undone steps reachable again.
#include "AsciiTextTest.h"

namespace {

class TextUndoTest : public kivtest::AsciiTextTest {
 protected:
  void MakeUndoable(const std::string& text) {
    MakeText(text);
    XtVaSetValues(KivTextGetSource(text_), XtNenableUndo, True, nullptr);
  }
  void Undo() { TypeKey(XK_underscore, ControlMask | ShiftMask); }
  // Waits until the text reads `expected`.
  bool Reads(const std::string& expected) {
    return WaitFor([&] { return Contents() == expected; });
  }
};

TEST_F(TextUndoTest, TypedRunsAndDeletionsAreStepsUndoneInTurn) {
  MakeUndoable("start");
  KivTextSetInsertionPoint(text_, 5);
  Type(" abc");
  ASSERT_TRUE(Reads("start abc"));
  TypeKey(XK_BackSpace);
  TypeKey(XK_BackSpace);
  ASSERT_TRUE(Reads("start a"));

  Undo();  // both deletions, one step
  EXPECT_TRUE(Reads("start abc"));
  EXPECT_EQ(Insertion(), 9);
  Undo();  // the typed run, one step
  EXPECT_TRUE(Reads("start"));
  EXPECT_EQ(Insertion(), 5);
  Undo();  // nothing left: the bell, nothing changes
  ProcessPending();
  EXPECT_EQ(Contents(), "start");
}

TEST_F(TextUndoTest, AnEditAfterUndoingKeepsTheUndoneStepsReachable) {
  MakeUndoable("");
  Type("abc");
  ASSERT_TRUE(Reads("abc"));
  Undo();
  ASSERT_TRUE(Reads(""));
  Type("x");
  ASSERT_TRUE(Reads("x"));
  Undo();  // the x
  EXPECT_TRUE(Reads(""));
  Undo();  // the undo of "abc", undone
  EXPECT_TRUE(Reads("abc"));
}

TEST_F(TextUndoTest, WithoutUndoTheKeyChangesNothing) {
  MakeText("keep");
  KivTextSetInsertionPoint(text_, 4);
  Type("s");
  ASSERT_TRUE(Reads("keeps"));
  Undo();
  ProcessPending();
  EXPECT_EQ(Contents(), "keeps");
}

}  // namespace
