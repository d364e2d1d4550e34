// SPDX-License-Identifier: MIT
// The CLIPBOARD of the Text widget against the peers users run: a copy read
// back by xclip and xsel (with its targets, and 4 MB), text pasted from them,
// the modern keys, read-only texts, owners that answer garbage, the copy's
// owner destroyed, and the hand-over to a clipboard manager of the test's
// own when the owner goes and when its program exits.
#include "AsciiTextTest.h"
#include "SelectionPeer.h"

#include <X11/Xatom.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

class ClipboardTest : public kivtest::AsciiTextTest {
 protected:
  void TearDown() override {
    for (pid_t pid : peers_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    AsciiTextTest::TearDown();
  }
  Widget MakeModern(const std::string& text, KivTextEditType mode = KivEditModeEdit) {
    MakeText(text, mode);
    XtVaSetValues(text_, XtNkeyBindings, KivKeyBindingsModern, nullptr);
    return text_;
  }
  Atom Clipboard() { return XInternAtom(dpy_, "CLIPBOARD", False); }
  // Runs a peer while this process answers its requests.
  std::string Read(std::vector<std::string> argv) {
    kivtest::PeerResult result = kivtest::RunPeer(app_, std::move(argv));
    EXPECT_EQ(result.status, 0);
    return result.out;
  }
  std::string ClipboardText(const char* target = "UTF8_STRING") {
    return Read({"xclip", "-o", "-selection", "clipboard", "-t", target});
  }
  // A peer owning CLIPBOARD with `text` until the test ends.
  void Own(std::vector<std::string> argv, const std::string& text) {
    XSetSelectionOwner(dpy_, Clipboard(), None, CurrentTime);
    peers_.push_back(kivtest::StartPeer(std::move(argv), text));
    ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(dpy_, Clipboard()) != None; }, 20000));
  }
  void Select(KivTextPosition left, KivTextPosition right) {
    KivTextSetSelection(text_, left, right);
    KivTextSetInsertionPoint(text_, right);
    ProcessPending();
  }
  static std::string Big() {
    std::string big;
    for (int i = 0; big.size() < (4u << 20); ++i) big += "line " + std::to_string(i) + "\n";
    return big;
  }
  std::vector<pid_t> peers_;
};

// The copy is the text's own: the text and the selection change, the
// clipboard keeps what was copied, in every text target.
TEST_F(ClipboardTest, CopyKeepsItsOwnCopy) {
  MakeModern("caf\xe9 au lait");
  Select(0, 4);
  TypeKey(XK_c, ControlMask);
  ASSERT_EQ(XGetSelectionOwner(dpy_, Clipboard()), XtWindow(text_));
  KivTextBlock other{0, 5, const_cast<char*>("tea, "), KivFmt8Bit};
  KivTextReplace(text_, 0, 0, &other);
  Select(0, 3);
  EXPECT_EQ(ClipboardText(), "caf\xc3\xa9");
  EXPECT_EQ(ClipboardText("STRING"), "caf\xe9");
  EXPECT_EQ(Read({"xsel", "-b", "-o"}), "caf\xc3\xa9");
  const std::string targets = ClipboardText("TARGETS");
  for (const char* target : {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "LENGTH"})
    EXPECT_NE(targets.find(target), std::string::npos) << target << " in\n" << targets;
  kivtest::Requestor requestor(app_);
  kivtest::Requestor::Reply length = requestor.Convert("CLIPBOARD", "LENGTH");
  ASSERT_EQ(length.items, 1u);
  EXPECT_EQ(*reinterpret_cast<long*>(length.data.data()), 4);
  // Another copy takes the clipboard's place.
  TypeKey(XK_c, ControlMask);
  EXPECT_EQ(ClipboardText(), "tea");
}

struct PasteCase {
  const char* name;
  std::vector<std::string> argv;
  std::string given, pasted;  // what the peer offers, what the text gets
};

// In the C locale, where a single-byte text holds Latin-1.
class PasteFromPeerTest : public ClipboardTest, public ::testing::WithParamInterface<PasteCase> {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "C", 1);
    ClipboardTest::SetUp();
  }
  void TearDown() override {
    ClipboardTest::TearDown();
    unsetenv("LC_ALL");
  }
};

TEST_P(PasteFromPeerTest, CtrlVPastesThePeersText) {
  const PasteCase& c = GetParam();
  MakeModern("[]");
  KivTextSetInsertionPoint(text_, 1);
  Own(c.argv, c.given);
  TypeKey(XK_v, ControlMask);
  const std::string expected = "[" + c.pasted + "]";
  EXPECT_TRUE(WaitFor([&] { return Contents() == expected; }, 10000)) << Contents();
  EXPECT_EQ(Insertion(), static_cast<KivTextPosition>(1 + c.pasted.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PasteFromPeerTest,
    ::testing::Values(
        PasteCase{"XclipUtf8",
                  {"xclip", "-quiet", "-i", "-selection", "clipboard", "-t", "UTF8_STRING"},
                  "caf\xc3\xa9",
                  "caf\xe9"},
        PasteCase{"XclipString",
                  {"xclip", "-quiet", "-i", "-selection", "clipboard", "-t", "STRING"},
                  "caf\xe9 string",
                  "caf\xe9 string"},
        PasteCase{"Xsel", {"xsel", "-n", "-i", "-b"}, "from xsel", "from xsel"}),
    [](const auto& info) { return std::string(info.param.name); });

// 4 MB both ways: the Intrinsics send and take it in pieces (INCR).
TEST_F(ClipboardTest, FourMegabytesBothWays) {
  const std::string big = Big();
  MakeModern(big);
  Select(0, static_cast<KivTextPosition>(big.size()));
  TypeKey(XK_c, ControlMask);
  EXPECT_TRUE(ClipboardText() == big);
  EXPECT_TRUE(Read({"xsel", "-b", "-o"}) == big);

  XtVaSetValues(text_, XtNstring, "", nullptr);
  char path[] = "/tmp/kiv_clipboard_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, big.data(), big.size()), static_cast<ssize_t>(big.size()));
  close(fd);
  Own({"sh", "-c", std::string("exec xsel -n -i -b < ") + path}, "");
  TypeKey(XK_v, ControlMask);
  EXPECT_TRUE(WaitFor([&] { return Ctx(text_).text_length == big.size(); }, 20000));
  unlink(path);
  EXPECT_TRUE(Contents() == big);
}

// With the modern keys a paste takes the selection's place; Shift-Insert
// pastes, Ctrl-Insert copies, Shift-Delete and Ctrl-X cut.
TEST_F(ClipboardTest, ModernKeysCutCopyAndPasteOverTheSelection) {
  MakeModern("one two three");
  Select(4, 7);
  TypeKey(XK_x, ControlMask);
  EXPECT_EQ(Contents(), "one  three");
  EXPECT_EQ(ClipboardText(), "two");
  Select(0, 3);
  TypeKey(XK_Insert, ShiftMask);
  EXPECT_TRUE(WaitFor([&] { return Contents() == "two  three"; })) << Contents();
  Select(5, 10);
  TypeKey(XK_Insert, ControlMask);
  EXPECT_EQ(ClipboardText(), "three");
  Select(0, 3);
  TypeKey(XK_Delete, ShiftMask);
  EXPECT_EQ(Contents(), "  three");
  EXPECT_EQ(ClipboardText(), "two");
}

// A text that cannot be edited: a cut or a paste changes nothing (the bell
// rings) and a cut leaves the clipboard to its owner.
TEST_F(ClipboardTest, ReadOnlyTextsChangeNothing) {
  MakeModern("keep this", KivEditModeRead);
  Own({"xsel", "-n", "-i", "-b"}, "pasted");
  const Window owner = XGetSelectionOwner(dpy_, Clipboard());
  Select(0, 4);
  TypeKey(XK_x, ControlMask);
  TypeKey(XK_v, ControlMask);
  XtCallActionProc(text_, "paste-clipboard", nullptr, nullptr, 0);
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(Contents(), "keep this");
  EXPECT_EQ(XGetSelectionOwner(dpy_, Clipboard()), owner);
  // Copying needs no editing.
  TypeKey(XK_c, ControlMask);
  EXPECT_EQ(ClipboardText(), "keep");
}

struct GarbageCase {
  const char* name;
  kivtest::BrokenOwner::Mode mode;
};

class GarbageOwnerTest : public ClipboardTest, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(GarbageOwnerTest, TheTextStaysAsItWas) {
  MakeModern("kept");
  KivTextSetInsertionPoint(text_, 4);
  XtAppSetSelectionTimeout(app_, 300);
  kivtest::BrokenOwner owner(GetParam().mode, "CLIPBOARD");
  TypeKey(XK_v, ControlMask);
  WaitFor(
      [&] {
        owner.Serve();
        return false;
      },
      2500);
  EXPECT_EQ(Contents(), "kept");
  EXPECT_GE(owner.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GarbageOwnerTest,
    ::testing::Values(GarbageCase{"WrongFormat", kivtest::BrokenOwner::kWrongFormat},
                      GarbageCase{"WrongType", kivtest::BrokenOwner::kWrongType},
                      GarbageCase{"NoProperty", kivtest::BrokenOwner::kNoProperty},
                      GarbageCase{"IncrThatStops", kivtest::BrokenOwner::kStalledIncr}),
    [](const auto& info) { return std::string(info.param.name); });

// The owner destroyed: nobody holds the copy any more (and nothing is left
// pointing at the widget).
TEST_F(ClipboardTest, DestroyingTheOwnerGivesTheClipboardUp) {
  MakeModern("short lived");
  Select(0, 5);
  TypeKey(XK_c, ControlMask);
  ASSERT_EQ(XGetSelectionOwner(dpy_, Clipboard()), XtWindow(text_));
  XtDestroyWidget(text_);
  text_ = nullptr;
  ProcessPending();
  EXPECT_EQ(XGetSelectionOwner(dpy_, Clipboard()), static_cast<Window>(None));
  kivtest::Requestor requestor(app_);
  EXPECT_EQ(requestor.Convert("CLIPBOARD", "UTF8_STRING").type, static_cast<Atom>(None));
}

// A clipboard manager of the test's own, in a process of its own: it owns
// CLIPBOARD_MANAGER, answers SAVE_TARGETS by fetching the clipboard's
// UTF8_STRING, then owns CLIPBOARD and serves what it saved.
[[noreturn]] void RunClipboardManager() {
  Display* dpy = XOpenDisplay(kivtest::TestDisplayName().c_str());
  Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  auto atom = [dpy](const char* name) { return XInternAtom(dpy, name, False); };
  const Atom manager = atom("CLIPBOARD_MANAGER"), save = atom("SAVE_TARGETS");
  const Atom clipboard = atom("CLIPBOARD"), utf8 = atom("UTF8_STRING"), targets = atom("TARGETS");
  XSetSelectionOwner(dpy, manager, window, CurrentTime);
  XSync(dpy, False);
  std::string saved;
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent r = e.xselectionrequest;
    Atom property = r.property;
    if (r.selection == manager && r.target == save) {
      XConvertSelection(dpy, clipboard, utf8, atom("KIV_SAVED"), window, r.time);
      XEvent notify;
      XIfEvent(
          dpy, &notify,
          [](Display*, XEvent* ev, XPointer) { return Bool(ev->type == SelectionNotify); },
          nullptr);
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      if (notify.xselection.property != None &&
          XGetWindowProperty(dpy, window, notify.xselection.property, 0, 1 << 22, True,
                             AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
          data)
        saved.assign(reinterpret_cast<char*>(data), items);
      if (data) XFree(data);
      XChangeProperty(dpy, r.requestor, property, atom("NULL"), 32, PropModeReplace, nullptr, 0);
      XSetSelectionOwner(dpy, clipboard, window, CurrentTime);
    } else if (r.selection == clipboard && r.target == targets) {
      const Atom list[] = {targets, utf8};
      XChangeProperty(dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list), 2);
    } else if (r.selection == clipboard && r.target == utf8) {
      XChangeProperty(dpy, r.requestor, property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(saved.data()),
                      static_cast<int>(saved.size()));
    } else {
      property = None;
    }
    XEvent reply{};
    reply.xselection = {SelectionNotify, 0,        True,     dpy,   r.requestor,
                        r.selection,     r.target, property, r.time};
    XSendEvent(dpy, r.requestor, False, 0, &reply);
    XFlush(dpy);
  }
}

class HandOverTest : public ClipboardTest {
 protected:
  void StartManager() {
    const Atom manager = XInternAtom(dpy_, "CLIPBOARD_MANAGER", False);
    const pid_t pid = fork();
    if (pid == 0) RunClipboardManager();
    peers_.push_back(pid);
    ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(dpy_, manager) != None; }, 10000));
  }
};

TEST_F(HandOverTest, TheManagerKeepsTheTextWhenItsOwnerGoes) {
  StartManager();
  MakeModern("saved by the manager");
  Select(0, 20);
  TypeKey(XK_c, ControlMask);
  XtDestroyWidget(text_);
  text_ = nullptr;
  ProcessPending();
  EXPECT_NE(XGetSelectionOwner(dpy_, Clipboard()), static_cast<Window>(None));
  EXPECT_EQ(ClipboardText(), "saved by the manager");
}

TEST_F(HandOverTest, TheManagerKeepsTheTextWhenTheProgramExits) {
  StartManager();
  const pid_t program = fork();
  if (program == 0) {
    // A program of its own, on a connection of its own, that copies and
    // exits.
    XtAppContext app;
    int argc = 0;
    Widget top = XtOpenApplication(&app, "Copier", nullptr, 0, &argc, nullptr, nullptr,
                                   applicationShellWidgetClass, nullptr, 0);
    Widget text = XtVaCreateManagedWidget("text", asciiTextWidgetClass, top, XtNstring,
                                          "outlives its program", nullptr);
    XtRealizeWidget(top);
    XSync(XtDisplay(top), False);
    KivTextSetSelection(text, 0, 20);
    XtCallActionProc(text, "copy-clipboard", nullptr, nullptr, 0);
    std::exit(XGetSelectionOwner(XtDisplay(top), XInternAtom(XtDisplay(top), "CLIPBOARD", False)) ==
                      XtWindow(text)
                  ? 0
                  : 3);
  }
  int status = -1;
  waitpid(program, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ClipboardText(), "outlives its program");
}

}  // namespace
