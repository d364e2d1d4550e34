// SPDX-License-Identifier: MIT
// Menus that stay up: after a click on their MenuButton ("stayUpOnClick"),
// and when opened from the keyboard; the keys that move through them; the
// wheel over a menu taller than the screen.
#include "MenuTest.h"

#include <X11/Composite.h>
#include <X11/keysym.h>
#include <kiv/MenuButtonP.h>

namespace menutest {
namespace {

class StayUpTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 400,
                                      XtNheight, 300, nullptr);
    button_ = XtVaCreateManagedWidget("button", menuButtonWidgetClass, holder_, XtNx, 20, XtNy, 20,
                                      XtNwidth, 80, XtNheight, 24, nullptr);
  }

  Widget MakeMenuOf(bool stay_up) {
    Widget menu = MakeMenu({{const_cast<char*>(XtNstayUpOnClick), stay_up}});
    a_ = MakeEntry(menu, "a");
    b_ = MakeEntry(menu, "b");
    XtCreateManagedWidget("line", smeLineObjectClass, menu, nullptr, 0);
    off_ = MakeEntry(menu, "off", {{XtNsensitive, False}});
    c_ = MakeEntry(menu, "c");
    return menu;
  }

  void ClickButton() { Click(button_, 10, 10); }
  void OpenFromKeyboard() {
    String keyboard = const_cast<char*>("keyboard");
    XtCallActionProc(button_, "PopupMenu", nullptr, &keyboard, 1);
    ProcessPending();
  }
  Widget Active(Widget menu) { return KivSimpleMenuGetActiveEntry(menu); }
  static Widget Inner(Widget menu) {
    return reinterpret_cast<CompositeWidget>(menu)->composite.children[0];
  }

  Widget holder_ = nullptr, button_ = nullptr;
  Widget a_ = nullptr, b_ = nullptr, c_ = nullptr, off_ = nullptr;
};

// A click leaves the menu up only with "stayUpOnClick"; the classic
// gesture works in both.
TEST_F(StayUpTest, ClickLeavesTheMenuUpOnlyWhenAsked) {
  for (bool stay_up : {false, true}) {
    SCOPED_TRACE(stay_up);
    Widget menu = MakeMenuOf(stay_up);
    if (!XtIsRealized(top_)) RealizeAndWait();
    ClickButton();
    EXPECT_EQ(IsShown(menu), stay_up);
    EXPECT_EQ(PointerIsGrabbed(), stay_up);
    EXPECT_EQ(TotalCalls(), 0);
    if (stay_up) {
      // The entry under the pointer follows it with no button held; a
      // click on it notifies it and pops the menu down.
      PointAt(b_);
      EXPECT_EQ(Active(menu), b_);
      EXPECT_EQ(EntryPixel(b_, 0, b_->core.height / 2), red_);
      PressButton(1);
      ReleaseButton(1);
      EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
      EXPECT_EQ(Calls("b"), 1);
      EXPECT_EQ(TotalCalls(), 1);
      EXPECT_FALSE(PointerIsGrabbed());
    }
    // Pressing on the button, dragging into the menu and releasing on an
    // entry chooses it either way.
    MovePointer(button_, 10, 10);
    PressButton(1);
    ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
    PointAt(c_);
    ReleaseButton(1);
    EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
    EXPECT_EQ(Calls("c"), 1);
    calls_.clear();
    XtDestroyWidget(menu);
    ProcessPending();
  }
}

// Out of a menu that stays up without notifying: a click outside it (on
// its own button too), Escape.
TEST_F(StayUpTest, ClickOutsideOrEscapePopsDown) {
  Widget menu = MakeMenuOf(true);
  RealizeAndWait();
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    ClickButton();
    ASSERT_TRUE(IsShown(menu));
    PointAt(a_);
    if (way == 0) Click(holder_, 300, 250);
    if (way == 1) ClickButton();
    if (way == 2) TypeKey(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
    EXPECT_FALSE(PointerIsGrabbed());
    EXPECT_EQ(TotalCalls(), 0);
  }
}

// From the keyboard: the first entry is highlighted, Up and Down move
// through the sensitive entries (not the line, not the insensitive one),
// wrapping, Home and End go to the ends, Return notifies.
TEST_F(StayUpTest, KeysMoveThroughTheEntries) {
  Widget menu = MakeMenuOf(false);
  RealizeAndWait();
  MovePointerAway();
  OpenFromKeyboard();
  ASSERT_TRUE(IsShown(menu));
  EXPECT_TRUE(PointerIsGrabbed());
  EXPECT_EQ(Active(menu), a_);
  struct Step {
    KeySym key;
    Widget* expected;
  } steps[] = {{XK_Down, &b_}, {XK_Down, &c_}, {XK_Down, &a_}, {XK_Up, &c_},
               {XK_Home, &a_}, {XK_End, &c_},  {XK_Up, &b_}};
  for (const Step& step : steps) {
    TypeKey(step.key);
    EXPECT_EQ(Active(menu), *step.expected) << XKeysymToString(step.key);
  }
  EXPECT_EQ(EntryPixel(b_, 0, b_->core.height / 2), red_);
  TypeKey(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
  EXPECT_EQ(Calls("b"), 1);
  EXPECT_EQ(TotalCalls(), 1);

  OpenFromKeyboard();
  TypeKey(XK_space);
  EXPECT_EQ(Calls("a"), 1);
  EXPECT_FALSE(IsShown(menu));
}

// The wheel scrolls a menu taller than the screen, three rows a notch and
// never past its ends; its release does not pop a spring-loaded menu down.
TEST_F(StayUpTest, WheelScrollsAMenuTallerThanTheScreen) {
  Widget menu = MakeMenu({{const_cast<char*>(XtNrowHeight), 20}});
  const int screen_height = HeightOfScreen(XtScreen(top_));
  const int rows = screen_height / 20 + 10;
  for (int i = 0; i < rows; ++i) MakeEntry(menu, "entry");
  RealizeAndWait();
  MovePointer(button_, 10, 10);
  PressButton(1);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  ASSERT_EQ(menu->core.y, 0);
  MovePointer(menu, 10, 200);
  PressButton(5);
  ReleaseButton(5);
  EXPECT_TRUE(IsShown(menu));
  EXPECT_EQ(menu->core.y, -60);
  for (int i = 0; i < 10; ++i) {
    PressButton(5);
    ReleaseButton(5);
  }
  const int lowest = screen_height - (rows * 20 + 2 * menu->core.border_width);
  EXPECT_EQ(menu->core.y, lowest);
  PressButton(4);
  ReleaseButton(4);
  EXPECT_EQ(menu->core.y, lowest + 60);
  ReleaseButton(1);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
}

// A chain of menus stays up as one: after a click the pointer opens a
// submenu and a click in it chooses; from the keyboard Right goes into the
// submenu, Left and Escape come back out, Return chooses.
TEST_F(StayUpTest, CascadesStayUpTogether) {
  Widget menu = MakeMenu({{const_cast<char*>(XtNstayUpOnClick), True}});
  Widget sub = MakeMenu({}, "sub");
  MakeEntry(menu, "first");
  Widget more = MakeEntry(menu, "more",
                          {{const_cast<char*>(XtNmenuName), reinterpret_cast<XtArgVal>("sub")}});
  MakeEntry(sub, "inner");
  Widget deep = MakeEntry(sub, "deep");
  RealizeAndWait();
  ClickButton();
  ASSERT_TRUE(IsShown(menu));
  PointAt(more);
  EXPECT_EQ(Active(menu), more);
  ASSERT_TRUE(WaitFor([&] { return IsShown(sub); }));
  MovePointer(sub, 10, deep->core.y + deep->core.height / 2);
  EXPECT_EQ(Active(sub), deep);
  EXPECT_EQ(Active(menu), more);
  PressButton(1);
  ReleaseButton(1);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu) && !IsShown(sub); }));
  EXPECT_EQ(Calls("deep"), 1);
  EXPECT_EQ(TotalCalls(), 1);
  EXPECT_FALSE(PointerIsGrabbed());

  MovePointerAway();
  OpenFromKeyboard();
  TypeKey(XK_Down);
  ASSERT_EQ(Active(menu), more);
  ASSERT_TRUE(WaitFor([&] { return IsShown(sub); }));
  TypeKey(XK_Right);
  EXPECT_EQ(Active(sub), Inner(sub));
  TypeKey(XK_Left);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(sub); }));
  EXPECT_TRUE(IsShown(menu));
  TypeKey(XK_Return);  // on "more": into its submenu again
  ASSERT_TRUE(WaitFor([&] { return IsShown(sub); }));
  EXPECT_EQ(Active(sub), Inner(sub));
  TypeKey(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(sub); }));
  TypeKey(XK_Right);
  TypeKey(XK_Down);
  TypeKey(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu) && !IsShown(sub); }));
  EXPECT_EQ(Calls("deep"), 2);
  EXPECT_EQ(TotalCalls(), 2);
}

}  // namespace
}  // namespace menutest
