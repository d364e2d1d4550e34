// SPDX-License-Identifier: MIT
// The library's vendor shell under the Intrinsics' shells: class chain, the
// "shellext" object, focus, layout above the input-method strip, geometry
// answers and the compound-text converter.
#include "KivTest.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <kiv/SimpleP.h>
#include <kiv/VendorShellP.h>

#include <string>
#include <utility>

#include "init/ErrorTrap.h"

namespace {

class VendorTest : public kivtest::XTest {
 protected:
  // The resources address the extension object by name below a shell called "second", so other
  // shells keep their defaults.
  std::vector<std::string> FallbackResources() override {
    return {"*second.shellext.preeditType: Root", "*second.shellext.sharedIc: True"};
  }
  // The extension sits in the shell's ordinary child list although it is not a widget. The result
  // is null when there is no child of that name.
  static Widget ExtensionOf(Widget shell) {
    auto composite = reinterpret_cast<CompositeWidget>(shell);
    for (Cardinal i = 0; i < composite->composite.num_children; ++i)
      if (std::string(XtName(composite->composite.children[i])) == "shellext")
        return composite->composite.children[i];
    return nullptr;
  }
  // Refers to the live record, so a test can also write through it. The shell must have an
  // extension, since a null result of ExtensionOf is not caught here.
  static KivVendorShellExtPart& RecordOf(Widget shell) {
    return reinterpret_cast<KivVendorShellExtWidget>(ExtensionOf(shell))->vendor_ext;
  }
  // Core's default border width is 1. With 0 the child's size can be compared directly with the
  // shell's.
  Widget MakeChild(Widget parent, const char* name, Dimension w, Dimension h) {
    return XtVaCreateManagedWidget(name, simpleWidgetClass, parent, XtNwidth, w, XtNheight, h,
                                   XtNborderWidth, 0, nullptr);
  }
  // The size of the widget's window as the server has it.
  std::pair<int, int> WindowSize(Widget w) {
    XWindowAttributes a;
    // The widget must be realized, as there is no window to ask about before that.
    XGetWindowAttributes(dpy_, XtWindow(w), &a);
    return {a.width, a.height};
  }
  // Resizes the shell's window as a window manager would, then lets the
  // shell see the ConfigureNotify.
  void ResizeFromOutside(Widget shell, unsigned w, unsigned h) {
    XResizeWindow(dpy_, XtWindow(shell), w, h);
    // The shell's core size changes only once the event has been dispatched, so a test that read
    // sizes straight after the resize request would see the old ones.
    WaitFor([&] { return shell->core.width == w && shell->core.height == h; });
    ProcessPending();
  }
};

TEST_F(VendorTest, IntrinsicsShellsDeriveFromThisVendorShell) {
  auto ours = reinterpret_cast<WidgetClass>(&vendorShellClassRec);
  EXPECT_EQ(vendorShellWidgetClass, ours);
  EXPECT_EQ(ours->core_class.superclass, reinterpret_cast<WidgetClass>(&wmShellClassRec));
  // The Intrinsics' shell classes refer to vendorShellClassRec by symbol. If they were bound to
  // another definition of it, walking their superclasses would never meet this library's record.
  for (WidgetClass shell_class : {XtClass(top_), topLevelShellWidgetClass,
                                  transientShellWidgetClass, applicationShellWidgetClass}) {
    bool through_ours = false;
    for (WidgetClass c = shell_class; c; c = c->core_class.superclass)
      through_ours = through_ours || c == ours;
    EXPECT_TRUE(through_ours) << shell_class->core_class.class_name;
  }
  EXPECT_TRUE(XtIsVendorShell(top_));
}

TEST_F(VendorTest, EveryShellCarriesItsExtensionObject) {
  Widget popup = XtCreatePopupShell("popup", transientShellWidgetClass, top_, nullptr, 0);
  Widget second = XtVaAppCreateShell("second", "Second", topLevelShellWidgetClass, dpy_, nullptr);
  for (Widget shell : {top_, popup, second}) {
    Widget ext = ExtensionOf(shell);
    ASSERT_NE(ext, nullptr) << XtName(shell);
    // An object without a window of its own, so the shell's layout has to pass over it although it
    // is in the child list.
    EXPECT_FALSE(XtIsWidget(ext));
    EXPECT_STREQ(XtClass(ext)->core_class.class_name, "VendorShellExt");
    EXPECT_EQ(RecordOf(shell).shell, shell);
    EXPECT_EQ(RecordOf(shell).im_area_height, 0);
  }
  // Defaults, and resources set per shell through the extension's name.
  EXPECT_STREQ(RecordOf(top_).preedit_type, "OverTheSpot,OffTheSpot,Root");
  EXPECT_TRUE(RecordOf(top_).open_im);
  EXPECT_FALSE(RecordOf(top_).shared_ic);
  EXPECT_EQ(RecordOf(top_).input_method, nullptr);
  EXPECT_STREQ(RecordOf(second).preedit_type, "Root");
  EXPECT_TRUE(RecordOf(second).shared_ic);

  // Creation arguments of the shell reach its extension object too.
  Widget third = XtVaAppCreateShell("third", "Third", topLevelShellWidgetClass, dpy_,
                                    XtNinputMethod, "@im=none", XtNopenIm, False, nullptr);
  EXPECT_STREQ(RecordOf(third).input_method, "@im=none");
  EXPECT_FALSE(RecordOf(third).open_im);
  XtDestroyWidget(third);
  // Shells made with XtVaAppCreateShell have no parent widget, so destroying top_ would not take
  // these two along; popup, in contrast, belongs to top_.
  XtDestroyWidget(second);
  ProcessPending();
}

TEST_F(VendorTest, InputHintDefaultsToTrue) {
  MakeChild(top_, "child", 50, 40);
  RealizeAndWait();
  XWMHints* hints = XGetWMHints(dpy_, XtWindow(top_));
  ASSERT_NE(hints, nullptr);
  // Window managers heed the input field only when this flag is set, so both are checked. The
  // Intrinsics' own WMShell defaults the field to False.
  EXPECT_TRUE(hints->flags & InputHint);
  EXPECT_TRUE(hints->input);
  XFree(hints);
}

TEST_F(VendorTest, FirstManagedChildGetsTheFocus) {
  // Created first but left unmanaged: the focus must go by what is managed, not by the order of
  // creation.
  Widget first =
      XtVaCreateWidget("first", simpleWidgetClass, top_, XtNwidth, 10, XtNheight, 10, nullptr);
  Widget second = MakeChild(top_, "second", 10, 10);
  RealizeAndWait();  // an unrealized shell's managed set is settled at realize
  EXPECT_EQ(XtGetKeyboardFocusWidget(top_), second);
  // The swap is done on a realized shell, with the old child unmanaged first so that one managed
  // child at most exists at a time.
  XtUnmanageChild(second);
  XtManageChild(first);
  EXPECT_EQ(XtGetKeyboardFocusWidget(top_), first);
}

TEST_F(VendorTest, WithoutAStripTheChildHasTheShellsFullSize) {
  Widget child = MakeChild(top_, "child", 120, 80);
  RealizeAndWait();
  EXPECT_EQ(top_->core.width, 120);
  EXPECT_EQ(top_->core.height, 80);
  ResizeFromOutside(top_, 200, 150);
  EXPECT_EQ(child->core.width, 200);
  EXPECT_EQ(child->core.height, 150);
  // The server's view is checked as well, since the core fields could change without the window
  // following.
  EXPECT_EQ(WindowSize(child), (std::pair{200, 150}));
}

TEST_F(VendorTest, ChildrenAreLaidOutAboveTheStrip) {
  Widget child = MakeChild(top_, "child", 120, 80);
  // Needed for the height request further down, which the shell would otherwise refuse.
  XtVaSetValues(top_, XtNallowShellResize, True, nullptr);
  // Written straight into the record, so a strip of 12 can be tested without a running input
  // method.
  RecordOf(top_).im_area_height = 12;
  RealizeAndWait();
  ResizeFromOutside(top_, 200, 150);
  EXPECT_EQ(child->core.width, 200);
  // 150 less the strip of 12. The width is not affected by the strip.
  EXPECT_EQ(child->core.height, 138);

  // A child asking for a height makes the shell ask for it plus the strip.
  XtWidgetGeometry request{};
  request.request_mode = CWHeight;
  request.height = 100;
  // Asking for 100 makes the shell ask for 112, and once that is granted the child gets 112 less
  // 12 again. The width was not part of the request and stays 200.
  EXPECT_EQ(XtMakeGeometryRequest(child, &request, nullptr), XtGeometryYes);
  WaitFor([&] { return top_->core.height == 112; });
  EXPECT_EQ(top_->core.height, 112);
  EXPECT_EQ(child->core.height, 100);
  EXPECT_EQ(child->core.width, 200);
}

TEST_F(VendorTest, GeometryRequestsTheShellRefuses) {
  Widget child = MakeChild(top_, "child", 60, 40);
  RealizeAndWait();
  XtWidgetGeometry move{};
  move.request_mode = CWX;
  move.x = 5;
  // The position inside the shell is not the child's to choose, so a move is refused whatever
  // allowShellResize says.
  EXPECT_EQ(XtMakeGeometryRequest(child, &move, nullptr), XtGeometryNo);

  XtVaSetValues(top_, XtNallowShellResize, False, nullptr);
  XtWidgetGeometry grow{};
  grow.request_mode = CWWidth;
  grow.width = 90;
  EXPECT_EQ(XtMakeGeometryRequest(child, &grow, nullptr), XtGeometryNo);
  EXPECT_EQ(child->core.width, 60);

  XtVaSetValues(top_, XtNallowShellResize, True, nullptr);
  // The same request as before. Only allowShellResize has changed, and the answer turns from No to
  // Yes.
  EXPECT_EQ(XtMakeGeometryRequest(child, &grow, nullptr), XtGeometryYes);
  EXPECT_EQ(child->core.width, 90);
}

// A query-only request is answered as a real one would be, and leaves the
// shell, the child and their windows as they are.
TEST_F(VendorTest, QueryOnlyRequestChangesNothing) {
  Widget child = MakeChild(top_, "child", 60, 40);
  RealizeAndWait();
  for (auto [allow, answer] : {std::pair{True, XtGeometryYes}, std::pair{False, XtGeometryNo}}) {
    XtVaSetValues(top_, XtNallowShellResize, allow, nullptr);
    XtWidgetGeometry query{};
    query.request_mode = CWWidth | CWHeight | XtCWQueryOnly;
    query.width = 90;
    query.height = 70;
    EXPECT_EQ(XtMakeGeometryRequest(child, &query, nullptr), answer);
    // Gives a resize that was sent by mistake the time to arrive; without this the sizes below
    // could look unchanged merely because the event was still waiting.
    ProcessPending();
    EXPECT_EQ(child->core.width, 60);
    EXPECT_EQ(child->core.height, 40);
    EXPECT_EQ(top_->core.width, 60);
    EXPECT_EQ(top_->core.height, 40);
    EXPECT_EQ(WindowSize(top_), (std::pair{60, 40}));
  }
}

TEST_F(VendorTest, BorderWidthRequestPlacesTheChildAtMinusTheBorder) {
  Widget child = MakeChild(top_, "child", 60, 40);
  XtVaSetValues(top_, XtNallowShellResize, True, nullptr);
  RealizeAndWait();
  XtWidgetGeometry border{};
  border.request_mode = CWBorderWidth;
  border.border_width = 3;
  EXPECT_EQ(XtMakeGeometryRequest(child, &border, nullptr), XtGeometryYes);
  // At -3 a border of 3 lies just outside the shell's window, so the child's interior starts at
  // 0,0 and still fills the shell.
  EXPECT_EQ(child->core.x, -3);
  EXPECT_EQ(child->core.y, -3);
}

TEST_F(VendorTest, CompoundTextConvertsIntoOneSharedBuffer) {
  auto convert = [&](const std::string& ct) {
    // Compound text is passed as counted bytes, so the size leaves out the terminating null that a
    // String source would include.
    XrmValue from{static_cast<unsigned>(ct.size()), const_cast<char*>(ct.data())};
    // A null address asks the converter to hand back storage of its own instead of filling the
    // caller's.
    XrmValue to{0, nullptr};
    EXPECT_TRUE(XtConvertAndStore(top_, "CompoundText", &from, XtRString, &to));
    // The text is copied out at once, because the next conversion reuses the same storage. The
    // address is kept only for comparison.
    return std::make_pair(std::string(to.addr, to.size), static_cast<void*>(to.addr));
  };
  auto [text, first_buffer] = convert("plain ascii");
  EXPECT_EQ(text, "plain ascii");
  auto [again, second_buffer] = convert("again");
  EXPECT_EQ(again, "again");
  // A caller that needs a converted string for longer must copy it before converting again: by now
  // the first address holds "again".
  EXPECT_EQ(first_buffer, second_buffer);
  EXPECT_TRUE(Warnings().empty());
}

int g_shell_errors = 0;

// Editres messages reach every shell from any client.  One naming a
// selection the server does not know is dropped (asking for or taking it
// would fail, and Xlib's default error handler end the program); a sound one
// still reaches the protocol: with a protocol version it does not speak, the
// shell answers by owning the selection the message names.
TEST_F(VendorTest, EditresMessagesNamingUnknownSelectionsAreDropped) {
  MakeChild(top_, "child", 60, 40);
  RealizeAndWait();
  Display* other = XOpenDisplay(kivtest::TestDisplayName().c_str());
  ASSERT_NE(other, nullptr);
  const Atom editres = XInternAtom(other, "Editres", False);
  auto send = [&](long selection, long version, long format = 32) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = XtWindow(top_);
    e.xclient.message_type = editres;
    e.xclient.format = static_cast<int>(format);
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = selection;
    e.xclient.data.l[2] = 1;
    e.xclient.data.l[3] = version;
    XSendEvent(other, XtWindow(top_), False, NoEventMask, &e);
    XSync(other, False);
    ProcessPending();
  };
  const long unknown = 0x1fffffff;  // no server hands out atoms this high
  for (long version : {5L, 99L}) {
    send(unknown, version);
    send(None, version);
  }
  send(unknown, 99, 8);  // not the protocol's format: not an editres message at all
  const Atom reply = XInternAtom(other, "KivTestEditresReply", False);
  send(static_cast<long>(reply), 99);
  EXPECT_EQ(XGetSelectionOwner(dpy_, reply), XtWindow(top_));

  // The selection the shell now owns is guarded like a text's: a MULTIPLE
  // request whose pairs name no property is refused without an X error.
  XSetErrorHandler([](Display*, XErrorEvent*) { return ++g_shell_errors, 0; });
  Window requestor = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  const Atom pairs_property = XInternAtom(other, "KivTestPairs", False);
  const Atom multiple = XInternAtom(other, "MULTIPLE", False);
  Atom pairs[] = {XInternAtom(other, "EditresProtocol", False), None,
                  XInternAtom(other, "EditresError", False),    None,
                  XInternAtom(other, "EditresCommand", False),  None};
  XChangeProperty(other, requestor, pairs_property, XInternAtom(other, "ATOM_PAIR", False), 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(pairs), 6);
  XConvertSelection(other, reply, multiple, pairs_property, requestor, CurrentTime);
  XSync(other, False);
  XEvent notify{};
  EXPECT_TRUE(WaitFor([&] {
    ProcessPending();
    return XCheckTypedWindowEvent(other, requestor, SelectionNotify, &notify) == True;
  }));
  EXPECT_EQ(notify.xselection.property, static_cast<Atom>(None));
  EXPECT_EQ(g_shell_errors, 0);
  XCloseDisplay(other);
}

// The trap the shell checks foreign atoms with: errors of the requests made
// while it is set are caught; errors of earlier requests, and of later ones,
// still reach the program's handler.
int g_program_errors = 0;

TEST_F(VendorTest, ErrorTrapCatchesOnlyItsOwnRequests) {
  XSync(dpy_, False);
  XSetErrorHandler([](Display*, XErrorEvent*) { return ++g_program_errors, 0; });
  const Pixmap missing = 0x1fffffff;
  XFreePixmap(dpy_, missing);  // answered while the trap waits, but not its own
  {
    kiv::ErrorTrap trap(dpy_);
    EXPECT_FALSE(trap.Failed());
    EXPECT_EQ(g_program_errors, 1);
    XFreePixmap(dpy_, missing);
    {
      kiv::ErrorTrap inner(dpy_);
      XFreePixmap(dpy_, missing);
      EXPECT_TRUE(inner.Failed());
    }
    EXPECT_TRUE(trap.Failed());
  }
  EXPECT_EQ(g_program_errors, 1);
  XFreePixmap(dpy_, missing);
  XSync(dpy_, False);
  EXPECT_EQ(g_program_errors, 2);

  EXPECT_TRUE(kiv::AtomExists(dpy_, XA_PRIMARY));
  EXPECT_FALSE(kiv::AtomExists(dpy_, None));
  EXPECT_FALSE(kiv::AtomExists(dpy_, 0x1fffffff));
  EXPECT_EQ(g_program_errors, 2);
  XSetErrorHandler(nullptr);
}

}  // namespace
