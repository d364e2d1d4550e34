// SPDX-License-Identifier: MIT
// The text popups.  Insert file: created once per text and kept, the file
// inserted at the insertion point by Return in its field, the reasons for a
// failure shown in its label with the text unchanged, and the window manager's
// WM_DELETE_WINDOW acting as Cancel.  Search and replace: the fields' keys,
// both directions, replacing once and all, and the refusals.
#include "AsciiTextTest.h"

#include <X11/ShellP.h>
#include <X11/Xatom.h>
#include <fcntl.h>
#include <kiv/Label.h>
#include <kiv/Toggle.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a window manager sends for its close command.
void SendDeleteWindow(Display* dpy, Window window) {
  // The event starts zeroed, so the data words after the protocol atom, among them the timestamp's
  // place, go out as 0, which is CurrentTime.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  // With an empty event mask the server delivers to the client that created the window, here the
  // test program itself. The message takes effect only once the event loop dispatches it, so
  // callers wait for the result.
  XSendEvent(dpy, window, False, NoEventMask, &message);
}

// Gives each test a scratch directory and the means to drive a popup: Open runs the action that
// creates or shows it, KeyIn and Submit type into it, and Label and GetFieldString read it back.
// The tests call MakeText first, since Open needs a realized text_.
class InsertFileTest : public kivtest::AsciiTextTest {
 protected:
  void SetUp() override {
    AsciiTextTest::SetUp();
    // mkdtemp writes the chosen name over the X's in place, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kiv-popups-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // This also removes the FIFO and the mode 0 file some tests leave: unlinking an entry needs
    // write permission on the directory, not on the file.
    std::system(("rm -rf '" + dir_ + "'").c_str());
    AsciiTextTest::TearDown();
  }
  // Writes by length, so the contents may hold any bytes, and truncates an earlier file of the
  // same name. The full path is returned, ready for the popup's field.
  std::string WriteFile(const char* name, const std::string& contents) {
    std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
    return path;
  }
  // Runs "insert-file" as from a key press at (x_root, y_root).
  Widget OpenPopup(const char* param, int x_root = 100, int y_root = 100) {
    // With a null param the array still has one element, but the count passed on is 0, so the
    // action sees no parameters. An empty string counts as one parameter.
    String params[] = {const_cast<char*>(param)};
    return Open("insert-file", "insertFile", params, param ? 1 : 0, x_root, y_root);
  }
  Widget Open(const char* action, const char* name, String* params, Cardinal count,
              int x_root = 100, int y_root = 100) {
    // This key press never passes through the server: it is handed straight to the action, with
    // only the fields below filled in.
    XEvent event{};
    event.type = KeyPress;
    event.xkey.display = dpy_;
    event.xkey.window = XtWindow(text_);
    event.xkey.x_root = x_root;
    event.xkey.y_root = y_root;
    // The action runs before this call returns, so the lookup below already tells whether it made
    // a popup; null means that it did not.
    XtCallActionProc(text_, action, &event, params, count);
    Widget popup = XtNameToWidget(text_, name);
    // The wait matters for KeyIn: XSetInputFocus raises BadMatch on a window that is not yet
    // viewable.
    if (popup != nullptr) WaitFor([&] { return Viewable(popup); });
    return popup;
  }
  // Asks the server whether the window and its ancestors are mapped, whereas PoppedUp reads the
  // flag Xt keeps in the shell record, with no round trip.
  bool Viewable(Widget popup) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(dpy_, XtWindow(popup), &attributes) &&
           attributes.map_state == IsViewable;
  }
  static bool PoppedUp(Widget popup) {
    // The cast holds only for shell widgets; the record's layout comes from ShellP.h.
    return reinterpret_cast<ShellWidget>(popup)->shell.popped_up;
  }
  static Widget Field(Widget popup) { return XtNameToWidget(popup, "form.text"); }
  static const char* GetFieldString(Widget popup) {
    String text = nullptr;
    XtVaGetValues(Field(popup), XtNstring, &text, nullptr);
    return text ? text : "";
  }
  static std::string Label(Widget popup) {
    String label = nullptr;
    XtVaGetValues(XtNameToWidget(popup, "form.label"), XtNlabel, &label, nullptr);
    return label;
  }
  // Types a name into the popup's field and presses Return there.
  void Submit(Widget popup, const std::string& name) {
    // The name is set as a resource, so only the Return goes through the field's translations.
    XtVaSetValues(Field(popup), XtNstring, name.c_str(), nullptr);
    KeyIn(popup, Field(popup), XK_Return);
  }
  void KeyIn(Widget popup, Widget field, KeySym sym, unsigned modifiers = 0) {
    // The focus goes to the shell and the pointer into the field: X reports a key to the window
    // under the pointer when that window lies inside the focus window. The pending events are
    // handled before the key, so that the field has seen the pointer enter.
    XSetInputFocus(dpy_, XtWindow(popup), RevertToParent, CurrentTime);
    MovePointer(field, 5, 5);
    ProcessPending();
    TypeKey(sym, modifiers);
    ProcessPending();
  }
  std::string dir_;
};

TEST_F(InsertFileTest, ReturnInsertsTheFileAtTheInsertionPointAndPopsDown) {
  MakeText("head tail");
  KivTextSetInsertionPoint(text_, 5);
  // Seven characters inserted at 5 leave the insertion point at 5 + 7 = 12, just before "tail".
  std::string path = WriteFile("part", "middle ");
  Widget popup = OpenPopup(path.c_str());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(PoppedUp(popup));
  EXPECT_EQ(std::string(GetFieldString(popup)), path);
  // The popup has to name the shell around the text as the window it is transient for, not the
  // text itself.
  Widget transient_for = nullptr;
  XtVaGetValues(popup, XtNtransientFor, &transient_for, nullptr);
  EXPECT_EQ(transient_for, top_);

  Submit(popup, path);
  EXPECT_TRUE(WaitFor([&] { return !PoppedUp(popup); }));
  EXPECT_EQ(Contents(), "head middle tail");
  EXPECT_EQ(Insertion(), 12);

  // The popup is kept; the field keeps its name whatever the parameter says.
  EXPECT_EQ(OpenPopup("/elsewhere"), popup);
  EXPECT_EQ(std::string(GetFieldString(popup)), path);
  EXPECT_EQ(Label(popup), "Enter Filename:");
}

// What is not a regular file, or too large for text positions to count, is
// refused before a byte is read: no waiting for a FIFO's writer, no reading
// /dev/zero without end.
TEST_F(InsertFileTest, FailuresShowTheReasonAndLeaveTheTextAlone) {
  MakeText("keep");
  std::string unreadable = WriteFile("secret", "x");
  chmod(unreadable.c_str(), 0);
  std::string fifo = dir_ + "/fifo", huge = dir_ + "/huge";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // The size is 5368709120 bytes, more than a 32-bit count holds. The LL keeps the shift out of
  // int, where it would overflow.
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // sparse: 5 GiB that take no room
  close(fd);
  // Labels are compared word for word, so the system errors must read as in the C library's
  // English messages. The empty name expects the same answer as a missing file.
  struct Case {
    std::string name, label;
  } cases[] = {
      {dir_ + "/missing", "*** Error: No such file or directory ***"},
      {dir_, "*** Error: Is a directory ***"},
      {"", "*** Error: No such file or directory ***"},
      {fifo, "*** Error: Not a regular file ***"},
      {"/dev/zero", "*** Error: Not a regular file ***"},
      {huge, "*** Error: File too large ***"},
  };
  // One popup serves all the cases, so each refusal must leave it up and its field ready for the
  // next name.
  Widget popup = OpenPopup(nullptr);
  ASSERT_NE(popup, nullptr);
  alarm(120);  // a hang ends the test with SIGALRM
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Submit(popup, c.name);
    EXPECT_TRUE(PoppedUp(popup));
    EXPECT_EQ(Label(popup), c.label);
    EXPECT_EQ(Contents(), "keep");
  }
  // Cancels the pending alarm, which would otherwise kill the process during a later test.
  alarm(0);
  if (geteuid() != 0) {  // root reads it anyway
    Submit(popup, unreadable);
    EXPECT_EQ(Label(popup), "*** Error: Permission denied ***");
    EXPECT_EQ(Contents(), "keep");
  }
}

TEST_F(InsertFileTest, ReadOnlyTextGetsNoPopup) {
  MakeText("fixed", KivEditModeRead);
  // A null result means that the action created no popup widget at all, not merely that it stayed
  // hidden.
  EXPECT_EQ(OpenPopup("/tmp/x"), nullptr);
}

TEST_F(InsertFileTest, DeleteWindowPopsDownLikeCancelAndKeepsTheText) {
  MakeText("contents");
  Widget popup = OpenPopup("name");
  ASSERT_NE(popup, nullptr);
  // A marker: finding the usual prompt again below shows that closing the window also resets the
  // label, as after an error message.
  XtVaSetValues(XtNameToWidget(popup, "form.label"), XtNlabel, "changed", nullptr);
  SendDeleteWindow(dpy_, XtWindow(popup));
  EXPECT_TRUE(WaitFor([&] { return !PoppedUp(popup); }));
  EXPECT_EQ(Label(popup), "Enter Filename:");
  EXPECT_FALSE(text_->core.being_destroyed);
  EXPECT_EQ(Contents(), "contents");
  // The same widget comes back, so closing the window hid the popup and did not destroy it.
  EXPECT_EQ(OpenPopup(nullptr), popup);
}

TEST_F(InsertFileTest, APopupAtTheScreenEdgeIsKeptOnTheScreen) {
  MakeText("");
  int screen_width = WidthOfScreen(XtScreen(text_));
  // One pixel from the right edge there is no room for the popup, so it has to move left.
  Widget popup = OpenPopup(nullptr, screen_width - 1, 10);
  ASSERT_NE(popup, nullptr);
  // core.width leaves out the border, which lies on both sides, hence twice its width. The sum
  // equals the screen width when the popup's outer edge touches the screen's.
  EXPECT_EQ(popup->core.x + popup->core.width + 2 * popup->core.border_width, screen_width);
  EXPECT_EQ(popup->core.y, 0);
}

TEST_F(InsertFileTest, ALargeFileIsInsertedWhole) {
  MakeText("<>");
  KivTextSetInsertionPoint(text_, 1);
  // 64 << 20 is 67108864 bytes. Between the two brackets they make a text of 67108866 characters,
  // with the insertion point at 67108865, before the ">".
  std::string big(64 << 20, 'a');
  big.back() = 'z';
  std::string path = WriteFile("big", big);
  Widget popup = OpenPopup(path.c_str());
  ASSERT_NE(popup, nullptr);
  Submit(popup, path);
  EXPECT_TRUE(WaitFor([&] { return !PoppedUp(popup); }, 10000));
  EXPECT_EQ(Ctx(text_).text_length, static_cast<KivTextPosition>(big.size() + 2));
  EXPECT_EQ(Insertion(), static_cast<KivTextPosition>(big.size() + 1));
}

// ---------------------------------------------------------------------------
// Search and replace

class SearchTest : public InsertFileTest {
 protected:
  Widget OpenSearch(const char* direction, const char* initial = nullptr) {
    // Without an initial string the second element is null and the count is 1, so the action sees
    // the direction alone.
    String params[] = {const_cast<char*>(direction), const_cast<char*>(initial)};
    return Open("search", "search", params, initial ? 2 : 1);
  }
  static Widget Child(Widget popup, const char* name) {
    return XtNameToWidget(popup, (std::string("form.") + name).c_str());
  }
  static std::string LabelOf(Widget popup, const char* name) {
    String label = nullptr;
    XtVaGetValues(Child(popup, name), XtNlabel, &label, nullptr);
    return label;
  }
  static void Press(Widget popup, const char* button) {
    // Runs the button's callbacks directly and at once, with no pointer or event involved. Xt does
    // not check sensitivity here, so a test of greyed buttons must ask XtIsSensitive instead.
    XtCallCallbacks(Child(popup, button), XtNcallback, nullptr);
  }
  // The popup searching forward from the start for `find`, its first
  // occurrence selected, with `replacement` in the replace field.
  Widget FoundFromStart(const char* find, const char* replacement) {
    // The search starts from the insertion point, so this comes before the button is pressed.
    // Callers check the result for null, which means that no popup opened.
    KivTextSetInsertionPoint(text_, 0);
    Widget popup = OpenSearch("forward", find);
    if (popup == nullptr) return nullptr;
    XtVaSetValues(Child(popup, "replaceText"), XtNstring, replacement, nullptr);
    Press(popup, "search");
    return popup;
  }
  // Equal ends mean that nothing is selected; the tests compare the two with each other and do not
  // expect a fixed position.
  std::pair<KivTextPosition, KivTextPosition> Selection() {
    KivTextPosition left = 0, right = 0;
    KivTextGetSelectionPos(text_, &left, &right);
    return {left, right};
  }
};

TEST_F(SearchTest, ReturnFindsForwardSelectsAndPopsDown) {
  MakeText("a foo b foo c");
  // Position 3 lies inside the first "foo" (2 to 5), so the forward search must pass over it and
  // select the second, 8 to 11. The insertion point ends at the right end of the match.
  KivTextSetInsertionPoint(text_, 3);
  Widget popup = OpenSearch("forward", "foo");
  ASSERT_NE(popup, nullptr);
  Widget field = Child(popup, "searchText");
  String initial = nullptr;
  XtVaGetValues(field, XtNstring, &initial, nullptr);
  EXPECT_STREQ(initial, "foo");
  Boolean forward = False;
  XtVaGetValues(Child(popup, "forwards"), XtNstate, &forward, nullptr);
  EXPECT_TRUE(forward);
  EXPECT_EQ(LabelOf(popup, "label1"), "Use <Tab> to change fields.");

  KeyIn(popup, field, XK_Return);
  EXPECT_TRUE(WaitFor([&] { return !PoppedUp(popup); }));
  EXPECT_EQ(Selection(), std::make_pair(KivTextPosition{8}, KivTextPosition{11}));
  EXPECT_EQ(Insertion(), 11);
}

TEST_F(SearchTest, CtrlRAndMetaIOpenThePopups) {
  MakeText("bound keys");
  MovePointer(text_, 5, 5);
  TypeKey(XK_r, ControlMask);
  // The key comes back through the event loop, so the popup appears only after some dispatching;
  // Open, which calls the action directly, needs no such wait.
  EXPECT_TRUE(WaitFor([&] { return XtNameToWidget(text_, "search") != nullptr; }));
  Widget popup = XtNameToWidget(text_, "search");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(WaitFor([&] { return PoppedUp(popup); }));
  Boolean backward = False;
  XtVaGetValues(Child(popup, "backwards"), XtNstate, &backward, nullptr);
  EXPECT_TRUE(backward);

  // The search popup is still up, so it may not keep the keyboard from the text: the new popup has
  // to appear under text_.
  TypeKey(XK_i, Mod1Mask);  // Meta-I
  EXPECT_TRUE(WaitFor([&] { return XtNameToWidget(text_, "insertFile") != nullptr; }));
}

TEST_F(SearchTest, BackwardSearchesStepToEarlierMatches) {
  MakeText("x foo y foo z");
  // The matches start at 2 and 8. A backward search leaves the insertion point at the match's left
  // end, so each press goes on from there: 13 to 8, 8 to 2, and then nothing is left.
  KivTextSetInsertionPoint(text_, 13);
  Widget popup = OpenSearch("backward", "foo");
  ASSERT_NE(popup, nullptr);
  Press(popup, "search");
  EXPECT_EQ(Insertion(), 8);
  Press(popup, "search");
  EXPECT_EQ(Insertion(), 2);
  EXPECT_EQ(Selection(), std::make_pair(KivTextPosition{2}, KivTextPosition{5}));
  Press(popup, "search");
  EXPECT_EQ(LabelOf(popup, "label1"), "Could not find string ``foo''.");
  EXPECT_EQ(LabelOf(popup, "label2"), "");
  // The failed search drops the selection of the last match, while the popup stays up to show the
  // message.
  auto [left, right] = Selection();
  EXPECT_EQ(left, right);
  EXPECT_TRUE(PoppedUp(popup));
}

TEST_F(SearchTest, ReplaceOnceThenAllWithAnEmptyReplacement) {
  MakeText("one cat two cat three cat four cat");
  // The four "cat"s start at 4, 12, 22 and 31. The search selects the first; replacing it with a
  // word of equal length moves the selection on to 12 to 15.
  Widget popup = FoundFromStart("cat", "dog");
  ASSERT_NE(popup, nullptr);
  Press(popup, "replaceOne");
  EXPECT_EQ(Contents(), "one dog two cat three cat four cat");
  EXPECT_EQ(Selection(), std::make_pair(KivTextPosition{12}, KivTextPosition{15}));

  // An empty replacement is valid and deletes. The three remaining matches go, and the spaces
  // around them stay, hence the double spaces below.
  XtVaSetValues(Child(popup, "replaceText"), XtNstring, "", nullptr);
  Press(popup, "replaceAll");
  EXPECT_EQ(Contents(), "one dog two  three  four ");
  auto [left, right] = Selection();
  EXPECT_EQ(left, right);
}

// Each replacing is at most one undo step: "Replace All" with its eleven
// replacements, and each "DoReplaceAction" (Return in the replace field).
TEST_F(SearchTest, EachReplacingIsOneUndoStep) {
  std::string cats, dogs;
  for (int i = 0; i < 11; ++i) cats += "cat ", dogs += "dog ";
  MakeText(cats);
  // Undo is switched on in the source, which holds the text, not in the widget.
  XtVaSetValues(KivTextGetSource(text_), XtNenableUndo, True, nullptr);
  auto undo = [&] { XtCallActionProc(text_, "undo", nullptr, nullptr, 0); };
  Widget popup = FoundFromStart("cat", "dog");
  ASSERT_NE(popup, nullptr);
  Press(popup, "replaceAll");
  ASSERT_EQ(Contents(), dogs);
  undo();
  EXPECT_EQ(Contents(), cats);

  // Replacing acts on a match that a search has selected, so after the undo a new search has to
  // select the first "cat" again.
  KivTextSetInsertionPoint(text_, 0);
  Press(popup, "search");
  Widget field = Child(popup, "replaceText");
  // Each call replaces the selected match and selects the next, so two calls change the words at 0
  // and 4. One undo then takes back only the second.
  XtCallActionProc(field, "DoReplaceAction", nullptr, nullptr, 0);
  XtCallActionProc(field, "DoReplaceAction", nullptr, nullptr, 0);
  ASSERT_EQ(Contents(), "dog dog " + cats.substr(8));
  undo();
  EXPECT_EQ(Contents(), "dog " + cats.substr(4));
}

TEST_F(SearchTest, ReplaceAfterAHandSelectionIsRefused) {
  MakeText("abc abc");
  Widget popup = OpenSearch("forward", "abc");
  ASSERT_NE(popup, nullptr);
  XtVaSetValues(Child(popup, "replaceText"), XtNstring, "X", nullptr);
  // The search from 0 selects the first "abc"; the drag that follows puts another selection in its
  // place, so the popup's match is no longer the one selected.
  Press(popup, "search");
  // A selection made with the pointer in the text.
  MovePointer(text_, 2, 5);
  PressButton(1);
  MovePointer(text_, 40, 5);
  ReleaseButton(1);
  // Press is a direct call and would overtake pointer events still in the queue, so these are
  // handled first.
  ProcessPending();
  Press(popup, "replaceOne");
  EXPECT_EQ(LabelOf(popup, "label1"), "Selection has been modified, aborting.");
  EXPECT_EQ(Contents(), "abc abc");
  // A successful search lifts the refusal.
  KivTextSetInsertionPoint(text_, 0);
  // The new search selects the first "abc" itself, and the replacement goes through on 0 to 3.
  Press(popup, "search");
  Press(popup, "replaceOne");
  EXPECT_EQ(Contents(), "X abc");
}

TEST_F(SearchTest, ReadOnlyTextHasNoReplacing) {
  MakeText("read only", KivEditModeRead);
  // Searching still works in a read-only text: "only" is at 5 to 9, which gives the insertion
  // point of 9 below.
  Widget popup = OpenSearch("forward", "only");
  ASSERT_NE(popup, nullptr);
  for (const char* name : {"replaceOne", "replaceAll", "replaceLabel", "replaceText"})
    EXPECT_FALSE(XtIsSensitive(Child(popup, name))) << name;
  Widget field = Child(popup, "searchText");
  KeyIn(popup, field, XK_Tab);
  EXPECT_EQ(Insertion(), 9);  // searched, and the focus stayed
  EXPECT_EQ(LabelOf(popup, "label1"), "Use <Tab> to change fields.");
}

TEST_F(SearchTest, WrongParametersWarnAndShowNothing) {
  MakeText("text");
  // An array needs at least one element in C++; the count of 0 is what tells the action that there
  // are no parameters.
  String none[] = {nullptr};
  Open("search", "search", none, 0);
  EXPECT_TRUE(
      HasWarning({"badParameters", "search", "KivWarning",
                  "Text Widget - Search(): This action must have only\none or two parameters"}));
  OpenSearch("sideways");
  EXPECT_TRUE(HasWarning(
      {"badDirection", "search", "KivWarning",
       "Text Widget - Search(): The first parameter must be\nEither 'backward' or 'forward'"}));
  // Both calls are refused before anything is created, so no popup is left behind, not even a
  // hidden one.
  EXPECT_EQ(XtNameToWidget(text_, "search"), nullptr);
}

TEST_F(SearchTest, DeleteWindowIsCancelAndTheTextStays) {
  MakeText("stays");
  Widget popup = OpenSearch("forward", "s");
  ASSERT_NE(popup, nullptr);
  SendDeleteWindow(dpy_, XtWindow(popup));
  EXPECT_TRUE(WaitFor([&] { return !PoppedUp(popup); }));
  EXPECT_EQ(Contents(), "stays");
  // Opening again, this time without a search string, finds the same widget: the popup was hidden
  // and kept.
  EXPECT_EQ(OpenSearch("forward"), popup);
}

// The fields are texts with the default keys: those that open popups search
// again from the popup (Ctrl-S, Ctrl-R) or only ring the bell, however often
// they are pressed.
TEST_F(SearchTest, KeysInAPopupsFieldOpenNoPopupsOfTheirOwn) {
  MakeText("a foo b foo c");  // the insertion point at 0
  Widget popup = OpenSearch("forward", "foo");
  ASSERT_NE(popup, nullptr);
  Widget field = Child(popup, "searchText");
  // Each Ctrl-S searches forward from the insertion point: from 0 it selects 2 to 5, from 5 it
  // selects 8 to 11.
  KeyIn(popup, field, XK_s, ControlMask);
  EXPECT_EQ(Selection(), std::make_pair(KivTextPosition{2}, KivTextPosition{5}));
  KeyIn(popup, field, XK_s, ControlMask);
  EXPECT_EQ(Selection(), std::make_pair(KivTextPosition{8}, KivTextPosition{11}));
  // Ctrl-R turns the direction round. Searching back from 11 finds the same match at 8 to 11, but
  // now leaves the insertion point at its left end, 8.
  KeyIn(popup, Child(popup, "replaceText"), XK_r, ControlMask);
  EXPECT_EQ(Selection(), std::make_pair(KivTextPosition{8}, KivTextPosition{11}));
  EXPECT_EQ(Insertion(), 8);
  Boolean backward = False;
  XtVaGetValues(Child(popup, "backwards"), XtNstate, &backward, nullptr);
  EXPECT_TRUE(backward);
  // From 8 the first press finds 8 to 11 once more; the second finds nothing after 11, and the
  // third fails in the same way.
  for (int i = 0; i < 3; ++i) KeyIn(popup, field, XK_s, ControlMask);
  EXPECT_EQ(LabelOf(popup, "label1"), "Could not find string ``foo''.");
  KeyIn(popup, field, XK_i, Mod1Mask);

  Widget insert = OpenPopup("");
  ASSERT_NE(insert, nullptr);
  KeyIn(insert, Field(insert), XK_s, ControlMask);
  KeyIn(insert, Field(insert), XK_i, Mod1Mask);
  // A popup opened from a field would be that field's own child, so each of the three fields is
  // asked for both names.
  for (Widget w : {field, Child(popup, "replaceText"), Field(insert)})
    for (const char* name : {"search", "insertFile"}) EXPECT_EQ(XtNameToWidget(w, name), nullptr);
  EXPECT_EQ(Contents(), "a foo b foo c");
}

// ---------------------------------------------------------------------------
// Under a real window manager: twm on an X server of the test's own.

// Starts a program (inheriting the open descriptors) on `display`.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display) {
  // A failed fork returns -1 to the caller; TearDown signals only positive process ids.
  pid_t pid = fork();
  if (pid == 0) {
    // An empty display leaves the environment as it is, which suits the X server, since it is no
    // client of another.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1), dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which exit would run and flush a second time.
    _exit(127);
  }
  return pid;
}

// Runs a private Xvfb with twm and opens its own Xt connection there, so the order matters: the
// server first, then twm, then the wait until twm manages windows. TearDown goes the other way.
class WindowManaged : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With -displayfd the server picks a free display number and writes it to the pipe once it is
    // ready, so that tests running side by side do not collide. -noreset keeps it from resetting
    // when its last client leaves.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", "-noreset"},
                    "");
    // The parent's copy of the write end must be closed: if the server dies without writing, fgets
    // then sees the end of the file instead of blocking for good.
    close(fds[1]);
    char number[32] = {};
    FILE* in = fdopen(fds[0], "r");
    if (in && std::fgets(number, sizeof number, in))
      display_ = ":" + std::string(number, std::strcspn(number, "\n"));
    if (in) std::fclose(in);
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    wm_ = Spawn({"twm"}, display_);

    XtToolkitInitialize();
    app_ = XtCreateApplicationContext();
    static char arg0[] = "popups";
    // XtOpenDisplay takes a modifiable argument array and removes the options it knows, so the
    // strings and the array are writable.
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    dpy_ = XtOpenDisplay(app_, display_.c_str(), "popups", "KivTest", nullptr, 0, &argc, argv);
    ASSERT_NE(dpy_, nullptr);
    // twm is up once it selects SubstructureRedirect on the root window.
    bool managing = false;
    for (int i = 0; i < 100 && !managing; ++i) {
      XWindowAttributes root;
      XGetWindowAttributes(dpy_, DefaultRootWindow(dpy_), &root);
      // Only one client at a time can select SubstructureRedirect on a window, and a window
      // manager does so on the root. Up to 100 looks, 50 ms apart, give it about five seconds.
      managing = (root.all_event_masks & SubstructureRedirectMask) != 0;
      if (!managing) usleep(50000);
    }
    // A machine without twm skips the test instead of failing it; TearDown still runs and stops
    // the server.
    if (!managing) GTEST_SKIP() << "twm did not start on " << display_;
  }
  void TearDown() override {
    // The connection is closed while the server still runs. Were the server gone first, Xlib's I/O
    // error handler would end the whole test program.
    if (app_) XtDestroyApplicationContext(app_);
    for (pid_t pid : {wm_, server_}) {
      // The check is essential: kill with -1 signals every process the user may signal. -1 is the
      // value of a child that was not started.
      if (pid > 0) {
        kill(pid, SIGTERM);
        // Reaps the child, so that no zombie stays behind and the server is gone before the next
        // test.
        waitpid(pid, nullptr, 0);
      }
    }
  }
  bool WaitFor(const std::function<bool()>& pred) {
    // Each round dispatches what is pending, tests the condition and sleeps 10 ms, about four
    // seconds in all. The last test after the loop covers what the final sleep brought.
    for (int i = 0; i < 400; ++i) {
      while (XtAppPending(app_)) XtAppProcessEvent(app_, XtIMAll);
      if (pred()) return true;
      XSync(dpy_, False);
      usleep(10000);
    }
    return pred();
  }
  Window ParentOf(Window w) {
    // Xlib allocates the list of children even though only the parent is wanted; it stays null for
    // a window without children.
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy_, w, &root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    return parent;
  }
  pid_t server_ = -1, wm_ = -1;
  std::string display_;
  XtAppContext app_ = nullptr;
  Display* dpy_ = nullptr;
};

TEST_F(WindowManaged, PopupsAreTransientAndDeleteWindowPopsThemDown) {
  // The geometry gives a position chosen by the user; without one twm may wait for a pointer click
  // to place the window, and no one is there to click.
  Widget shell = XtVaAppCreateShell("editor", "KivTest", applicationShellWidgetClass, dpy_,
                                    XtNgeometry, "+50+50", nullptr);
  Widget text =
      XtVaCreateManagedWidget("text", asciiTextWidgetClass, shell, XtNstring, "kept text",
                              XtNeditType, KivEditModeEdit, XtNwidth, 300, XtNheight, 100, nullptr);
  XtRealizeWidget(shell);
  // twm puts a managed window into a frame of its own, so a parent other than the root shows that
  // it has taken the shell over.
  ASSERT_TRUE(WaitFor([&] { return ParentOf(XtWindow(shell)) != DefaultRootWindow(dpy_); }));

  struct Popup {
    const char* action;
    std::vector<String> params;
    const char* name;
  } popups[] = {{"insert-file", {}, "insertFile"},
                {"search", {const_cast<char*>("forward")}, "search"}};
  for (Popup& p : popups) {
    SCOPED_TRACE(p.name);
    // There is no event here, so the actions must also work without pointer coordinates to place
    // the popup by.
    XtCallActionProc(text, p.action, nullptr, p.params.data(), p.params.size());
    Widget popup = XtNameToWidget(text, p.name);
    ASSERT_NE(popup, nullptr);
    Window window = XtWindow(popup);
    EXPECT_TRUE(WaitFor([&] { return ParentOf(window) != DefaultRootWindow(dpy_); }))
        << "not reparented";
    // Read back from the server, this is the property the window manager itself sees, not just the
    // widget's resource.
    Window transient_for = None;
    EXPECT_TRUE(XGetTransientForHint(dpy_, window, &transient_for));
    EXPECT_EQ(transient_for, XtWindow(shell));
    // Viewable means that twm's frame is mapped too. Only then is the close message sent, as a
    // user could close only a window on the screen.
    EXPECT_TRUE(WaitFor([&] {
      XWindowAttributes a;
      return XGetWindowAttributes(dpy_, window, &a) && a.map_state == IsViewable;
    }));

    SendDeleteWindow(dpy_, window);
    EXPECT_TRUE(WaitFor([&] { return !reinterpret_cast<ShellWidget>(popup)->shell.popped_up; }));
    EXPECT_FALSE(text->core.being_destroyed);
    String contents = nullptr;
    XtVaGetValues(text, XtNstring, &contents, nullptr);
    EXPECT_STREQ(contents, "kept text");
  }
}

}  // namespace
