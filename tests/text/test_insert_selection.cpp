// SPDX-License-Identifier: MIT
// Pasting with "insert-selection" from key presses: text put on PRIMARY and
// SECONDARY by xsel and xclip (STRING, UTF8_STRING, 4 MB) under one name and
// two, the names tried in order, the cut buffer as the last source, and an
// owner of its own that answers with broken replies.
#include "AsciiTextTest.h"
#include "SelectionPeer.h"

#include <X11/Xatom.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

// Keeps the processes that own selections for a test, and stops them when it ends.
class InsertSelectionTest : public kivtest::AsciiTextTest {
 protected:
  // Waiting for each process after the signal reaps it and makes sure its selection is gone before
  // the next test starts.
  void TearDown() override {
    for (pid_t pid : owners_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    AsciiTextTest::TearDown();
  }
  // An empty text where F5 pastes from `names` (a translation's parameter list).
  void MakePasting(const std::string& names) {
    MakeText("");
    const std::string table = "<Key>F5: insert-selection(" + names + ")";
    // Overriding adds the F5 binding and leaves the widget's other translations in place.
    XtOverrideTranslations(text_, XtParseTranslationTable(table.c_str()));
  }
  // Returns once the selection has some owner, since the peer takes it in its own time. Clear the
  // selection first: an earlier owner would end the wait before the new peer is ready.
  void Own(std::vector<std::string> argv, const std::string& text, Atom selection) {
    owners_.push_back(kivtest::StartPeer(std::move(argv), text));
    ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(dpy_, selection) != None; }, 20000));
  }
  // A cut buffer is a property of the root window, so its value outlives a test. A test that
  // depends on buffer 0 has to store its own value, even an empty one.
  void StoreCutBuffer(const std::string& text) {
    XStoreBuffer(dpy_, text.data(), static_cast<int>(text.size()), 0);
    XSync(dpy_, False);
  }
  // Child processes that TearDown signals and reaps.
  std::vector<pid_t> owners_;
};

// `selection` is what the peer takes over, and `names` must list the same selection first for F5
// to read from that peer.
struct PeerCase {
  const char* name;
  std::vector<std::string> argv;
  Atom selection;
  const char* names;  // what F5 pastes from
  std::string text;
};

class PeerPasteTest : public InsertSelectionTest, public ::testing::WithParamInterface<PeerCase> {};

TEST_F(InsertSelectionTest, FourMegabytesFromXsel) {
  MakePasting("PRIMARY, CUT_BUFFER0");
  // Drops any earlier owner so that Own() waits for the new xsel.
  XSetSelectionOwner(dpy_, XA_PRIMARY, None, CurrentTime);
  std::string big;
  // The lines are numbered, so a lost, repeated or swapped chunk shows up in the contents even if
  // the length is right.
  for (int i = 0; big.size() < (4u << 20); ++i) big += "line " + std::to_string(i) + "\n";
  char path[] = "/tmp/kiv_paste_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, big.data(), big.size()), static_cast<ssize_t>(big.size()));
  close(fd);
  // "exec" replaces the shell with xsel, so the recorded pid is the one that must get the signal.
  // "-n" keeps xsel from detaching into another process.
  Own({"sh", "-c", std::string("exec xsel -n -i -p < ") + path}, "", XA_PRIMARY);
  TypeKey(XK_F5);
  // Each poll compares only lengths, which is cheap at 4 MB; the contents are compared once,
  // afterwards.
  EXPECT_TRUE(WaitFor([&] { return Ctx(text_).text_length == big.size(); }, 20000));
  unlink(path);
  EXPECT_TRUE(Contents() == big);
}

TEST_P(PeerPasteTest, KeyPastesThePeersText) {
  const PeerCase& c = GetParam();
  MakePasting(c.names);
  XSetSelectionOwner(dpy_, c.selection, None, CurrentTime);
  Own(c.argv, c.text, c.selection);
  TypeKey(XK_F5);
  // Sizes are in bytes, and a byte is one character here: "caf\xe9 string" counts as 11.
  EXPECT_TRUE(WaitFor([&] { return Ctx(text_).text_length == c.text.size(); }, 10000));
  EXPECT_TRUE(Contents() == c.text) << Contents().substr(0, 80);
  EXPECT_EQ(Insertion(), static_cast<KivTextPosition>(c.text.size()));
}

std::vector<std::string> Xsel(const char* selection) { return {"xsel", "-n", "-i", selection}; }
std::vector<std::string> Xclip(const char* selection, const char* target) {
  return {"xclip", "-quiet", "-i", "-selection", selection, "-t", target};
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerPasteTest,
    ::testing::Values(
        PeerCase{"XselPrimary", Xsel("-p"), XA_PRIMARY, "PRIMARY, CUT_BUFFER0", "from xsel"},
        PeerCase{"XselSecondary", Xsel("-s"), XA_SECONDARY, "SECONDARY, CUT_BUFFER0",
                 "secondary text"},
        PeerCase{"XclipString", Xclip("primary", "STRING"), XA_PRIMARY, "PRIMARY, CUT_BUFFER0",
                 "caf\xe9 string"},
        PeerCase{"XclipUtf8Only", Xclip("secondary", "UTF8_STRING"), XA_SECONDARY,
                 "SECONDARY, CUT_BUFFER0", "utf-8 only"},
        // One name: xsel offers no compound text, so the paste falls back to
        // its UTF8_STRING.
        PeerCase{"XselPrimaryAlone", Xsel("-p"), XA_PRIMARY, "PRIMARY", "one name"},
        PeerCase{"XselSecondaryAlone", Xsel("-s"), XA_SECONDARY, "SECONDARY", "secondary alone"},
        PeerCase{"XclipUtf8Alone", Xclip("primary", "UTF8_STRING"), XA_PRIMARY, "PRIMARY",
                 "xclip alone"}),
    [](const auto& info) { return std::string(info.param.name); });

// The names keep their order: the first one's owner, xsel, is asked for
// every text target before the second name, owned by xclip, is tried.
TEST_F(InsertSelectionTest, FirstNameFallsBackBeforeTheSecondIsTried) {
  MakePasting("SECONDARY, PRIMARY");
  XSetSelectionOwner(dpy_, XA_PRIMARY, None, CurrentTime);
  XSetSelectionOwner(dpy_, XA_SECONDARY, None, CurrentTime);
  Own(Xclip("primary", "UTF8_STRING"), "from xclip", XA_PRIMARY);
  Own(Xsel("-s"), "from xsel", XA_SECONDARY);
  TypeKey(XK_F5);
  EXPECT_TRUE(WaitFor([&] { return Contents() == "from xsel"; }, 5000)) << Contents();
  // An unowned first name moves on to the second.
  KivTextBlock nothing{0, 0, const_cast<char*>(""), KivFmt8Bit};
  KivTextReplace(text_, 0, Ctx(text_).text_length, &nothing);
  XtOverrideTranslations(text_,
                         XtParseTranslationTable("<Key>F5: insert-selection(KIV_NOBODY, PRIMARY)"));
  TypeKey(XK_F5);
  EXPECT_TRUE(WaitFor([&] { return Contents() == "from xclip"; }, 5000)) << Contents();
}

TEST_F(InsertSelectionTest, CutBufferIsTheLastSource) {
  MakeText("");
  XSetSelectionOwner(dpy_, XA_PRIMARY, None, CurrentTime);
  StoreCutBuffer("");
  TypeKey(XK_y, Mod1Mask);  // insert-selection(PRIMARY, CUT_BUFFER0)
  // The condition is never true, so this just handles events for 200 ms, long enough for an
  // unwanted paste to show.
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(Contents(), "");
  StoreCutBuffer("from the buffer");
  TypeKey(XK_y, Mod1Mask);
  EXPECT_TRUE(WaitFor([&] { return Contents() == "from the buffer"; })) << Contents();
  EXPECT_EQ(Insertion(), 15);
}

TEST_F(InsertSelectionTest, UnownedNamesMoveOnToTheNext) {
  // Four sources are tried in order: two selections without an owner, an empty buffer, then the
  // one that has text.
  MakePasting("KIV_NOBODY_ONE, KIV_NOBODY_TWO, CUT_BUFFER1, CUT_BUFFER0");
  XStoreBuffer(dpy_, "", 0, 1);  // an empty buffer is passed over
  StoreCutBuffer("last");
  TypeKey(XK_F5);
  EXPECT_TRUE(WaitFor([&] { return Contents() == "last"; })) << Contents();
}

struct BrokenCase {
  const char* name;
  kivtest::BrokenOwner::Mode mode;
  const char* text;  // what the text holds at the end
};

class BrokenOwnerTest : public InsertSelectionTest,
                        public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenOwnerTest, TextKeepsItsContentsAndThePasteEnds) {
  const BrokenCase& c = GetParam();
  MakeText("kept ");
  KivTextSetInsertionPoint(text_, 5);
  XtAppSetSelectionTimeout(app_, 300);
  XtOverrideTranslations(
      text_, XtParseTranslationTable("<Key>F5: insert-selection(KIV_BROKEN, CUT_BUFFER0)"));
  StoreCutBuffer("fallback");
  kivtest::BrokenOwner owner(c.mode);
  TypeKey(XK_F5);
  EXPECT_TRUE(WaitFor(
      [&] {
        owner.Serve();
        return Contents() == c.text;
      },
      5000))
      << Contents();
  // Nothing more arrives later.
  WaitFor(
      [&] {
        owner.Serve();
        return false;
      },
      700);
  EXPECT_EQ(Contents(), c.text);
  EXPECT_GE(owner.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BrokenOwnerTest,
    ::testing::Values(
        BrokenCase{"WrongFormat", kivtest::BrokenOwner::kWrongFormat, "kept fallback"},
        BrokenCase{"NoProperty", kivtest::BrokenOwner::kNoProperty, "kept fallback"},
        BrokenCase{"IncrShorterThanAnnounced", kivtest::BrokenOwner::kShortIncr, "kept short"},
        BrokenCase{"IncrThatStops", kivtest::BrokenOwner::kStalledIncr, "kept fallback"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
