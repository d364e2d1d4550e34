// SPDX-License-Identifier: MIT
// The classic default translations, byte for byte, as a program reads them
// from the class records before any class is initialized: the bindings the
// classes add (the wheel, keys, menus that stay up) go beside them, and the
// modern text bindings are a table of their own.
#include <gtest/gtest.h>

#include <kiv/Command.h>
#include <kiv/CommandP.h>
#include <kiv/MenuButtonP.h>
#include <kiv/PannerP.h>
#include <kiv/RepeaterP.h>
#include <kiv/ScrollbarP.h>
#include <kiv/SimpleMenuP.h>
#include <kiv/Text.h>
#include <kiv/ToggleP.h>

#include <cstring>
#include <string>

namespace {

// Compares the tm_table strings in seven static class records with literal copies, then checks the
// four classic text strings against the modern text table. Neither test starts the toolkit or
// creates a widget: the records are read as linked, because Xt replaces tm_table with its parsed
// form when a class is initialized. The first test therefore needs a process in which none of the
// seven classes has been initialized, while the second reads plain strings and has no such
// condition.
TEST(ClassicTranslations, EveryClassTableIsAsItWas) {
  CoreClassPart* parts[] = {&commandClassRec.core_class,    &toggleClassRec.core_class,
                            &menuButtonClassRec.core_class, &repeaterClassRec.core_class,
                            &scrollbarClassRec.core_class,  &pannerClassRec.core_class,
                            &simpleMenuClassRec.core_class};
  // One initialized class is enough to leave the whole test, not just this turn of the loop:
  // GTEST_SKIP returns from the test body before any table is compared.
  for (CoreClassPart* part : parts)
    if (part->class_inited) GTEST_SKIP() << "needs a process of its own";
  // Tabs, runs of blanks and the blanks before each newline count as part of the text, so tidying
  // them fails the test even where Xt would parse the same bindings. Where a literal is split over
  // source lines, the pieces join with nothing between them.
  const struct {
    CoreClassPart* part;
    const char* table;
  } cases[] = {
      {&commandClassRec.core_class,
       "<EnterWindow>:\thighlight()\t\t\n     <LeaveWindow>:\treset()\t\t\t\n     "
       "<Btn1Down>:\tset()\t\t\t\n     <Btn1Up>:\t\tnotify() unset()\t"},
      {&toggleClassRec.core_class,
       "<EnterWindow>:\t    highlight(Always)\t\n     <LeaveWindow>:\t    unhighlight()\t\n     "
       "<Btn1Down>,<Btn1Up>:   toggle() notify()"},
      {&menuButtonClassRec.core_class,
       "<EnterWindow>: highlight()\n <LeaveWindow>: reset()\n Any<BtnDown>:  reset() PopupMenu()"},
      {&repeaterClassRec.core_class,
       "<EnterWindow>:     highlight() \n   <LeaveWindow>:     unhighlight() \n   <Btn1Down>:  "
       "      set() start() \n   <Btn1Up>:          stop() unset() "},
      {&scrollbarClassRec.core_class,
       "<Btn1Down>:   StartScroll(Forward) \n     <Btn2Down>:   StartScroll(Continuous) "
       "MoveThumb() NotifyThumb() \n     <Btn3Down>:   StartScroll(Backward) \n     "
       "<Btn2Motion>: MoveThumb() NotifyThumb() \n     <BtnUp>:      NotifyScroll(Proportional) "
       "EndScroll()"},
      {&pannerClassRec.core_class,
       "<Btn1Down>:    start() \n   <Btn1Motion>:  move() \n   <Btn1Up>:      notify() stop() \n "
       "  <Btn2Down>:    abort() \n   :<Key>KP_Enter: set(rubberband,toggle) \n   <Key>space:    "
       "page(+1p,+1p) \n   <Key>Delete:   page(-1p,-1p) \n   :<Key>KP_Delete: page(-1p,-1p) \n   "
       "<Key>BackSpace: page(-1p,-1p) \n   <Key>Left:     page(-.5p,+0) \n   :<Key>KP_Left:  "
       "page(-.5p,+0) \n   <Key>Right:    page(+.5p,+0) \n   :<Key>KP_Right: page(+.5p,+0) \n   "
       "<Key>Up:       page(+0,-.5p) \n   :<Key>KP_Up:    page(+0,-.5p) \n   <Key>Down:     "
       "page(+0,+.5p) \n   :<Key>KP_Down:  page(+0,+.5p) \n   <Key>Home:     page(0,0) \n   "
       ":<Key>KP_Home:  page(0,0)"},
      {&simpleMenuClassRec.core_class,
       ":<EnterWindow>:     highlight()             \n     :<LeaveWindow>:     unhighlight()     "
       "      \n     :<BtnMotion>:       highlight()             \n     :<BtnUp>:           "
       "MenuPopdown() notify() unhighlight()"},
  };
  for (const auto& c : cases) {
    // The literals do not say which class they belong to, so the trace adds the class name to a
    // failure.
    SCOPED_TRACE(c.part->class_name);
    // Building a std::string makes this compare characters, not pointers; it also means tm_table
    // must not be null here.
    EXPECT_EQ(std::string(c.part->tm_table), c.table);
  }
}

// The modern set is a table beside the four classic strings, and none of
// its bindings is written into them.
TEST(ClassicTranslations, TheModernSetIsATableOfItsOwn) {
  // A null pointer must stop the test here, since strstr below would read through it.
  ASSERT_NE(_KivModernTextTranslations, nullptr);
  for (const char* table : {_KivDefaultTextTranslations1, _KivDefaultTextTranslations2,
                            _KivDefaultTextTranslations3, _KivDefaultTextTranslations4})
    EXPECT_EQ(std::strstr(table, "clipboard"), nullptr);
  EXPECT_NE(std::strstr(_KivModernTextTranslations, "Ctrl<Key>C:\tcopy-clipboard() \n"), nullptr);
  // The sum of the four lengths is pinned, so a binding added to one of the strings shows up here
  // without a copy of their text.
  EXPECT_EQ(std::strlen(_KivDefaultTextTranslations1) + std::strlen(_KivDefaultTextTranslations2) +
                std::strlen(_KivDefaultTextTranslations3) +
                std::strlen(_KivDefaultTextTranslations4),
            2638u);
}

}  // namespace
