// SPDX-License-Identifier: MIT
// The input-method layer against a real XIM server: uim-xim, started on the
// test's own X server and reached with XMODIFIERS=@im=uim.  Keys are typed
// through XTEST into an international AsciiText with its own bindings, so
// what arrives in the source is what the input method committed and the
// "insert-char" action inserted.
#include "InternationalText.h"

#include <kiv/AsciiText.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <kiv/InputMethodP.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

using kivtest::InternationalTextTest;

class InputMethodTest : public InternationalTextTest {
 protected:
  void SetUp() override {
    setenv("XMODIFIERS", "@im=uim", 1);
    InternationalTextTest::SetUp();
  }
  void TearDown() override {
    StopServer();
    InternationalTextTest::TearDown();
    unsetenv("XMODIFIERS");
  }
  std::vector<std::string> FallbackResources() override {
    return {"*shellext.inputMethod: " + input_method_, "*shellext.preeditType: " + preedit_type_,
            std::string("*shellext.sharedIc: ") + (shared_ ? "True" : "False")};
  }

  // True while the uim server owns its selection on the test's display.
  bool ServerAnnounced() {
    return XGetSelectionOwner(dpy_, XInternAtom(dpy_, "@server=uim", False)) != None;
  }

  void StartServer() {
    std::string display = "DISPLAY=" + kivtest::TestDisplayName();
    std::vector<std::string> env_strings = {
        display, "LC_ALL=en_US.UTF-8",
        "HOME=" + std::string(getenv("HOME") ? getenv("HOME") : "/tmp")};
    std::vector<char*> env;
    for (auto& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);
    char program[] = "uim-xim";
    char* argv[] = {program, nullptr};
    // The server and the helper daemon it starts write to /dev/null: a
    // daemon holding the test's own output open would keep CTest waiting
    // for it after the test ended.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    int spawned = posix_spawnp(&server_, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    for (int i = 0; i < 100 && !ServerAnnounced(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(ServerAnnounced()) << "uim-xim did not register";
  }

  void StopServer() {
    if (server_ <= 0) return;
    // Everything this client sent the input method (the last "unset focus"
    // is sent without a reply) must reach it while it lives: an X server
    // that reads such a request only after the input method's windows went
    // with it answers BadWindow, which ends the test.
    ProcessPending();
    kill(server_, SIGTERM);
    int waited = 0;
    for (int i = 0; i < 200 && (waited = waitpid(server_, nullptr, WNOHANG)) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waited == 0) {  // a server too busy to end gets no more time
      kill(server_, SIGKILL);
      waitpid(server_, nullptr, 0);
    }
    server_ = 0;
    // Its helper goes with it once no server is left to talk to.
    for (int i = 0; i < 100 && ServerAnnounced(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // An international AsciiText (registered with the input layer at its
  // creation) in the misc-fixed font set, black on white.
  Widget MakeRegisteredText(Widget parent, const std::string& utf8) {
    Widget text = XtVaCreateManagedWidget(
        "text", asciiTextWidgetClass, parent, XtNinternational, True, XtNwidth, 300, XtNheight, 80,
        XtNstring, utf8.c_str(), XtNeditType, KivEditModeEdit, XtNfontSet, font_set_, XtNforeground,
        black_, XtNbackground, white_, XtNborderWidth, 0, nullptr);
    source_ = KivTextGetSource(text);
    sink_ = reinterpret_cast<TextWidget>(text)->text.sink;
    return text;
  }

  // Gives the widget the keyboard focus; its "focus-in" action passes it on.
  void Focus(Widget text) {
    XSetInputFocus(dpy_, XtWindow(text), RevertToParent, CurrentTime);
    XSync(dpy_, False);
    WaitFor([&] { return reinterpret_cast<TextWidget>(text)->text.has_focus == True; }, 2000);
  }

  // Types the keys and waits until the source holds `expected`.
  bool TypeAndExpect(const std::vector<KeySym>& keys, const std::string& expected) {
    for (KeySym k : keys) TypeKey(k);
    return WaitFor([&] { return SourceBytes() == expected; }, 4000);
  }

  bool XKeycodeToKeysymUnused(int code) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(code), 1, &per);
    bool unused = true;
    for (int i = 0; i < per; ++i) unused = unused && syms[i] == NoSymbol;
    XFree(syms);
    return unused;
  }

  KivIcTableRec* EntryOf(Widget text) {
    KivVendorShellExtPart* record = _KivImShellRecord(text);
    if (!record) return nullptr;
    if (record->shared_ic) return record->shared_entry;
    for (KivIcTableRec* e = record->entries; e; e = e->next)
      if (e->widget == text) return e;
    return nullptr;
  }

  std::string input_method_ = "uim";
  std::string preedit_type_ = "OverTheSpot,OffTheSpot,Root";
  bool shared_ = false;
  pid_t server_ = 0;
};

TEST_F(InputMethodTest, OverTheSpotCommitsTypedCharactersAndFollowsTheInsertionPoint) {
  StartServer();
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 320,
                                          XtNheight, 100, nullptr);
  Widget text = MakeRegisteredText(holder, "\xce\xb1\xce\xb2");  // αβ
  RealizeAndWait();
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->im, nullptr) << "no input method opened";
  EXPECT_EQ(record->input_style & XIMPreeditPosition, XIMPreeditPosition);
  KivTextSetInsertionPoint(text, 2);
  Focus(text);
  KivIcTableRec* entry = EntryOf(text);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->ic, nullptr);
  EXPECT_TRUE(entry->focused);
  EXPECT_TRUE(TypeAndExpect({XK_a, XK_b},
                            "\xce\xb1\xce\xb2"
                            "ab"));

  // The spot follows the insertion point as the widget draws its caret:
  // sent at once (nothing left pending), at the position's baseline.
  for (KivTextPosition pos : {1, 3}) {
    KivTextSetInsertionPoint(text, pos);
    ProcessPending();
    EXPECT_EQ(entry->insert_position, pos);
    EXPECT_EQ(entry->pending & KivImInsertPositionBit, 0u);
    Position x = 0, y = 0;
    _KivMultiSinkPosToXY(text, pos, &x, &y);
    Position left = 0, top = 0;
    _KivTextPosToXY(text, pos, &left, &top);
    EXPECT_EQ(x, left);
    EXPECT_EQ(y, top + Ascent());
  }
  EXPECT_TRUE(TypeAndExpect({XK_c},
                            "\xce\xb1\xce\xb2"
                            "acb"));
}

// Keys for characters of two, three and four bytes in UTF-8, put on unused
// keycodes (given back at the end), typed through the input method.
TEST_F(InputMethodTest, TypedMultiByteCharactersReachTheSource) {
  StartServer();
  Widget text = MakeRegisteredText(top_, "\xd0\x96");  // Ж
  RealizeAndWait();
  ASSERT_NE(_KivImShellRecord(text)->im, nullptr);
  KivTextSetInsertionPoint(text, 1);
  Focus(text);
  const KeySym syms[] = {XK_eacute, XK_EuroSign, 0x1000000 + 0x1F600};
  int min = 0, max = 0;
  XDisplayKeycodes(dpy_, &min, &max);
  std::vector<int> codes;
  for (int code = max; code >= min && codes.size() < 3; --code) {
    if (XKeycodeToKeysymUnused(code)) {
      KeySym sym = syms[codes.size()];
      XChangeKeyboardMapping(dpy_, code, 1, &sym, 1);
      codes.push_back(code);
    }
  }
  XSync(dpy_, False);
  ProcessPending();
  if (codes.size() == 3) {
    EXPECT_TRUE(
        TypeAndExpect({syms[0], syms[1], syms[2]}, "\xd0\x96\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    // The four-byte character is one character for the insertion point.
    EXPECT_EQ(KivTextGetInsertionPoint(text), 5);
  }
  KeySym none = NoSymbol;
  for (int code : codes) XChangeKeyboardMapping(dpy_, code, 1, &none, 1);
  XSync(dpy_, False);
  ASSERT_EQ(codes.size(), 3u) << "no free keycodes";
}

class RootStyleTest : public InputMethodTest {
 protected:
  void SetUp() override {
    preedit_type_ = "Root";
    InputMethodTest::SetUp();
  }
};

TEST_F(RootStyleTest, CommitsTypedCharacters) {
  StartServer();
  Widget text = MakeRegisteredText(top_, "");
  RealizeAndWait();
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_NE(record->im, nullptr);
  EXPECT_EQ(record->input_style, static_cast<XIMStyle>(XIMPreeditNothing | XIMStatusNothing));
  Focus(text);
  EXPECT_TRUE(TypeAndExpect({XK_x, XK_y, XK_z}, "xyz"));
  EXPECT_EQ(record->im_area_height, 0);  // no area style: no strip
}

class SharedIcTest : public InputMethodTest {
 protected:
  void SetUp() override {
    shared_ = true;
    InputMethodTest::SetUp();
  }
};

TEST_F(SharedIcTest, OneContextFollowsTheFocus) {
  StartServer();
  Widget box = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 320,
                                       XtNheight, 200, nullptr);
  Widget first = MakeRegisteredText(box, "");
  Widget first_source = source_;
  Widget second = MakeRegisteredText(box, "");
  XtVaSetValues(second, XtNy, 100, nullptr);
  RealizeAndWait();
  KivVendorShellExtPart* record = _KivImShellRecord(first);
  ASSERT_NE(record->im, nullptr);
  KivIcTableRec* shared = record->shared_entry;
  Focus(second);
  ASSERT_NE(shared->ic, nullptr);
  for (KivIcTableRec* e = record->entries; e; e = e->next) EXPECT_EQ(e->ic, nullptr);
  Window focus = 0;
  ASSERT_EQ(XGetICValues(shared->ic, XNFocusWindow, &focus, nullptr), nullptr);
  EXPECT_EQ(focus, XtWindow(second));
  EXPECT_TRUE(TypeAndExpect({XK_q}, "q"));

  // The focus moving away reaches the context through "focus-out".
  source_ = first_source;
  Focus(first);
  ASSERT_EQ(XGetICValues(shared->ic, XNFocusWindow, &focus, nullptr), nullptr);
  EXPECT_EQ(focus, XtWindow(first));
  EXPECT_TRUE(TypeAndExpect({XK_w}, "w"));
}

TEST_F(InputMethodTest, InputResumesWhenTheServerComesBack) {
  StartServer();
  Widget text = MakeRegisteredText(top_, "");
  RealizeAndWait();
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_NE(record->im, nullptr);
  Focus(text);
  ASSERT_TRUE(TypeAndExpect({XK_a}, "a"));

  StopServer();
  // Text still works without it: the keys are looked up directly.
  EXPECT_TRUE(WaitFor([&] { return record->im == nullptr; }, 4000)) << "the loss went unnoticed";
  EXPECT_TRUE(TypeAndExpect({XK_b}, "ab"));

  StartServer();
  EXPECT_TRUE(WaitFor([&] { return record->im != nullptr && EntryOf(text)->ic != nullptr; }, 4000))
      << "no reconnection";
  KivIcTableRec* entry = EntryOf(text);
  ASSERT_NE(entry, nullptr);
  // Every attribute was replayed into the new context.
  EXPECT_NE(entry->ever_set & KivImFontSetBit, 0u);
  EXPECT_EQ(entry->pending & KivImAttributeBits, 0u);
  Focus(text);
  EXPECT_TRUE(entry->focused);
  EXPECT_TRUE(TypeAndExpect({XK_c}, "abc"));
}

// "inputMethod" is a list: each name is tried in turn, white space around
// the names left out.
class NameListTest : public InputMethodTest {
 protected:
  void SetUp() override {
    input_method_ = " nosuchserver ,  uim ";
    InputMethodTest::SetUp();
  }
};

TEST_F(NameListTest, TheFirstNameThatOpensIsUsed) {
  StartServer();
  Widget text = MakeRegisteredText(top_, "");
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_EQ(record->im_name_count, 2u);
  EXPECT_STREQ(record->im_names[0], "nosuchserver");
  EXPECT_STREQ(record->im_names[1], "uim");
  ASSERT_NE(record->im, nullptr);
  EXPECT_STREQ(record->im_modifiers, "@im=uim");
  EXPECT_TRUE(Warnings().empty());
}

// Without a server, or with a name no server has: one warning for the
// whole shell, however many text widgets register, and typing still works.
class NoInputMethodTest : public InputMethodTest {
 protected:
  void SetUp() override {
    input_method_ = "nosuchserver";
    InputMethodTest::SetUp();
    setenv("XMODIFIERS", "@im=nosuchserver", 1);
  }
};

TEST_F(NoInputMethodTest, OneWarningAndTypingWorks) {
  Widget box = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 320,
                                       XtNheight, 200, nullptr);
  MakeRegisteredText(box, "");
  Widget text = MakeRegisteredText(box, "");
  RealizeAndWait();
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_NE(record, nullptr);
  if (record->im != nullptr) GTEST_SKIP() << "Xlib fell back to its built-in input method";
  int warnings = 0;
  const kivtest::Message expected{"noInputMethod", "inputMethod", "KivWarning",
                                  "we can not open any input method"};
  for (const auto& m : Warnings()) warnings += m == expected;
  EXPECT_EQ(warnings, 1);
  Focus(text);
  EXPECT_TRUE(TypeAndExpect({XK_h, XK_i}, "hi"));
  EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(InputMethodTest, OpenImFalseOpensNothing) {
  StartServer();
  Widget text = MakeRegisteredText(top_, "");
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_NE(record, nullptr);
  // As "openIm" False at creation would: the layer leaves the widget alone.
  _KivImUnregister(text);
  record->open_im = False;
  _KivImRegister(text);
  // Any set_values of the widget hands its font set and colours on again.
  XtVaSetValues(text, XtNforeground, black_, nullptr);
  RealizeAndWait();
  EXPECT_EQ(record->im, nullptr);
  EXPECT_NE(EntryOf(text), nullptr);
  Focus(text);
  EXPECT_TRUE(TypeAndExpect({XK_k}, "k"));

  // "reconnect-im" asks for the input method after all.
  XtCallActionProc(text, "reconnect-im", nullptr, nullptr, 0);
  ASSERT_NE(record->im, nullptr);
  ASSERT_NE(EntryOf(text)->ic, nullptr);
  EXPECT_TRUE(TypeAndExpect({XK_m}, "km"));
}

// With the focus following the pointer, the crossings carry it: "enter-window"
// and "leave-window" pass it to the input context and take it back.
TEST_F(InputMethodTest, PointerCrossingsPassTheFocus) {
  StartServer();
  Widget text = MakeRegisteredText(top_, "");
  RealizeAndWait();
  ASSERT_NE(_KivImShellRecord(text)->im, nullptr);
  MovePointerAway();
  XSetInputFocus(dpy_, PointerRoot, RevertToPointerRoot, CurrentTime);
  ProcessPending();
  KivIcTableRec* entry = EntryOf(text);
  ASSERT_NE(entry, nullptr);
  MovePointer(text, 20, 20);
  EXPECT_TRUE(WaitFor([&] { return entry->focused == True; }));
  EXPECT_TRUE(TypeAndExpect({XK_p}, "p"));
  MovePointerAway();
  EXPECT_TRUE(WaitFor([&] { return entry->focused == False; }));
}

TEST_F(InputMethodTest, UnregisteringTheLastWidgetClosesTheInputMethod) {
  StartServer();
  Widget text = MakeRegisteredText(top_, "");
  RealizeAndWait();
  KivVendorShellExtPart* record = _KivImShellRecord(text);
  ASSERT_NE(record->im, nullptr);
  _KivImUnregister(text);
  EXPECT_EQ(record->im, nullptr);
  EXPECT_EQ(record->entries, nullptr);
  EXPECT_EQ(record->im_area_height, 0);
}

}  // namespace
