// SPDX-License-Identifier: MIT
// MenuButton: real pointer input from the press on the button to the
// release, the placement of the menu below the button, the lookup of the
// menu by name and its warning.
#include "MenuTest.h"

#include <X11/Composite.h>
#include <kiv/MenuButtonP.h>

namespace menutest {
namespace {

// Drives MenuButton with real pointer events and, where only placement or lookup matters, by
// calling its PopupMenu action directly. The fixture puts the buttons in a plain composite, which
// leaves them where they are created, and by default hangs the menus on the top shell, where the
// buttons find them by name. Tests with real input realize the widgets first, press, wait until an
// expected menu is viewable, and only then move or release. Entries and buttons report to the same
// counters, so a total of one also shows that the button's own callbacks did not run.
class MenuButtonTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 400,
                                      XtNheight, 200, nullptr);
  }

  // The position and size go in after the caller's args. The fixed height of 24 is what the tests
  // add to the button's y to get the expected top of the menu. A null parent means holder_.
  Widget MakeButton(const char* name, int x = 20, int y = 20, std::vector<Arg> args = {},
                    Widget parent = nullptr) {
    args.push_back({const_cast<char*>(XtNx), x});
    args.push_back({const_cast<char*>(XtNy), y});
    args.push_back({const_cast<char*>(XtNwidth), 80});
    args.push_back({const_cast<char*>(XtNheight), 24});
    Widget b = XtCreateManagedWidget(name, menuButtonWidgetClass, parent ? parent : holder_,
                                     args.data(), static_cast<Cardinal>(args.size()));
    XtAddCallback(b, XtNcallback, Count, this);
    return b;
  }

  // Leaves the entries in a_, b_ and c_, so a second call replaces them. Calls are counted by
  // widget name, "b", not by label, "Beta".
  Widget MakeThreeEntryMenu(const char* name = "menu") {
    Widget menu = MakeMenu({}, name);
    a_ = MakeEntry(menu, "a", {{XtNlabel, reinterpret_cast<XtArgVal>("Alpha")}});
    b_ = MakeEntry(menu, "b", {{XtNlabel, reinterpret_cast<XtArgVal>("Beta")}});
    c_ = MakeEntry(menu, "c", {{XtNlabel, reinterpret_cast<XtArgVal>("Gamma")}});
    return menu;
  }

  void PressOn(Widget button, int button_number = 1) {
    MovePointer(button, 10, 10);
    PressButton(button_number);
  }

  Widget holder_ = nullptr;
  Widget a_ = nullptr, b_ = nullptr, c_ = nullptr;
};

TEST_F(MenuButtonTest, PressPopsTheMenuBelowDragHighlightsReleaseNotifiesOnce) {
  Widget button = MakeButton("button");
  Widget menu = MakeThreeEntryMenu();
  RealizeAndWait();
  PressOn(button);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  Position bx, by;
  // A shell's core.x and core.y are root coordinates, so the button's origin is translated to the
  // root before the two are compared.
  XtTranslateCoords(button, 0, 0, &bx, &by);
  EXPECT_EQ(menu->core.x, bx);
  EXPECT_EQ(menu->core.y, by + 24);
  EXPECT_TRUE(PointerIsGrabbed());

  PointAt(a_);
  // Column 0 of a highlighted entry shows its top shadow and its last row the bottom shadow, so
  // single pixels tell whether the frame is drawn.
  EXPECT_EQ(EntryPixel(a_, 0, a_->core.height / 2), red_);
  PointAt(c_);
  EXPECT_EQ(KivSimpleMenuGetActiveEntry(menu), c_);
  EXPECT_EQ(EntryPixel(c_, 0, c_->core.height / 2), red_);
  EXPECT_EQ(EntryPixel(c_, c_->core.width / 2, c_->core.height - 1), blue_);
  EXPECT_EQ(EntryPixel(a_, 0, a_->core.height / 2), white_);
  PointAt(b_);
  ReleaseButton(1);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
  EXPECT_EQ(Calls("b"), 1);
  EXPECT_EQ(TotalCalls(), 1);  // neither other entries nor the button's own callbacks
  EXPECT_FALSE(PointerIsGrabbed());
}

TEST_F(MenuButtonTest, ReleaseOutsideTheMenuRunsNothing) {
  Widget button = MakeButton("button");
  Widget menu = MakeThreeEntryMenu();
  RealizeAndWait();
  PressOn(button);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  PointAt(b_);
  // Still inside holder_, but away from the button at (20, 20) and the menu hanging below it, so b
  // is no longer under the pointer at the release.
  MovePointer(holder_, 350, 150);
  ReleaseButton(1);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
  EXPECT_EQ(TotalCalls(), 0);
}

TEST_F(MenuButtonTest, AnyButtonPopsTheMenuUp) {
  Widget button = MakeButton("button");
  Widget menu = MakeThreeEntryMenu();
  RealizeAndWait();
  PressOn(button, 3);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  PointAt(a_);
  ReleaseButton(3);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
  EXPECT_EQ(Calls("a"), 1);
}

// A second button pressed while the first holds the menu up goes to the
// menu, which has no binding for presses: the menu stays up and the next
// release selects as usual.
TEST_F(MenuButtonTest, SecondPressWhileTheMenuIsUpChangesNothing) {
  Widget button = MakeButton("button");
  Widget menu = MakeThreeEntryMenu();
  RealizeAndWait();
  PressOn(button);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  // The second press is tried over an entry and then over the button, which lies outside the
  // menu's window.
  for (Widget where : {a_, button}) {
    if (where == button)
      MovePointer(button, 10, 10);
    else
      PointAt(where);
    PressButton(2);
    EXPECT_TRUE(IsShown(menu));
    EXPECT_EQ(TotalCalls(), 0);
  }
  PointAt(c_);
  ReleaseButton(2);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
  // Button 1 comes up only after the release of button 2 has made the choice; it must not add a
  // second call.
  ReleaseButton(1);
  EXPECT_EQ(Calls("c"), 1);
  EXPECT_EQ(TotalCalls(), 1);
}

TEST_F(MenuButtonTest, MenuIsKeptOnTheScreen) {
  Screen* screen = XtScreen(top_);
  const int sw = WidthOfScreen(screen), sh = HeightOfScreen(screen);
  Widget menu = MakeMenu({{XtNwidth, 120}, {XtNheight, 90}, {XtNborderWidth, 0}});
  Widget button = MakeButton("button");
  XtRealizeWidget(top_);
  // -1 can serve as the mark because each explicit position in the table is 0 or more.
  constexpr int kBelow = -1;  // the button's own x, or the y below it
  struct Case {
    int shell_x, shell_y;  // where the button's shell is
    int menu_x, menu_y;
  } cases[] = {
      {0, 0, kBelow, kBelow},
      {sw - 60, 0, sw - 120, kBelow},  // right edge
      {0, sh - 50, kBelow, sh - 90},   // bottom edge: over the button
      {-30, 0, 0, kBelow},             // left edge
  };
  // The button sits about 20 pixels into its shell. With the shell at sw - 60, a menu 120 wide
  // would start near sw - 40 and run off the screen, so it is expected at sw - 120. With the shell
  // at -30 the button starts near -10 and the menu is moved to 0.
  for (const Case& c : cases) {
    XtVaSetValues(top_, XtNx, c.shell_x, XtNy, c.shell_y, nullptr);
    Position bx, by;
    XtTranslateCoords(button, 0, 0, &bx, &by);
    XtCallActionProc(button, "PopupMenu", nullptr, nullptr, 0);
    EXPECT_EQ(menu->core.x, c.menu_x == kBelow ? bx : c.menu_x) << c.shell_x << "," << c.shell_y;
    EXPECT_EQ(menu->core.y, c.menu_y == kBelow ? by + 24 : c.menu_y)
        << c.shell_x << "," << c.shell_y;
    // The menu goes down after each case, so that the next one pops it up anew.
    XtPopdown(menu);
  }
  // Larger than the screen: at its top left corner.
  XtVaSetValues(menu, XtNwidth, sw + 10, XtNheight, sh + 10, nullptr);
  XtVaSetValues(top_, XtNx, 100, XtNy, 100, nullptr);
  XtCallActionProc(button, "PopupMenu", nullptr, nullptr, 0);
  EXPECT_EQ(menu->core.x, 0);
  EXPECT_EQ(menu->core.y, 0);
  XtPopdown(menu);
}

TEST_F(MenuButtonTest, NearestAncestorThatNamesTheMenuWins) {
  Widget inner = XtVaCreateManagedWidget("inner", compositeWidgetClass, holder_, XtNwidth, 200,
                                         XtNheight, 100, nullptr);
  // Both menus bear the name the button looks for by default; the inner one hangs on the button's
  // own parent, the outer one a level higher.
  Widget outer_menu = MakeMenu({{XtNwidth, 50}, {XtNheight, 50}}, "menu", holder_);
  Widget inner_menu = MakeMenu({{XtNwidth, 50}, {XtNheight, 50}}, "menu", inner);
  Widget button = MakeButton("button", 0, 0, {}, inner);
  XtRealizeWidget(top_);
  XtCallActionProc(button, "PopupMenu", nullptr, nullptr, 0);
  // Xt sets popped_up in the popup call itself, so there is no need to wait for the server.
  EXPECT_TRUE(reinterpret_cast<ShellWidget>(inner_menu)->shell.popped_up);
  EXPECT_FALSE(reinterpret_cast<ShellWidget>(outer_menu)->shell.popped_up);
  XtPopdown(inner_menu);
  // Another name, found above.
  Widget other = MakeMenu({{XtNwidth, 50}, {XtNheight, 50}}, "other", top_);
  // Neither inner nor holder_ has a popup of this name, so the search has to climb as far as top_.
  XtVaSetValues(button, XtNmenuName, "other", nullptr);
  XtCallActionProc(button, "PopupMenu", nullptr, nullptr, 0);
  EXPECT_TRUE(reinterpret_cast<ShellWidget>(other)->shell.popped_up);
  XtPopdown(other);
}

TEST_F(MenuButtonTest, MissingMenuIsWarnedAbout) {
  Widget button =
      MakeButton("button", 20, 20, {{XtNmenuName, reinterpret_cast<XtArgVal>("nothing")}});
  // A null menuName is accepted at creation; the warning comes only when the menu is to pop up,
  // and prints the name as "(null)".
  Widget unnamed = MakeButton("unnamed", 120, 20, {{XtNmenuName, 0}});
  RealizeAndWait();
  PressOn(button);
  ReleaseButton(1);
  EXPECT_TRUE(HasWarning({"noMenu", "menuButton", "KivWarning",
                          "MenuButton: Could not find menu widget named nothing."}));
  XtCallActionProc(unnamed, "PopupMenu", nullptr, nullptr, 0);
  EXPECT_TRUE(HasWarning({"noMenu", "menuButton", "KivWarning",
                          "MenuButton: Could not find menu widget named (null)."}));
  EXPECT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(TotalCalls(), 0);
}

}  // namespace
}  // namespace menutest
