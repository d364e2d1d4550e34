// SPDX-License-Identifier: MIT
// Keyboard focus traversal ("keyboardFocusTraversal" on the vendor shell):
// the order Tab and Shift-Tab follow, keys reaching the focused widget
// wherever the pointer is, the keys that operate buttons, menu buttons and
// scrollbars, the focus shown, and the focus handed on when its widget goes.
#include "KivTest.h"

#include <X11/Composite.h>
#include <X11/keysym.h>
#include <kiv/AsciiText.h>
#include <kiv/CommandP.h>
#include <kiv/FaceName.h>
#include <kiv/InputMethodP.h>
#include <kiv/Label.h>
#include <kiv/List.h>
#include <kiv/MenuButton.h>
#include <kiv/ScrollbarP.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSB.h>
#include <kiv/Toggle.h>
#include <kiv/VendorShellP.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class TraversalTest : public kivtest::XTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*keyboardFocusTraversal: True"};
  }
  void TearDown() override {
    // The next test on this server gets the keyboard as it was.
    XSetInputFocus(dpy_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(dpy_, False);
    XTest::TearDown();
  }
  void SetUp() override {
    XTest::SetUp();
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 500,
                                      XtNheight, 300, nullptr);
  }

  Widget Make(const char* name, WidgetClass wc, int x, int y, std::vector<Arg> args = {}) {
    args.push_back({const_cast<char*>(XtNx), x});
    args.push_back({const_cast<char*>(XtNy), y});
    Widget w =
        XtCreateManagedWidget(name, wc, holder_, args.data(), static_cast<Cardinal>(args.size()));
    if (XtIsSubclass(w, commandWidgetClass)) XtAddCallback(w, XtNcallback, Count, &calls_);
    return w;
  }
  static void Count(Widget w, XtPointer calls, XtPointer) {
    static_cast<std::vector<std::string>*>(calls)->push_back(XtName(w));
  }

  // The shell gets the keyboard as a window manager would give it; the
  // pointer is then moved out of the way.
  void RealizeWithKeyboard() {
    RealizeAndWait();
    XSetInputFocus(dpy_, XtWindow(top_), RevertToParent, CurrentTime);
    MovePointer(holder_, 495, 295);
    ProcessPending();
  }

  Widget Focus() { return _KivImShellRecord(top_)->traversal_focus; }
  std::string FocusName() { return Focus() ? XtName(Focus()) : "(none)"; }

  std::string Text(Widget text) {
    String value = nullptr;
    XtVaGetValues(text, XtNstring, &value, nullptr);
    return value ? value : "";
  }

  Widget holder_ = nullptr;
  std::vector<std::string> calls_;
};

// Tab and Shift-Tab go through the sensitive, managed widgets of the focus
// classes in tree order, wrapping; the others are left out.
TEST_F(TraversalTest, TabFollowsTheTreeOrder) {
  Make("one", commandWidgetClass, 10, 10);
  Make("label", labelWidgetClass, 80, 10);
  Make("two", toggleWidgetClass, 150, 10);
  Make("off", commandWidgetClass, 220, 10, {{XtNsensitive, False}});
  Widget field = Make("field", asciiTextWidgetClass, 10, 50, {{XtNwidth, 100}});
  static const char* items[] = {"a", "b", "c", nullptr};
  Make("list", listWidgetClass, 150, 50,
       {{const_cast<char*>(XtNlist), reinterpret_cast<XtArgVal>(items)}});
  Make("bar", scrollbarWidgetClass, 250, 50, {{XtNlength, 100}});
  Make("skipped", commandWidgetClass, 300, 50, {{const_cast<char*>(XtNkeyboardTraversal), False}});
  Widget unmanaged = XtVaCreateWidget("unmanaged", commandWidgetClass, holder_, nullptr);
  Make("menu", menuButtonWidgetClass, 10, 200);
  RealizeWithKeyboard();
  ASSERT_NE(unmanaged, nullptr);
  EXPECT_EQ(FocusName(), "one");
  const std::vector<std::string> forward = {"two", "field", "list", "bar", "menu", "one"};
  for (const std::string& name : forward) {
    TypeKey(XK_Tab);
    EXPECT_EQ(FocusName(), name);
  }
  for (const char* name : {"menu", "bar", "list", "field", "two", "one"}) {
    TypeKey(XK_Tab, ShiftMask);
    EXPECT_EQ(FocusName(), name);
  }
  EXPECT_EQ(Text(field), "") << "Tab left the one-line text alone";
  EXPECT_TRUE(calls_.empty());
}

// Keys go to the focused widget wherever the pointer is: typing reaches a
// focused text with the pointer over a button; space and Return press a
// Command and flip a Toggle.
TEST_F(TraversalTest, KeysGoToTheFocusAndPressButtons) {
  Widget one = Make("one", commandWidgetClass, 10, 10, {{XtNwidth, 60}, {XtNheight, 30}});
  Widget flip = Make("flip", toggleWidgetClass, 100, 10, {{XtNwidth, 60}, {XtNheight, 30}});
  Widget field = Make("field", asciiTextWidgetClass, 10, 60,
                      {{XtNwidth, 100}, {XtNeditType, KivEditModeEdit}});
  RealizeWithKeyboard();
  MovePointer(flip, 20, 15);
  TypeKey(XK_space);
  TypeKey(XK_Return);
  EXPECT_EQ(calls_, (std::vector<std::string>{"one", "one"}));
  TypeKey(XK_Tab);
  calls_.clear();
  TypeKey(XK_space);
  Boolean state = False;
  XtVaGetValues(flip, XtNstate, &state, nullptr);
  EXPECT_TRUE(state);
  TypeKey(XK_Return);
  XtVaGetValues(flip, XtNstate, &state, nullptr);
  EXPECT_FALSE(state);
  EXPECT_EQ(calls_, (std::vector<std::string>{"flip", "flip"}));
  TypeKey(XK_Tab);
  EXPECT_EQ(Focus(), field);
  MovePointer(one, 20, 15);
  TypeKey(XK_h);
  TypeKey(XK_i);
  EXPECT_EQ(Text(field), "hi");
  EXPECT_EQ(calls_.size(), 2u) << "the button under the pointer took no key";
}

// In an editable text of several lines Tab is a character and Ctrl-Tab
// leaves; a click gives the focus to what it lands on.
TEST_F(TraversalTest, TabInAMultiLineTextAndClicks) {
  Widget one = Make("one", commandWidgetClass, 10, 10, {{XtNwidth, 60}, {XtNheight, 30}});
  Widget area = Make("area", asciiTextWidgetClass, 10, 60,
                     {{XtNwidth, 200}, {XtNheight, 100}, {XtNeditType, KivEditModeEdit}});
  RealizeWithKeyboard();
  Click(area, 50, 50);
  EXPECT_EQ(Focus(), area);
  MovePointer(holder_, 495, 295);
  TypeKey(XK_Tab);
  EXPECT_EQ(Text(area), "\t");
  EXPECT_EQ(Focus(), area);
  TypeKey(XK_Tab, ControlMask);
  EXPECT_EQ(Focus(), one);
  Click(area, 50, 50);
  TypeKey(XK_Tab, ShiftMask);
  EXPECT_EQ(Focus(), one);
  EXPECT_EQ(Text(area), "\t");
}

// A MenuButton opens its menu from the keyboard; the arrows move through
// the entries, Return picks one, Escape closes the menu; the focus stays.
TEST_F(TraversalTest, MenuButtonOpensItsMenu) {
  Widget button = Make("file", menuButtonWidgetClass, 10, 10, {{XtNwidth, 60}, {XtNheight, 24}});
  Widget menu = XtCreatePopupShell("menu", simpleMenuWidgetClass, top_, nullptr, 0);
  for (const char* name : {"open", "save", "quit"}) {
    Widget entry = XtCreateManagedWidget(name, smeBSBObjectClass, menu, nullptr, 0);
    XtAddCallback(entry, XtNcallback, Count, &calls_);
  }
  RealizeWithKeyboard();
  auto shown = [&] {
    XWindowAttributes a;
    return XtIsRealized(menu) && XGetWindowAttributes(dpy_, XtWindow(menu), &a) &&
           a.map_state == IsViewable;
  };
  TypeKey(XK_Down);
  ASSERT_TRUE(WaitFor(shown));
  TypeKey(XK_Down);
  TypeKey(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return !shown(); }));
  EXPECT_EQ(calls_, std::vector<std::string>{"save"});
  TypeKey(XK_space);
  ASSERT_TRUE(WaitFor(shown));
  TypeKey(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return !shown(); }));
  EXPECT_EQ(calls_.size(), 1u);
  EXPECT_EQ(Focus(), button);
}

// The focused button shows its ring, whatever the pointer does and in both
// shadow modes; a button without a ring, a List and a Scrollbar a line.
TEST_F(TraversalTest, TheFocusIsShown) {
  const unsigned long white = NamedPixel("white"), black = NamedPixel("black");
  // Stippled and computed shadows, and a label drawn through Xft.
  struct Look {
    const char* name;
    bool nice;
    const char* face;
  } looks[] = {
      {"stippled", true, nullptr}, {"computed", false, nullptr}, {"faced", true, "DejaVu Sans-10"}};
  std::vector<Widget> buttons;
  for (const Look& look : looks) {
    buttons.push_back(Make(look.name, commandWidgetClass,
                           10 + 80 * static_cast<int>(buttons.size()), 10,
                           {{XtNwidth, 60},
                            {XtNheight, 30},
                            {XtNlabel, reinterpret_cast<XtArgVal>(look.face ? "Ok" : "")},
                            {const_cast<char*>(XtNfaceName), reinterpret_cast<XtArgVal>(look.face)},
                            {XtNbackground, static_cast<XtArgVal>(white)},
                            {XtNforeground, static_cast<XtArgVal>(black)},
                            {const_cast<char*>("beNiceToColormap"), look.nice}}));
  }
  Widget ringless = Make("ringless", commandWidgetClass, 250, 10,
                         {{XtNwidth, 60},
                          {XtNheight, 30},
                          {const_cast<char*>(XtNhighlightThickness), 0},
                          {XtNlabel, reinterpret_cast<XtArgVal>("")},
                          {XtNbackground, static_cast<XtArgVal>(white)},
                          {XtNforeground, static_cast<XtArgVal>(black)}});
  Widget bar = Make("bar", scrollbarWidgetClass, 330, 10,
                    {{XtNlength, 100},
                     {XtNthickness, 20},
                     {XtNbackground, static_cast<XtArgVal>(white)},
                     {XtNforeground, static_cast<XtArgVal>(black)}});
  static const char* items[] = {"one", "two", nullptr};
  Widget list = Make("list", listWidgetClass, 380, 10,
                     {{const_cast<char*>(XtNlist), reinterpret_cast<XtArgVal>(items)},
                      {XtNbackground, static_cast<XtArgVal>(white)},
                      {XtNforeground, static_cast<XtArgVal>(black)}});
  RealizeWithKeyboard();
  auto ring = [&](Widget w) { return PixelAt(w, 3, 15); };
  EXPECT_EQ(ring(buttons[0]), black);
  EXPECT_EQ(ring(buttons[1]), white);
  // The pointer passing over the focused button leaves its ring on.
  MovePointer(buttons[0], 30, 15);
  MovePointer(holder_, 495, 295);
  EXPECT_EQ(ring(buttons[0]), black);
  TypeKey(XK_Tab);
  EXPECT_EQ(ring(buttons[0]), white);
  EXPECT_EQ(ring(buttons[1]), black);
  TypeKey(XK_Tab);
  EXPECT_EQ(ring(buttons[2]), black);
  EXPECT_EQ(ring(buttons[1]), white);
  TypeKey(XK_Tab);
  const int s = reinterpret_cast<CommandWidget>(ringless)->threeD.shadow_width;
  EXPECT_EQ(PixelAt(ringless, s + 1, 15), black);
  TypeKey(XK_Tab);
  const int bar_shadow = reinterpret_cast<ScrollbarWidget>(bar)->threeD.shadow_width;
  EXPECT_EQ(PixelAt(bar, bar_shadow, 50), black);
  EXPECT_EQ(PixelAt(ringless, s + 1, 15), white);
  EXPECT_EQ(PixelAt(list, 0, list->core.height / 2), white);
  TypeKey(XK_Tab);
  EXPECT_EQ(PixelAt(list, 0, list->core.height / 2), black);
  EXPECT_EQ(PixelAt(bar, bar_shadow, 50), white);
}

// A focused Scrollbar scrolls with the keys: arrows a step, Prior and Next
// a page, Home and End the thumb to either end.
TEST_F(TraversalTest, ScrollbarKeys) {
  Widget bar = Make("bar", scrollbarWidgetClass, 10, 10, {{XtNlength, 200}});
  std::vector<long> scrolls;
  XtAddCallback(
      bar, XtNscrollProc,
      [](Widget, XtPointer list, XtPointer data) {
        static_cast<std::vector<long>*>(list)->push_back(reinterpret_cast<std::intptr_t>(data));
      },
      &scrolls);
  std::vector<float> jumps;
  XtAddCallback(
      bar, XtNjumpProc,
      [](Widget, XtPointer list, XtPointer data) {
        static_cast<std::vector<float>*>(list)->push_back(*static_cast<float*>(data));
      },
      &jumps);
  KivScrollbarSetThumb(bar, 0.5f, 0.25f);
  RealizeWithKeyboard();
  for (KeySym key : {XK_Down, XK_Up, XK_Right, XK_Next, XK_Prior}) TypeKey(key);
  EXPECT_EQ(scrolls, (std::vector<long>{20, -20, 20, 200, -200}));
  TypeKey(XK_End);
  TypeKey(XK_Home);
  EXPECT_EQ(jumps, (std::vector<float>{0.75f, 0.0f}));
}

// The focus moves on when its widget is destroyed, made insensitive or
// left out; with nothing left there is none.
TEST_F(TraversalTest, FocusHandedOnWhenItsWidgetGoes) {
  Widget one = Make("one", commandWidgetClass, 10, 10);
  Widget two = Make("two", commandWidgetClass, 80, 10);
  Widget three = Make("three", commandWidgetClass, 150, 10);
  RealizeWithKeyboard();
  EXPECT_EQ(Focus(), one);
  XtDestroyWidget(one);
  ProcessPending();
  EXPECT_EQ(Focus(), two);
  XtSetSensitive(two, False);
  EXPECT_EQ(Focus(), three);
  XtSetSensitive(holder_, False);
  EXPECT_EQ(Focus(), nullptr);
  XtSetSensitive(holder_, True);
  EXPECT_EQ(Focus(), three);
  XtVaSetValues(three, XtNkeyboardTraversal, False, nullptr);
  EXPECT_EQ(Focus(), nullptr) << "two is insensitive: none is left";
  XtSetSensitive(two, True);
  EXPECT_EQ(Focus(), two);
  TypeKey(XK_space);
  EXPECT_EQ(calls_, std::vector<std::string>{"two"});
  XtDestroyWidget(holder_);
  ProcessPending();
  EXPECT_EQ(Focus(), nullptr);
  TypeKey(XK_Tab);
}

// Without the resource nothing changes: Tab is a character of the text
// under the pointer and no widget holds a traversal focus.
class TraversalOffTest : public kivtest::XTest {};

TEST_F(TraversalOffTest, ShellsWithoutItKeepTheClassicKeys) {
  Widget holder = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                          XtNheight, 200, nullptr);
  XtVaCreateManagedWidget("one", commandWidgetClass, holder, nullptr);
  Widget area = XtVaCreateManagedWidget("area", asciiTextWidgetClass, holder, XtNy, 50, XtNwidth,
                                        200, XtNheight, 100, XtNeditType, KivEditModeEdit, nullptr);
  RealizeAndWait();
  EXPECT_EQ(_KivImShellRecord(top_)->traversal_focus, nullptr);
  MovePointer(area, 50, 50);
  TypeKey(XK_Tab);
  TypeKey(XK_space);
  String value = nullptr;
  XtVaGetValues(area, XtNstring, &value, nullptr);
  EXPECT_STREQ(value, "\t ");
}

}  // namespace
