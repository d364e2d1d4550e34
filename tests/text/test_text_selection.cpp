// SPDX-License-Identifier: MIT
// Text widget selections, read by other X clients (xsel, xclip) and by a raw
// requestor: the targets and their bytes, a 4 MB transfer, cut buffers and
// their rotation, losing to another owner, salted copies, refusals, and the
// pointer selection's unit cycle and extending.
#include "SelectionPeer.h"
#include "TextWidgetTest.h"

#include <X11/Xmu/Atoms.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace {

using kivtest::Requestor;
using kivtest::RunPeer;

// Tests here follow one pattern: MakeShown puts up a realized text, SetNamed or
// KivTextSetSelection selects a range, and Xsel, Xclip, CutBuffer or a Requestor reads the result
// back from outside the widget. OtherOwner takes a selection away from the widget, and the
// processes it starts stay in owners_ until TearDown ends them.
class SelectionTest : public kivtest::TextTest {
 protected:
  // Each peer is signalled and then waited for, so none is left as a zombie or still holding a
  // selection when the next test starts. This comes before the base class takes its own things
  // down.
  void TearDown() override {
    for (pid_t pid : owners_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    kivtest::TextTest::TearDown();
  }
  // xsel taking `selection` ("-p", "-s") with `text`, until the test ends.
  void OtherOwner(const char* selection, const std::string& text) {
    // -n keeps xsel from forking into the background, so the pid stored here is that of the
    // process holding the selection, and killing it ends the ownership.
    owners_.push_back(kivtest::StartPeer({"xsel", "-n", "-i", selection}, text));
  }
  std::vector<pid_t> owners_;
  // The edit type belongs to the source, not to the text widget. The widget is realized because a
  // selection is owned by a window, and there is none before that.
  void MakeShown(const std::string& text, KivTextEditType mode = KivEditModeEdit) {
    Make(text);
    XtVaSetValues(source_, XtNeditType, mode, nullptr);
    RealizeAndWait();
  }
  std::string Xsel(const char* which = "-p") { return RunPeer(app_, {"xsel", "-o", which}).out; }
  std::string Xclip(const char* target, const char* selection = "primary") {
    return RunPeer(app_, {"xclip", "-o", "-selection", selection, "-t", target}).out;
  }
  // Reads a cut buffer straight from its property on the root window of screen 0. The eight cut
  // buffer atoms are predefined and consecutive, so n must be 0 to 7.
  std::string CutBuffer(int n) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // The length counts units of 4 bytes, so 1 << 24 allows 64 MB and even the largest buffer
    // written here arrives in one read.
    XGetWindowProperty(dpy_, RootWindow(dpy_, 0), XA_CUT_BUFFER0 + n, 0, 1 << 24, False,
                       AnyPropertyType, &type, &format, &items, &after, &data);
    std::string s(reinterpret_cast<char*>(data), items);
    XFree(data);
    return s;
  }
  // Calls the internal function, which takes the selection names, where the public
  // KivTextSetSelection takes only a range. An empty list passes a count of 0.
  void SetNamed(KivTextPosition left, KivTextPosition right, std::vector<const char*> names) {
    _KivTextSetSelection(text_, left, right, const_cast<String*>(names.data()),
                         static_cast<Cardinal>(names.size()));
  }
};

TEST_F(SelectionTest, PeersReadTheSelectedBytesForEachTextTarget) {
  // A form feed and other control characters are dropped; tab, newline,
  // Latin-1 letters stay.
  MakeShown("xx caf\xe9\tone\f\x01two\nend");
  // Position 3 is the c of "caf" and 20 is the end of the text. Of these 17 characters the form
  // feed and the \x01 go, which leaves 15 bytes in Latin-1 and 16 in UTF-8, where the accented
  // letter takes two.
  KivTextSetSelection(text_, 3, 20);
  const std::string expected = "caf\xe9\tonetwo\nend";
  const std::string utf8 = "caf\xc3\xa9\tonetwo\nend";
  // xsel asks for UTF8_STRING where its locale supports it, else for STRING.
  const std::string by_xsel = Xsel();
  EXPECT_TRUE(by_xsel == utf8 || by_xsel == expected) << by_xsel;
  EXPECT_EQ(Xclip("STRING"), expected);
  EXPECT_EQ(Xclip("TEXT"), expected);
  EXPECT_EQ(Xclip("UTF8_STRING"), utf8);
  // Compound text starts out in Latin-1, so these characters need no escape sequence and the bytes
  // equal those of STRING.
  EXPECT_EQ(Xclip("COMPOUND_TEXT"), expected);
}

TEST_F(SelectionTest, TargetsListTheTextTargetsThenTheStandardOnesThenUtf8) {
  MakeShown("hello world");
  KivTextSetSelection(text_, 0, 5);
  std::string targets = Xclip("TARGETS");
  std::vector<std::string> lines;
  // Splits at newlines and keeps only names that end in one: "A\nB\n" gives A and B.
  for (size_t at = 0, nl; (nl = targets.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(targets.substr(at, nl - at));
  const std::vector<std::string> head = {
      "STRING", "TEXT", "COMPOUND_TEXT", "LENGTH", "LIST_LENGTH", "CHARACTER_POSITION", "DELETE"};
  // This must hold before the range below is formed, since begin() + head.size() has to lie inside
  // the vector. It also requires at least two names after the seven in head.
  ASSERT_GT(lines.size(), head.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  EXPECT_EQ(lines.back(), "UTF8_STRING");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TIMESTAMP"), lines.end());

  // The selection is not set again: the owner works out the list at each request, so the new edit
  // type shows at once. With DELETE gone, CHARACTER_POSITION is followed directly by the first of
  // the standard targets.
  XtVaSetValues(source_, XtNeditType, KivEditModeRead, nullptr);
  targets = Xclip("TARGETS");
  EXPECT_EQ(targets.find("DELETE"), std::string::npos);
  EXPECT_NE(targets.find("CHARACTER_POSITION\nTIMESTAMP"), std::string::npos) << targets;
}

TEST_F(SelectionTest, NumericTargetsDeleteAndRefusals) {
  MakeShown("0123456789");
  KivTextSetSelection(text_, 2, 7);
  Requestor req(app_);
  auto length = req.Convert("PRIMARY", "LENGTH");
  ASSERT_EQ(length.type, XA_INTEGER);
  EXPECT_EQ(reinterpret_cast<long*>(length.data.data())[0], 5);
  auto list_length = req.Convert("PRIMARY", "LIST_LENGTH");
  ASSERT_EQ(list_length.items, 1u);
  EXPECT_EQ(reinterpret_cast<long*>(list_length.data.data())[0], 1);
  auto span = req.Convert("PRIMARY", "CHARACTER_POSITION");
  ASSERT_EQ(span.type, req.AtomOf("SPAN"));
  ASSERT_EQ(span.items, 2u);
  EXPECT_EQ(reinterpret_cast<long*>(span.data.data())[0], 3);
  EXPECT_EQ(reinterpret_cast<long*>(span.data.data())[1], 7);

  // An unknown target and a selection the widget does not hold are refused.
  EXPECT_EQ(req.Convert("PRIMARY", "KIV_NO_SUCH_TARGET").type, static_cast<Atom>(None));
  EXPECT_EQ(req.Convert("SECONDARY", "STRING").type, static_cast<Atom>(None));

  // DELETE of a read-only text is refused and deletes nothing; of an
  // editable one it removes the selected text and answers NULL.
  XtVaSetValues(source_, XtNeditType, KivEditModeRead, nullptr);
  EXPECT_EQ(req.Convert("PRIMARY", "DELETE").type, static_cast<Atom>(None));
  EXPECT_EQ(Ctx(text_).text_length, 10);
  XtVaSetValues(source_, XtNeditType, KivEditModeEdit, nullptr);
  auto deleted = req.Convert("PRIMARY", "DELETE");
  EXPECT_EQ(deleted.type, req.AtomOf("NULL"));
  char* all = _KivTextGetText(text_, 0, Ctx(text_).text_length);
  EXPECT_STREQ(all, "01789");
  XtFree(all);
}

TEST_F(SelectionTest, FourMegabyteSelectionArrivesWhole) {
  std::string big(4 << 20, 'a');
  // The letters depend on the offset, so a lost or repeated block shows even where the size is
  // right. Leaving out one block of 4096 bytes, for example, shifts the letters after it by 21 of
  // 26.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  // Ends a line after every 80 letters.
  for (size_t i = 80; i < big.size(); i += 81) big[i] = '\n';
  MakeShown(big);
  KivTextSetSelection(text_, 0, static_cast<KivTextPosition>(big.size()));
  const std::string by_xsel = Xsel();
  EXPECT_EQ(by_xsel.size(), big.size());
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of 4 MB.
  EXPECT_TRUE(by_xsel == big);
  const std::string by_xclip = Xclip("UTF8_STRING");
  EXPECT_EQ(by_xclip.size(), big.size());
  EXPECT_TRUE(by_xclip == big);
}

TEST_F(SelectionTest, RequestorThatVanishesMidTransferLeavesTheOwnerWorking) {
  std::string big(2 << 20, 'q');
  MakeShown(big);
  // A short timeout, in milliseconds, lets Xt give up on the lost requestor within the wait below.
  XtAppSetSelectionTimeout(app_, 300);
  KivTextSetSelection(text_, 0, static_cast<KivTextPosition>(big.size()));
  {
    // Held by a pointer in a block of its own, so that the requestor is destroyed right after the
    // notify, before the test has read any of the data.
    auto req = std::make_unique<Requestor>(app_);
    req->Ask("PRIMARY", "STRING");
    XSelectionEvent notify;
    ASSERT_TRUE(req->WaitNotify(&notify));
    // An incremental transfer has started: the requestor goes away.
  }
  // The condition is never true, so this is a plain wait of 600 ms, twice the selection timeout.
  WaitFor([] { return false; }, 600);
  EXPECT_EQ(Xsel().size(), big.size());
  KivTextPosition left, right;
  KivTextGetSelectionPos(text_, &left, &right);
  // Giving up on one transfer must not clear the selection itself, nor keep the next reader from
  // getting the whole text.
  EXPECT_EQ(right - left, static_cast<KivTextPosition>(big.size()));
}

// X errors the owner's connection met: the test's own error handler notes
// them and goes on, so that an error shows as a count, not an exit.
int g_owner_errors = 0;
int NoteOwnerError(Display*, XErrorEvent*) {
  ++g_owner_errors;
  return 0;
}

// Requests another client shapes to make the answer fail: MULTIPLE pairs
// whose property is None or an atom the server does not know, and a request
// sent as an event naming no atom as its property.  Each is refused with no X error, and the owner
// answers the requests that follow, MULTIPLE ones included.
TEST_F(SelectionTest, HostileRequestsAreRefusedAndTheNextOnesAnswered) {
  MakeShown("hello world");
  KivTextSetSelection(text_, 0, 5);
  XSync(dpy_, False);
  g_owner_errors = 0;
  XSetErrorHandler(NoteOwnerError);
  Requestor req(app_);
  Display* d = req.display();
  Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom pairs_property = req.AtomOf("KIV_PAIRS"), unknown = 0x7ffffff;
  auto await = [&](Atom target) {
    XSync(d, False);
    XSelectionEvent notify{};
    for (int i = 0; i < 4000; ++i) {
      while (XtAppPending(app_)) XtAppProcessEvent(app_, XtIMAll);
      XEvent e;
      if (XCheckTypedWindowEvent(d, window, SelectionNotify, &e) && e.xselection.target == target) {
        notify = e.xselection;
        break;
      }
      usleep(1000);
    }
    return notify;
  };
  auto multiple = [&](std::vector<Atom> pairs) {
    XChangeProperty(d, window, pairs_property, req.AtomOf("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    XConvertSelection(d, XA_PRIMARY, req.AtomOf("MULTIPLE"), pairs_property, window, CurrentTime);
    return await(req.AtomOf("MULTIPLE"));
  };
  auto sent = [&](Atom target, Atom property) {
    XEvent e{};
    e.xselectionrequest = {SelectionRequest, 0,          True,   d,        XtWindow(text_),
                           window,           XA_PRIMARY, target, property, CurrentTime};
    XSendEvent(d, XtWindow(text_), False, NoEventMask, &e);
    return await(target);
  };
  auto text_of = [&](Atom property) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                       &items, &after, &data);
    std::string text(data ? reinterpret_cast<char*>(data) : "", items);
    XFree(data);
    return text;
  };

  const Atom reply = req.AtomOf("KIV_REPLY");
  struct Hostile {
    const char* what;
    bool sent;  // a sent request of {target, property}, else MULTIPLE pairs
    std::vector<Atom> atoms;
  };
  const Hostile cases[] = {
      {"MULTIPLE, a pair with property None", false, {XA_STRING, None}},
      {"MULTIPLE, a pair of None", false, {XA_STRING, reply, None, None}},
      {"MULTIPLE, an unknown property", false, {XA_STRING, unknown}},
      {"sent, an unknown property", true, {XA_STRING, unknown}},
      // An unknown target only fails its conversion.
      {"sent, an unknown target", true, {unknown, reply}},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    const XSelectionEvent notify = c.sent ? sent(c.atoms[0], c.atoms[1]) : multiple(c.atoms);
    EXPECT_EQ(notify.type, SelectionNotify) << "no answer";
    EXPECT_EQ(notify.property, static_cast<Atom>(None));
    EXPECT_EQ(g_owner_errors, 0);
  }

  const Atom first = req.AtomOf("KIV_FIRST"), second = req.AtomOf("KIV_SECOND");
  // A pair with an unknown target is answered as a failed conversion.
  const XSelectionEvent answered =
      multiple({unknown, reply, XA_STRING, first, req.AtomOf("UTF8_STRING"), second});
  EXPECT_EQ(answered.property, pairs_property);
  EXPECT_EQ(text_of(first), "hello");
  EXPECT_EQ(text_of(second), "hello");
  EXPECT_EQ(sent(XA_STRING, reply).property, reply);
  EXPECT_EQ(text_of(reply), "hello");
  EXPECT_EQ(Xsel(), "hello");
  EXPECT_EQ(g_owner_errors, 0);
}

TEST_F(SelectionTest, CutBuffersAreWrittenRotatedAndNeverOwned) {
  MakeShown("first second third");
  SetNamed(0, 5, {"CUT_BUFFER0"});
  // Writing buffer 0 rotates the buffers first, so "first" moves on to buffer 1 and "second" takes
  // its place.
  SetNamed(6, 12, {"CUT_BUFFER0"});
  EXPECT_EQ(CutBuffer(0), "second");
  EXPECT_EQ(CutBuffer(1), "first");
  // The server refuses to rotate properties unless all of them exist, so buffers 2 to 7 must have
  // been created although no text was stored in them.
  for (int n = 2; n < 8; ++n) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // Only the type matters, so one unit is enough. A property that does not exist would report
    // the type None.
    ASSERT_EQ(XGetWindowProperty(dpy_, RootWindow(dpy_, 0), XA_CUT_BUFFER0 + n, 0, 1, False,
                                 AnyPropertyType, &type, &format, &items, &after, &data),
              Success);
    EXPECT_EQ(type, XA_STRING) << "buffer " << n << " made to exist";
    XFree(data);
  }
  // A cut buffer is a property on the root window and not a selection, so its atom must have no
  // owner.
  EXPECT_EQ(XGetSelectionOwner(dpy_, XA_CUT_BUFFER0), static_cast<Window>(None));
  // Another buffer is written without rotating.
  SetNamed(13, 18, {"CUT_BUFFER3"});
  EXPECT_EQ(CutBuffer(3), "third");
  EXPECT_EQ(CutBuffer(0), "second");
  // The next lost name drops the cut buffers from the list as well.
  SetNamed(0, 5, {"PRIMARY", "CUT_BUFFER0"});
  // Both names are recorded, though PRIMARY is the only one with an owner on the server.
  EXPECT_EQ(Ctx(text_).selection.atoms_used, 2);
  OtherOwner("-p", "taken");
  EXPECT_TRUE(WaitFor([&] { return Ctx(text_).selection.atoms_used == 0; }));
}

TEST_F(SelectionTest, CutBufferLargerThanOneRequestIsWrittenInChunks) {
  std::string big(1 << 20, 'z');
  // The ends differ from the filling, so a first or last chunk that is missing or out of place
  // makes the comparison fail.
  big[0] = 'A';
  big.back() = 'Z';
  MakeShown(big);
  SetNamed(0, static_cast<KivTextPosition>(big.size()), {"CUT_BUFFER2"});
  EXPECT_TRUE(CutBuffer(2) == big);
}

TEST_F(SelectionTest, AnotherOwnerTakesTheSelectionAndTheHighlightGoes) {
  MakeShown("some text here");
  // 9 lies outside the range 0 to 4, so the check below can tell a selection that collapses to the
  // insertion point from one that collapses to either of its own ends.
  KivTextSetInsertionPoint(text_, 9);
  KivTextSetSelection(text_, 0, 4);
  EXPECT_EQ(XGetSelectionOwner(dpy_, XA_PRIMARY), XtWindow(text_));
  OtherOwner("-p", "other");
  // The loss reaches the widget as an event, so the positions mean nothing until it has been
  // handled.
  ASSERT_TRUE(WaitFor([&] { return Ctx(text_).selection.atoms_used == 0; }));
  KivTextPosition left, right;
  KivTextGetSelectionPos(text_, &left, &right);
  EXPECT_EQ(left, 9);
  EXPECT_EQ(right, 9);
  EXPECT_EQ(Xsel(), "other");
}

TEST_F(SelectionTest, NamesNoneEmptyRangesAndNewAtoms) {
  MakeShown("abcdefgh");
  // The name "none" selects nothing: the range stays at 0 and PRIMARY gets no owner.
  SetNamed(1, 3, {"none"});
  EXPECT_EQ(Ctx(text_).selection.right, 0);
  EXPECT_EQ(XGetSelectionOwner(dpy_, XA_PRIMARY), static_cast<Window>(None));

  // A name that is not an atom yet is interned and owned.
  SetNamed(1, 3, {"KIV_TEST_FRESH_SELECTION"});
  Requestor req(app_);
  auto reply = req.Convert("KIV_TEST_FRESH_SELECTION", "STRING");
  EXPECT_EQ(std::string(reply.data.begin(), reply.data.end()), "bc");

  // No names: PRIMARY.  An empty range gives up every name.
  SetNamed(2, 5, {});
  EXPECT_EQ(Xsel(), "cde");
  SetNamed(4, 4, {});
  // Clearing the list is not enough: the server is asked about both names used so far, as a name
  // still owned there would go on drawing requests.
  EXPECT_EQ(Ctx(text_).selection.atoms_used, 0);
  EXPECT_EQ(XGetSelectionOwner(dpy_, XA_PRIMARY), static_cast<Window>(None));
  EXPECT_EQ(XGetSelectionOwner(dpy_, req.AtomOf("KIV_TEST_FRESH_SELECTION")),
            static_cast<Window>(None));

  // Positions outside the text are clamped by the public function.
  KivTextSetSelection(text_, -4, 100);
  KivTextPosition left, right;
  KivTextGetSelectionPos(text_, &left, &right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 8);
}

TEST_F(SelectionTest, SaltedSelectionKeepsItsTextAfterTheTextChanges) {
  MakeShown("keep this text");
  KivTextSetSelection(text_, 5, 9);
  Atom secondary = XA_SECONDARY;
  _KivTextSaltAwaySelection(text_, &secondary, 1);
  ASSERT_NE(Ctx(text_).salted, nullptr);
  KivTextBlock block{0, 3, const_cast<char*>("NEW"), KivFmt8Bit};
  // "keep" becomes "NEW", so the rest moves left by one. Positions 5 to 9 now hold "his ", which
  // is what a read from the live text would give in place of "this".
  KivTextReplace(text_, 0, 4, &block);
  EXPECT_EQ(RunPeer(app_, {"xsel", "-o", "-s"}).out, "this");
  Requestor req(app_);
  auto length = req.Convert("SECONDARY", "LENGTH");
  EXPECT_EQ(reinterpret_cast<long*>(length.data.data())[0], 4);
  // Losing its last name frees it.
  OtherOwner("-s", "gone");
  EXPECT_TRUE(WaitFor([&] { return Ctx(text_).salted == nullptr; }));
}

// The pointer through the default bindings: button 1 clicks cycle the unit
// and drags select, button 3 extends, button 2 pastes.
TEST_F(SelectionTest, ClicksAndDragsThroughTheDefaultBindings) {
  MakeShown("alpha beta gamma\nsecond line");
  const int cw = CharWidth(), y = 2 + LineHeight() / 2;
  // The middle of a column's character cell on the first line. Taking off cw / 2 gives the cell's
  // left edge, the boundary between two characters, which the drags below aim at.
  auto x_of = [&](int column) { return 2 + column * cw + cw / 2; };
  // Column 7 is the e of "beta". Two quick clicks select the word and a third the line, without
  // its newline.
  Click(text_, x_of(7), y);
  Click(text_, x_of(7), y);
  EXPECT_EQ(Xsel(), "beta");
  EXPECT_EQ(CutBuffer(0), "beta");
  Click(text_, x_of(7), y);
  EXPECT_EQ(Xsel(), "alpha beta gamma");
  MovePointer(text_, 0, 0);
  WaitFor([] { return false; }, 600);  // past the multi-click time

  MovePointer(text_, x_of(0) - cw / 2, y);
  PressButton(1);
  MovePointer(text_, x_of(3), y);
  MovePointer(text_, x_of(5) - cw / 2, y);
  ReleaseButton(1);
  EXPECT_EQ(Xsel(), "alpha");
  // The boundary at 10 lies just after "beta", so extending from "alpha" gives 0 to 10.
  MovePointer(text_, x_of(10) - cw / 2, y);
  PressButton(3);
  ReleaseButton(3);
  EXPECT_EQ(Xsel(), "alpha beta");

  // Button 2 inserts another client's selection at the insertion point.
  OtherOwner("-p", "NEW ");
  ASSERT_TRUE(WaitFor([&] { return Ctx(text_).selection.atoms_used == 0; }));
  KivTextSetInsertionPoint(text_, 0);
  // The click is at column 3 but the insertion point is at 0. The text must arrive at 0, which the
  // "NEW alpha " below confirms.
  Click(text_, x_of(3), y, 2);
  // The paste completes only when the other client has answered. The text had 16 + 1 + 11 = 28
  // characters, and "NEW " adds 4.
  ASSERT_TRUE(WaitFor([&] { return Ctx(text_).text_length == 32; }));
  char* text = _KivTextGetText(text_, 0, 10);
  EXPECT_STREQ(text, "NEW alpha ");
  XtFree(text);
}

// Pointer selection: presses at a point with event times.
class PointerSelectionTest : public SelectionTest {
 protected:
  void Step(KivTextSelectionMode mode, KivTextSelectionAction action, KivTextPosition at,
            Time time) {
    Position x, y;
    ASSERT_TRUE(_KivTextPosToXY(text_, at, &x, &y));
    // The batch notes the caret's place: the event's point comes after it.
    _KivTextPrepareToUpdate(text_);
    Ctx(text_).event_x = static_cast<Position>(x + 1);
    Ctx(text_).event_y = static_cast<Position>(y + 1);
    Ctx(text_).time = time;
    _KivTextAlterSelection(text_, mode, action, nullptr, nullptr);
    _KivTextExecuteUpdate(text_);
  }
  std::pair<KivTextPosition, KivTextPosition> Range() {
    return {Ctx(text_).selection.left, Ctx(text_).selection.right};
  }
  using R = std::pair<KivTextPosition, KivTextPosition>;
  // The server's current time, read from the time stamp of a property change.
  Time ServerTime() {
    Requestor req(app_);
    Display* d = req.display();
    Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, win, PropertyChangeMask);
    XChangeProperty(d, win, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent e;
    XWindowEvent(d, win, PropertyChangeMask, &e);
    return e.xproperty.time;
  }
  // A time `span` ms before now on the server: steps from it up to span ms
  // later carry times the server has reached, as owning a selection needs.
  Time ServerTimeBefore(Time span) {
    Time now = ServerTime();
    while (now < span) {  // a server started less than `span` ago
      WaitFor([] { return false; }, 20);
      now = ServerTime();
    }
    return now - span;
  }
};

TEST_F(PointerSelectionTest, QuickPressesCycleThroughTheUnits) {
  MakeShown("alpha beta gamma\nsecond line\n\nnext paragraph");
  // Position, word, line, paragraph and whole text, then the position again. The second line ends
  // at 28, before the empty line, and the text at 44.
  const std::vector<R> cycle = {{7, 7}, {6, 10}, {0, 16}, {0, 28}, {0, 44}, {7, 7}};
  Time t = 1000;
  for (size_t i = 0; i < cycle.size(); ++i, t += 200) {
    Step(KivSelectModeSelect, KivSelectActionStart, 7, t);
    EXPECT_EQ(Range(), cycle[i]) << "press " << i + 1;
  }
  // 500 ms later the cycle starts over, as it does outside the selection.
  Step(KivSelectModeSelect, KivSelectActionStart, 7, t);
  EXPECT_EQ(Range(), R(6, 10));
  Step(KivSelectModeSelect, KivSelectActionStart, 7, t + 500);
  EXPECT_EQ(Range(), R(7, 7));
  Step(KivSelectModeSelect, KivSelectActionStart, 7, t + 600);
  // Only 100 ms after the press before, but 20 lies outside the selected word at 6 to 10, so the
  // cycle restarts there.
  Step(KivSelectModeSelect, KivSelectActionStart, 20, t + 700);
  EXPECT_EQ(Range(), R(20, 20));
}

TEST_F(PointerSelectionTest, DoublePressOnWhiteSpaceSelectsTheWhiteSpace) {
  MakeShown("one   two");
  Step(KivSelectModeSelect, KivSelectActionStart, 4, 100);
  Step(KivSelectModeSelect, KivSelectActionStart, 4, 200);
  // The three blanks at 3 to 6 are taken as a unit, without the words on either side.
  EXPECT_EQ(Range(), R(3, 6));
}

TEST_F(PointerSelectionTest, ExtendPastTheOtherEndFlipsAndRestoresTheStart) {
  MakeShown("0123456789abcdefghij");
  // Ownership needs a time the server has reached.
  const Time t = ServerTimeBefore(1000);
  Step(KivSelectModeSelect, KivSelectActionStart, 5, t);
  Step(KivSelectModeExtend, KivSelectActionAdjust, 10, t + 50);
  EXPECT_EQ(Range(), R(5, 10));
  Step(KivSelectModeExtend, KivSelectActionStart, 12, t + 900);  // extends the right end
  EXPECT_EQ(Range(), R(5, 12));
  Step(KivSelectModeExtend, KivSelectActionAdjust, 3, t + 1000);  // past the left end: flip
  EXPECT_EQ(Range(), R(3, 10));
  EXPECT_EQ(Ctx(text_).extend_direction, KivScanLeft);
  Step(KivSelectModeExtend, KivSelectActionEnd, 2, t + 1000);
  EXPECT_EQ(Range(), R(2, 10));
  EXPECT_EQ(Xsel(), "23456789");
}

TEST_F(PointerSelectionTest, EmptyCycleWarnsAndChangesNothing) {
  MakeShown("some words");
  static KivTextSelectType empty[] = {KivSelectNull};
  KivTextSetSelectionArray(text_, empty);
  KivTextSetSelection(text_, 1, 3);
  // The press falls outside the non-empty range 1 to 3, so a press that took effect would show in
  // the range.
  Step(KivSelectModeSelect, KivSelectActionStart, 6, 100);
  EXPECT_TRUE(HasWarning({"emptySelectionArray", "textSelection", "KivWarning",
                          "Text Widget: empty selection array."}));
  EXPECT_EQ(Range(), R(1, 3));
}

}  // namespace
