// SPDX-License-Identifier: MIT
// Cascading menus through SmeBSB's "menuName", three deep, driven with real
// pointer input: each submenu opens beside its entry, the pointer moves
// into it and chooses, and choosing or releasing elsewhere closes the chain.
#include "MenuTest.h"

#include <X11/Composite.h>
#include <kiv/MenuButton.h>

namespace menutest {
namespace {

class CascadeTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                      XtNheight, 100, nullptr);
    button_ = XtVaCreateManagedWidget("button", menuButtonWidgetClass, holder_, XtNx, 10, XtNy, 10,
                                      XtNwidth, 80, XtNheight, 24, XtNmenuName, "menu1", nullptr);
    menus_[0] = MakeMenu({}, "menu1");
    menus_[1] = MakeMenu({}, "menu2");
    menus_[2] = MakeMenu({}, "menu3");
    MakeEntry(menus_[0], "one");
    more_ = MakeEntry(menus_[0], "more", {{XtNmenuName, reinterpret_cast<XtArgVal>("menu2")}});
    MakeEntry(menus_[1], "two");
    MakeEntry(menus_[1], "two and a half");
    deeper_ = MakeEntry(menus_[1], "deeper", {{XtNmenuName, reinterpret_cast<XtArgVal>("menu3")}});
    MakeEntry(menus_[2], "three");
    last_ = MakeEntry(menus_[2], "last");
  }

  void Open() {
    MovePointer(button_, 10, 10);
    PressButton(1);
    ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[0]); }));
  }
  // Moves onto an entry in a few steps, sideways first, then up or down.
  void Onto(Widget entry, int x = 10) {
    Widget menu = XtParent(entry);
    const int to_x = menu->core.x + x, to_y = menu->core.y + entry->core.y + entry->core.height / 2;
    Window root = RootWindowOfScreen(XtScreen(menu)), child;
    int from_x, from_y, wx, wy;
    unsigned mask;
    XQueryPointer(dpy_, root, &root, &child, &from_x, &from_y, &wx, &wy, &mask);
    for (int step = 1; step <= 6; ++step) {
      const int along = std::min(step, 3), down = std::max(step - 3, 0);
      MovePointer(menu, from_x + (to_x - from_x) * along / 3 - menu->core.x,
                  from_y + (to_y - from_y) * down / 3 - menu->core.y);
    }
  }
  bool NoneShown() {
    return WaitFor(
        [&] { return !IsShown(menus_[0]) && !IsShown(menus_[1]) && !IsShown(menus_[2]); });
  }

  Widget holder_ = nullptr, button_ = nullptr;
  Widget menus_[3] = {};
  Widget more_ = nullptr, deeper_ = nullptr, last_ = nullptr;
};

TEST_F(CascadeTest, ThreeDeepTheChoiceIsCalledAndTheChainCloses) {
  RealizeAndWait();
  Open();
  Onto(more_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[1]); }));
  // Beside the entry: right of its menu, their tops level.
  const int border = menus_[0]->core.border_width;
  EXPECT_EQ(menus_[1]->core.x, menus_[0]->core.x + menus_[0]->core.width + 2 * border);
  EXPECT_EQ(menus_[1]->core.y,
            menus_[0]->core.y + border + more_->core.y - menus_[1]->core.border_width);
  // The entry stays highlighted while the pointer goes into its submenu.
  Onto(deeper_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[2]); }));
  EXPECT_EQ(KivSimpleMenuGetActiveEntry(menus_[0]), more_);
  EXPECT_EQ(KivSimpleMenuGetActiveEntry(menus_[1]), deeper_);
  Onto(last_);
  EXPECT_EQ(KivSimpleMenuGetActiveEntry(menus_[2]), last_);
  ReleaseButton(1);
  EXPECT_TRUE(NoneShown());
  EXPECT_EQ(Calls("last"), 1);
  EXPECT_EQ(TotalCalls(), 1);  // the entries that opened submenus call nothing

  // The menus come up fresh the next time: nothing highlighted.
  Open();
  EXPECT_EQ(KivSimpleMenuGetActiveEntry(menus_[0]), nullptr);
  EXPECT_FALSE(IsShown(menus_[1]));
  ReleaseButton(1);
  EXPECT_TRUE(NoneShown());
}

TEST_F(CascadeTest, AnotherEntryClosesTheSubmenusAndAReleaseOutsideClosesAll) {
  RealizeAndWait();
  Open();
  Onto(more_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[1]); }));
  Onto(deeper_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[2]); }));
  Onto(reinterpret_cast<SimpleMenuWidget>(menus_[0])->composite.children[0]);  // "one"
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menus_[1]) && !IsShown(menus_[2]); }));
  EXPECT_TRUE(IsShown(menus_[0]));

  Onto(more_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[1]); }));
  MovePointerAway();
  ReleaseButton(1);
  EXPECT_TRUE(NoneShown());
  EXPECT_EQ(TotalCalls(), 0);
}

TEST_F(CascadeTest, ASubmenuKeepsToTheScreen) {
  const int screen_width = WidthOfScreen(XtScreen(top_));
  RealizeAndWait();
  XtRealizeWidget(menus_[0]);
  XtRealizeWidget(menus_[1]);
  // Its parent at the right edge: the submenu goes to the left of it.
  const int x = screen_width - menus_[0]->core.width - 2 * menus_[0]->core.border_width;
  PopupAt(menus_[0], x, 300);
  MovePointer(menus_[0], 10, 5);
  PressButton(1);
  Onto(more_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[1]); }));
  EXPECT_EQ(menus_[1]->core.x, x - menus_[1]->core.width - 2 * menus_[1]->core.border_width);
  ReleaseButton(1);
  EXPECT_TRUE(NoneShown());
}

// A menu that holds the entry, or that the entry's menu opens from, is
// refused with one warning.
TEST_F(CascadeTest, AMenuAboveTheEntryIsRefused) {
  Widget itself =
      MakeEntry(menus_[0], "itself", {{XtNmenuName, reinterpret_cast<XtArgVal>("menu1")}});
  Widget back = MakeEntry(menus_[2], "back", {{XtNmenuName, reinterpret_cast<XtArgVal>("menu2")}});
  RealizeAndWait();
  Open();
  ClearMessages();
  Onto(itself);
  Onto(more_);
  Onto(itself);
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_TRUE(HasWarning("SmeBSB: entry itself cannot open menu1, a menu it is in or opens from."));
  Onto(more_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[1]); }));
  Onto(deeper_);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menus_[2]); }));
  Onto(back);
  EXPECT_TRUE(HasWarning("SmeBSB: entry back cannot open menu2, a menu it is in or opens from."));
  EXPECT_EQ(KivSimpleMenuGetActiveEntry(menus_[1]), deeper_);
  ReleaseButton(1);
  EXPECT_TRUE(NoneShown());
}

// The mark pointing to the submenu, in the entry's foreground, where a right
// bitmap would go; the entry is wide enough for it.
TEST_F(CascadeTest, AnEntryWithASubmenuDrawsItsMark) {
  Widget plain = reinterpret_cast<SimpleMenuWidget>(menus_[0])->composite.children[0];
  RealizeAndWait();
  PopupAt(menus_[0], 100, 100);
  const int s = reinterpret_cast<SmeBSBObject>(more_)->sme_threeD.shadow_width;
  XFontStruct* font = reinterpret_cast<SmeBSBObject>(more_)->sme_bsb.font;
  const int size = std::max(4, font->max_bounds.ascent / 2 * 2 - 2);
  const int space =
      std::max<int>(reinterpret_cast<SmeBSBObject>(more_)->sme_bsb.right_margin, size / 2 + 8);
  const int x = more_->core.width - s - (space + size / 2) / 2 + size / 8;
  const int y = more_->core.height / 2;
  EXPECT_EQ(EntryPixel(more_, x, y), black_);
  EXPECT_EQ(EntryPixel(plain, x, y), white_);
  XtWidgetGeometry preferred;
  XtQueryGeometry(more_, nullptr, &preferred);
  const int label = XTextWidth(font, "more", 4);
  EXPECT_EQ(preferred.width, label + 4 + space + 2 * s);
}

}  // namespace
}  // namespace menutest
