// SPDX-License-Identifier: MIT
// The kill list: kills through the default keys own SECONDARY for the latest
// killed text, read back by xsel and a raw requestor in every target; Ctrl-Y
// pastes it back; another owner taking SECONDARY frees the list.
#include "AsciiTextTest.h"
#include "SelectionPeer.h"

#include <X11/Xmu/Atoms.h>

#include <algorithm>
#include <csignal>

namespace {

using kivtest::Requestor;
using kivtest::RunPeer;

// Kills text through key presses or direct action calls, then compares three views of the result:
// the widget's contents, its kill_ring, and what SECONDARY delivers. Secondary() reads the
// selection from outside through an xsel process, while a Requestor converts it target by target.
// Tests that need a rival owner start one and put its pid in owners_, which TearDown empties of
// running processes before the base class takes the widget down.
class KillListTest : public kivtest::AsciiTextTest {
 protected:
  void TearDown() override {
    for (pid_t pid : owners_) {
      kill(pid, SIGTERM);
      // Reaping each peer right after the signal keeps it from lingering as a zombie or still
      // holding a selection when the next test starts.
      waitpid(pid, nullptr, 0);
    }
    AsciiTextTest::TearDown();
  }
  // While the widget owns SECONDARY, this same process must answer xsel's request, so app_ has to
  // keep dispatching events until xsel exits.
  std::string Secondary() { return RunPeer(app_, {"xsel", "-o", "-s"}).out; }
  std::vector<pid_t> owners_;
};

TEST_F(KillListTest, EachKillOwnsSecondaryForTheLatestText) {
  MakeText("alpha beta gamma\nsecond line\n\nnext paragraph");
  TypeKey(XK_d, Mod1Mask | ShiftMask);  // kill-word
  EXPECT_EQ(Contents(), " beta gamma\nsecond line\n\nnext paragraph");
  EXPECT_EQ(XGetSelectionOwner(dpy_, XA_SECONDARY), XtWindow(text_));
  EXPECT_EQ(Secondary(), "alpha");
  TypeKey(XK_k, ControlMask);  // kill-to-end-of-line
  EXPECT_EQ(Secondary(), " beta gamma");
  // The text is now "\nsecond line\n\nnext paragraph", so 8 lies just before "line" and the
  // backward kill takes "second " from 1 to 8. That leaves the insertion point at 1, where the
  // paragraph kill then takes "line".
  KivTextSetInsertionPoint(text_, 8);
  TypeKey(XK_BackSpace, Mod1Mask | ShiftMask);  // backward-kill-word
  EXPECT_EQ(Secondary(), "second ");
  TypeKey(XK_k, Mod1Mask);  // kill-to-end-of-paragraph
  EXPECT_EQ(Secondary(), "line");
  // Three newlines remain in front, so 3 to 7 covers "next".
  KivTextSetSelection(text_, 3, 7);
  XtCallActionProc(text_, "kill-selection", nullptr, nullptr, 0);
  EXPECT_EQ(Contents(), "\n\n\n paragraph");
  EXPECT_EQ(Secondary(), "next");
}

TEST_F(KillListTest, CtrlYPastesTheLastKillBack) {
  MakeText("one two three");
  KivTextSetInsertionPoint(text_, 4);
  TypeKey(XK_d, Mod1Mask | ShiftMask);
  EXPECT_EQ(Contents(), "one  three");
  // Moving to the end first shows that the paste goes to the insertion point, not back to where
  // the word was cut: 10 characters remain, and three more put the insertion point at 13.
  TypeKey(XK_e, ControlMask);
  TypeKey(XK_y, ControlMask);
  EXPECT_TRUE(WaitFor([&] { return Contents() == "one  threetwo"; })) << Contents();
  EXPECT_EQ(Insertion(), 13);
}

TEST_F(KillListTest, ConvertsEveryTargetOfTheKill) {
  MakeText("abcdefghij");
  KivTextSetSelection(text_, 3, 7);
  XtCallActionProc(text_, "kill-selection", nullptr, nullptr, 0);
  Requestor req(app_);
  // Xlib hands over format-32 items as C longs, even where a long is 64 bits wide, so the bytes
  // are read as longs and counted by items.
  auto longs = [](const Requestor::Reply& r) {
    const auto* l = reinterpret_cast<const long*>(r.data.data());
    return std::vector<long>(l, l + r.items);
  };
  auto position = req.Convert("SECONDARY", "CHARACTER_POSITION");
  EXPECT_EQ(position.type, req.AtomOf("SPAN"));
  // The kill ran from offset 3 up to 7. The reply counts characters from one and includes the
  // last, so it reads 4 to 7, which agrees with the LENGTH of 4.
  EXPECT_EQ(longs(position), (std::vector<long>{4, 7}));
  EXPECT_EQ(longs(req.Convert("SECONDARY", "LENGTH")), std::vector<long>{4});
  EXPECT_EQ(longs(req.Convert("SECONDARY", "LIST_LENGTH")), std::vector<long>{1});
  for (const char* target : {"STRING", "TEXT", "COMPOUND_TEXT", "UTF8_STRING"}) {
    auto text = req.Convert("SECONDARY", target);
    // Plain ASCII has the same bytes in these four encodings, so one expected string serves them.
    EXPECT_EQ(std::string(text.data.begin(), text.data.end()), "defg") << target;
    EXPECT_EQ(text.format, 8) << target;
  }
  EXPECT_EQ(req.Convert("SECONDARY", "TEXT").type, XA_STRING);

  auto targets = [&] {
    auto r = req.Convert("SECONDARY", "TARGETS");
    std::vector<Atom> atoms;
    for (long a : longs(r)) atoms.push_back(static_cast<Atom>(a));
    return atoms;
  };
  std::vector<Atom> offered = targets();
  // std::equal below reads seven atoms from offered without checking its end, so a shorter list
  // has to stop the test here.
  ASSERT_GE(offered.size(), 7u);
  const std::vector<Atom> first = {XA_STRING,
                                   req.AtomOf("TEXT"),
                                   req.AtomOf("COMPOUND_TEXT"),
                                   req.AtomOf("LENGTH"),
                                   req.AtomOf("LIST_LENGTH"),
                                   req.AtomOf("CHARACTER_POSITION"),
                                   req.AtomOf("DELETE")};
  EXPECT_TRUE(std::equal(first.begin(), first.end(), offered.begin()));
  EXPECT_EQ(offered.back(), req.AtomOf("UTF8_STRING"));

  // DELETE answers empty and deletes nothing: the text is already gone.
  auto deleted = req.Convert("SECONDARY", "DELETE");
  EXPECT_EQ(deleted.type, req.AtomOf("NULL"));
  EXPECT_EQ(Contents(), "abchij");

  // Read mode changes the offer for a kill that already happened: the selection stays owned, but
  // DELETE drops out of TARGETS.
  XtVaSetValues(text_, XtNeditType, KivEditModeRead, nullptr);
  offered = targets();
  EXPECT_EQ(std::find(offered.begin(), offered.end(), req.AtomOf("DELETE")), offered.end());
}

TEST_F(KillListTest, LatinOneKillReachesUtf8Clients) {
  MakeText("caf\xe9 au lait");
  TypeKey(XK_d, Mod1Mask | ShiftMask);
  Requestor req(app_);
  auto string = req.Convert("SECONDARY", "STRING");
  // The same kill gives é as the single byte E9 in STRING and as the pair C3 A9 in UTF8_STRING, so
  // the second reply has to be converted rather than copied.
  EXPECT_EQ(std::string(string.data.begin(), string.data.end()), "caf\xe9");
  auto utf8 = req.Convert("SECONDARY", "UTF8_STRING");
  EXPECT_EQ(std::string(utf8.data.begin(), utf8.data.end()), "caf\xc3\xa9");
}

TEST_F(KillListTest, AnotherOwnerTakingSecondaryFreesTheList) {
  MakeText("first second");
  TypeKey(XK_d, Mod1Mask | ShiftMask);
  // Without a list here, the null check after the takeover would pass without showing anything.
  ASSERT_NE(Ctx(text_).kill_ring, nullptr);
  // With -n xsel stays in the foreground, so the stored pid is that of the process owning the
  // selection.
  owners_.push_back(kivtest::StartPeer({"xsel", "-n", "-i", "-s"}, "theirs"));
  EXPECT_TRUE(WaitFor([&] { return Ctx(text_).kill_ring == nullptr; }));
  EXPECT_TRUE(WaitFor([&] { return Secondary() == "theirs"; }));
  // Ctrl-Y pastes SECONDARY from its new owner, in a target xsel offers.
  TypeKey(XK_y, ControlMask);
  EXPECT_TRUE(WaitFor([&] { return Contents() == "theirs second"; })) << Contents();
}

TEST_F(KillListTest, EmptyKillKeepsNothingAndOwnsNothing) {
  MakeText("end");
  // Position 3 is the end of the text, so the word kill has an empty range and must not create a
  // list entry.
  KivTextSetInsertionPoint(text_, 3);
  TypeKey(XK_d, Mod1Mask | ShiftMask);
  EXPECT_EQ(Ctx(text_).kill_ring, nullptr);
  EXPECT_EQ(Contents(), "end");
}

}  // namespace
