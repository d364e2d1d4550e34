// SPDX-License-Identifier: MIT
// SimpleMenu: the column layout, the label entry, fixed sizes, the geometry
// manager, pointer-driven highlighting and notification through real input,
// the global positioning action and its warnings.
#include "MenuTest.h"

#include <X11/extensions/XTest.h>
#include <kiv/MenuButton.h>
#include <kiv/Registry.h>
#include <kiv/SmeLine.h>
#include <kiv/SmeThreeD.h>

#include <cstring>
#include <functional>

#include "../shading/ServerErrors.h"

namespace menutest {
namespace {

// Checks SimpleMenu's layout, its answers to geometry requests, its highlighting and notification,
// and the global action that positions it. Tests of dragging use a source widget whose press
// positions the menu named "menu" and pops it up, so that highlight and release travel through
// real events; tests of placement call the action with events filled in by hand. The filled menu
// keeps its three entries in the fixture's fields, while the label entry, which the menu makes for
// itself, is read from the private record. The menu must exist before the source is pressed, and
// layout is compared only after the menu is realized, except for its initial height.
class SimpleMenuTest : public MenuTest {
 protected:
  // Three entries of different widths below a label.
  Widget MakeFilledMenu(std::vector<Arg> args = {}) {
    // The label text makes the menu create an entry of its own, so the filled menu has four
    // children. The second entry has the longest text, and the layout tests rely on it being the
    // widest.
    args.push_back({const_cast<char*>(XtNlabel), reinterpret_cast<XtArgVal>("Title")});
    Widget menu = MakeMenu(args);
    first_ = MakeEntry(menu, "first", {{XtNlabel, reinterpret_cast<XtArgVal>("One")}});
    second_ = MakeEntry(menu, "second", {{XtNlabel, reinterpret_cast<XtArgVal>("A wider entry")}});
    third_ = MakeEntry(menu, "third", {{XtNlabel, reinterpret_cast<XtArgVal>("Three")}});
    return menu;
  }

  // The menu owns this entry and it is not among the fixture's fields. The result is null while
  // the menu has no label, so callers check it before reading its geometry where it may be gone.
  Widget LabelOf(Widget menu) {
    return reinterpret_cast<Widget>(reinterpret_cast<SimpleMenuWidget>(menu)->simple_menu.label);
  }
  Widget Active(Widget menu) { return KivSimpleMenuGetActiveEntry(menu); }

  // A press on `source` whose translations run the positioning action and
  // pop the menu up spring-loaded, as an application does.
  Widget MakePopupSource() {
    static XtActionsRec popup[] = {{const_cast<char*>("popupTestMenu"), PopupTestMenu}};
    XtAppAddActions(app_, popup, 1);
    // Registered as a grab action, popupTestMenu makes Xt set a passive button grab on widgets
    // that bind a press to it. Owner events are on, so during the drag the menu gets the events
    // over its own window instead of the source taking them all.
    XtRegisterGrabAction(PopupTestMenu, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                         GrabModeAsync);
    KivSimpleMenuAddGlobalActions(app_);
    Widget source = XtVaCreateManagedWidget("source", coreWidgetClass, top_, XtNwidth, 300,
                                            XtNheight, 300, nullptr);
    // The actions of a translation run from left to right: the menu is moved to its place before
    // it is mapped.
    XtOverrideTranslations(
        source, XtParseTranslationTable("<Btn1Down>: KivPositionSimpleMenu(menu) popupTestMenu()"));
    return source;
  }

  // Looks the menu up from the source's parent, top_, which is also where MakeMenu puts a menu by
  // default. Nothing handles a failed lookup, so a press needs a menu named "menu" to exist.
  static void PopupTestMenu(Widget w, XEvent*, String*, Cardinal*) {
    XtPopupSpringLoaded(XtNameToWidget(XtParent(w), "menu"));
  }

  Widget first_ = nullptr, second_ = nullptr, third_ = nullptr;
};

TEST_F(SimpleMenuTest, LabelFirstThenEntriesInOneColumnOfTheWidestWidth) {
  Widget menu = MakeFilledMenu({{XtNtopMargin, 5}, {XtNbottomMargin, 7}});
  XtRealizeWidget(menu);
  Widget label = LabelOf(menu);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(reinterpret_cast<CompositeWidget>(menu)->composite.children[0], label);
  EXPECT_EQ(label->core.y, 5);
  // y carries the running sum: each child must start where the one before it ended. It starts at
  // the top margin, 5, and the bottom margin, 7, is added once after the last entry.
  int y = 5;
  for (Widget e : {label, first_, second_, third_}) {
    EXPECT_EQ(e->core.y, y) << XtName(e);
    EXPECT_EQ(e->core.x, 0);
    EXPECT_EQ(e->core.width, second_->core.width);
    y += e->core.height;
  }
  EXPECT_EQ(menu->core.height, y + 7);
  EXPECT_EQ(menu->core.width, second_->core.width);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(SimpleMenuTest, RowHeightAppliesToEveryEntryButTheLabel) {
  Widget menu = MakeFilledMenu({{XtNrowHeight, 30}});
  XtUnmanageChild(third_);
  XtRealizeWidget(menu);
  const int label_height = LabelOf(menu)->core.height;
  // Were the label's own height 30, the checks below could not tell whether the row height had
  // been applied to it.
  EXPECT_NE(label_height, 30);
  EXPECT_EQ(first_->core.height, 30);
  EXPECT_EQ(second_->core.y, label_height + 30);
  // Two rows of 30 remain, since the unmanaged third entry takes no room.
  EXPECT_EQ(menu->core.height, label_height + 60);
  // The initial height counts every child at the row height.
  Widget counted = MakeMenu({{XtNrowHeight, 20}, {XtNlabel, reinterpret_cast<XtArgVal>("L")}});
  // This menu is not realized, and its label is its only child: one child times the row height of
  // 20.
  EXPECT_EQ(counted->core.height, 20);
}

// A size the application gives wins over what the entries would need, both at creation and, for
// the width, on a realized menu.
TEST_F(SimpleMenuTest, ExplicitSizesAreKept) {
  Widget menu = MakeMenu({{XtNwidth, 50}, {XtNheight, 100}});
  Widget a =
      MakeEntry(menu, "a", {{XtNlabel, reinterpret_cast<XtArgVal>("a very long entry label")}});
  Widget b = MakeEntry(menu, "b");
  XtRealizeWidget(menu);
  EXPECT_EQ(menu->core.width, 50);
  EXPECT_EQ(menu->core.height, 100);
  // With a given height the entries are not stacked; they follow the width.
  EXPECT_EQ(a->core.y, 0);
  EXPECT_EQ(b->core.y, 0);
  // The label text would need more, but the entry is cut to the menu's width.
  EXPECT_EQ(a->core.width, 50);

  // Width set later: fixed from then on.
  Widget grown = MakeFilledMenu();
  XtRealizeWidget(grown);
  XtVaSetValues(grown, XtNwidth, 40, nullptr);
  MakeEntry(grown, "late", {{XtNlabel, reinterpret_cast<XtArgVal>("an entry wider than forty")}});
  EXPECT_EQ(grown->core.width, 40);
}

TEST_F(SimpleMenuTest, LabelCanBeRemovedAndMadeAgainAtTheFront) {
  Widget menu = MakeFilledMenu();
  XtRealizeWidget(menu);
  // The first null is the label's value, the second ends the argument list.
  XtVaSetValues(menu, XtNlabel, nullptr, nullptr);
  ProcessPending();
  EXPECT_EQ(LabelOf(menu), nullptr);
  EXPECT_EQ(first_->core.y, 0);
  XtVaSetValues(menu, XtNlabel, "Again", nullptr);
  ProcessPending();
  Widget label = LabelOf(menu);
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(reinterpret_cast<SmeBSBObject>(label)->sme_bsb.label, "Again");
  // The entries already exist here, so a new label simply appended would come last; it has to be
  // put in front of them.
  EXPECT_EQ(reinterpret_cast<CompositeWidget>(menu)->composite.children[0], label);
  EXPECT_EQ(label->core.y, 0);
  EXPECT_EQ(first_->core.y, label->core.height);
  // A label entry the application destroyed is made again when the text
  // changes, and no longer destroyed when it is removed.
  XtDestroyWidget(label);
  ProcessPending();
  EXPECT_EQ(LabelOf(menu), nullptr);
  XtVaSetValues(menu, XtNlabel, "Third", nullptr);
  ASSERT_NE(LabelOf(menu), nullptr);
  EXPECT_STREQ(reinterpret_cast<SmeBSBObject>(LabelOf(menu))->sme_bsb.label, "Third");
  XtDestroyWidget(LabelOf(menu));
  // The label entry is already destroyed at this point, so the menu must have dropped its pointer
  // to it by itself.
  XtVaSetValues(menu, XtNlabel, nullptr, nullptr);
  EXPECT_EQ(LabelOf(menu), nullptr);
  // A class change is refused with a warning.
  XtVaSetValues(menu, XtNlabelClass, smeLineObjectClass, nullptr);
  // The menu has no label entry at this moment, and the change of class is refused all the same.
  EXPECT_TRUE(HasWarning({"fixedLabelClass", "simpleMenu", "KivWarning",
                          "No Dynamic class change of the SimpleMenu Label."}));
}

// Unlike a realized menu, which builds a new label entry for a new text, an unrealized one keeps
// both the entry and the old text.
TEST_F(SimpleMenuTest, ChangesBeforeRealizingLeaveTheMenuAlone) {
  Widget menu = MakeFilledMenu();
  Widget label = LabelOf(menu);
  XtVaSetValues(menu, XtNlabel, "Other", XtNtopMargin, 40, nullptr);
  EXPECT_EQ(LabelOf(menu), label);
  EXPECT_STREQ(reinterpret_cast<SmeBSBObject>(label)->sme_bsb.label, "Title");
}

TEST_F(SimpleMenuTest, EntriesAddedResizedAndRemovedWhileTheMenuIsUp) {
  Widget menu = MakeFilledMenu();
  PopupAt(menu, 50, 50);
  // The height with the label and the three entries, from which the later heights are reckoned.
  const Dimension height = menu->core.height;
  Widget added = MakeEntry(menu, "added", {{XtNlabel, reinterpret_cast<XtArgVal>("Added")}});
  ProcessPending();
  EXPECT_EQ(menu->core.height, height + added->core.height);
  EXPECT_EQ(added->core.y, third_->core.y + third_->core.height);
  // The menu's window follows.
  XWindowAttributes a;
  // Asks the server, because the widget's own fields could be right while the window kept its old
  // size.
  XGetWindowAttributes(dpy_, XtWindow(menu), &a);
  EXPECT_EQ(a.height, menu->core.height);

  XtVaSetValues(first_, XtNlabel, "Now the widest entry of all", nullptr);
  ProcessPending();
  EXPECT_EQ(menu->core.width, first_->core.width);
  // The third entry did not change itself; the menu widens its entries to the new widest one.
  EXPECT_EQ(third_->core.width, first_->core.width);

  XtUnmanageChild(second_);
  ProcessPending();
  EXPECT_EQ(third_->core.y, first_->core.y + first_->core.height);
  XtDestroyWidget(added);
  ProcessPending();
  // The added entry has come and gone, so only the second one's height is missing from the
  // starting height.
  EXPECT_EQ(menu->core.height, height - second_->core.height);
}

// Sends requests as an entry would and checks the answer together with the geometry afterwards: a
// refusal, a compromise and a query must all leave the entry as it was.
TEST_F(SimpleMenuTest, GeometryManagerAnswers) {
  Widget menu = MakeMenu({{XtNrowHeight, 25}});
  Widget e = MakeEntry(menu, "e");
  XtRealizeWidget(menu);
  XtWidgetGeometry request{}, reply{};
  // Neither width nor height: refused.
  request.request_mode = CWX;
  request.x = 5;
  EXPECT_EQ(XtMakeGeometryRequest(e, &request, &reply), XtGeometryNo);
  EXPECT_EQ(e->core.x, 0);
  // Another height than the row height: the row height is offered.
  request.request_mode = CWHeight;
  request.height = 40;
  // XtGeometryAlmost promises nothing yet: the reply holds the compromise, and the entry stays at
  // 25 until it asks for that.
  EXPECT_EQ(XtMakeGeometryRequest(e, &request, &reply), XtGeometryAlmost);
  EXPECT_EQ(reply.request_mode, CWHeight);
  EXPECT_EQ(reply.height, 25);
  EXPECT_EQ(e->core.height, 25);
  // The row height itself, as a query: accepted, nothing changes.
  const Dimension width = e->core.width;
  request.request_mode = CWWidth | CWHeight | XtCWQueryOnly;
  request.width = width + 30;
  request.height = 25;
  EXPECT_EQ(XtMakeGeometryRequest(e, &request, &reply), XtGeometryYes);
  // XtCWQueryOnly asks only whether the request would be granted, so the extra 30 pixels of width
  // must not show up in the entry or the menu.
  EXPECT_EQ(e->core.width, width);
  EXPECT_EQ(menu->core.width, width);
}

TEST_F(SimpleMenuTest, PointerDragHighlightsAndReleaseNotifiesOnce) {
  Widget source = MakePopupSource();
  Widget menu = MakeFilledMenu();
  RealizeAndWait();
  MovePointer(source, 150, 150);
  PressButton(1);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  // The label's middle is under the pointer.
  Position sx, sy;
  XtTranslateCoords(source, 150, 150, &sx, &sy);
  Widget label = LabelOf(menu);
  // The middle of the menu goes to the pointer's x. Vertically it is the middle of the label: a
  // label at y 0 and 20 high would put the menu's top 10 pixels above the pointer.
  EXPECT_EQ(menu->core.x, sx - menu->core.width / 2);
  EXPECT_EQ(menu->core.y, sy - (label->core.y + label->core.height / 2));

  PointAt(first_);
  EXPECT_EQ(Active(menu), first_);
  EXPECT_EQ(EntryPixel(first_, 0, first_->core.height / 2), red_);
  PointAt(third_);
  EXPECT_EQ(Active(menu), third_);
  EXPECT_EQ(EntryPixel(third_, 0, third_->core.height / 2), red_);
  // Moving on must also erase the old frame, not just change the active entry.
  EXPECT_EQ(EntryPixel(first_, 0, first_->core.height / 2), white_);
  // The row on an entry's top edge belongs to no entry.
  MovePointer(menu, 10, second_->core.y);
  EXPECT_EQ(Active(menu), nullptr);
  PointAt(second_);
  ReleaseButton(1);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
  EXPECT_EQ(Calls("second"), 1);
  EXPECT_EQ(TotalCalls(), 1);
  // The active entry is cleared once the menu is down, so the next popup does not start with an
  // old choice.
  EXPECT_EQ(Active(menu), nullptr);
}

TEST_F(SimpleMenuTest, ReleaseOutsideOrOnTheLabelNotifiesNothing) {
  Widget source = MakePopupSource();
  Widget menu = MakeFilledMenu();
  RealizeAndWait();
  // The counters are not reset between the two passes, so the second check of the total covers
  // both.
  for (bool on_label : {false, true}) {
    MovePointer(source, 150, 150);
    PressButton(1);
    ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
    // An entry is made active first, so that leaving it, for the label or for a place off the
    // menu, has a highlight to remove.
    PointAt(first_);
    if (on_label)
      PointAt(LabelOf(menu));
    else
      MovePointerAway();
    ProcessPending();
    EXPECT_EQ(Active(menu), nullptr);
    ReleaseButton(1);
    EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); })) << on_label;
    EXPECT_EQ(TotalCalls(), 0) << on_label;
  }
}

TEST_F(SimpleMenuTest, InsensitiveEntriesAndMenusNeitherHighlightNorNotify) {
  Widget menu = MakeFilledMenu();
  XtSetSensitive(second_, False);
  PopupAt(menu, 50, 50);
  PointAt(third_);
  PressButton(1);  // the highlight follows motion with a button held
  PointAt(second_);
  EXPECT_EQ(Active(menu), nullptr);
  // No entry is active, so notify has nothing to call; it also has to cope with a null event.
  XtCallActionProc(menu, "notify", nullptr, nullptr, 0);
  // An active entry made insensitive afterwards is not notified either.
  PointAt(first_);
  EXPECT_EQ(Active(menu), first_);
  XtSetSensitive(first_, False);
  // Sensitivity is checked again at the moment of notifying, not only when the entry was
  // highlighted.
  XtCallActionProc(menu, "notify", nullptr, nullptr, 0);
  EXPECT_EQ(TotalCalls(), 0);
  // Clears the active entry left from above, so that the next check sees only what the insensitive
  // menu does.
  XtCallActionProc(menu, "unhighlight", nullptr, nullptr, 0);
  XtSetSensitive(menu, False);
  PointAt(third_);
  // The third entry was not made insensitive itself; the menu's own state is enough to stop the
  // highlight.
  EXPECT_EQ(Active(menu), nullptr);
  ReleaseButton(1);
  EXPECT_EQ(TotalCalls(), 0);
}

// Clearing only drops the menu's note of the active entry and draws nothing, so the caller is left
// with a frame still on the screen.
TEST_F(SimpleMenuTest, ActiveEntryCanBeForgotten) {
  Widget menu = MakeFilledMenu();
  PopupAt(menu, 50, 50);
  PointAt(first_);
  ASSERT_EQ(Active(menu), first_);
  KivSimpleMenuClearActiveEntry(menu);
  EXPECT_EQ(Active(menu), nullptr);
  // Not unhighlighted: the frame is still there.
  EXPECT_EQ(EntryPixel(first_, 0, first_->core.height / 2), red_);
  XtPopdown(menu);
}

TEST_F(SimpleMenuTest, EntryDestroyedFromItsOwnCallback) {
  Widget source = MakePopupSource();
  Widget menu = MakeFilledMenu();
  // Added after the counting callback of MakeEntry, and Xt runs callbacks in the order they were
  // added, so the call is counted before the entry is destroyed.
  XtAddCallback(
      second_, XtNcallback, [](Widget w, XtPointer, XtPointer) { XtDestroyWidget(w); }, nullptr);
  RealizeAndWait();
  MovePointer(source, 150, 150);
  PressButton(1);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  PointAt(second_);
  ReleaseButton(1);
  // Xt puts off a destruction begun while an event is dispatched until that dispatch ends, so the
  // entry remains valid for the rest of the action. The children are counted only after that.
  ProcessPending();
  EXPECT_EQ(Calls("second"), 1);
  EXPECT_EQ(Active(menu), nullptr);
  // The label, the first entry and the third.
  EXPECT_EQ(reinterpret_cast<CompositeWidget>(menu)->composite.num_children, 3u);
  EXPECT_EQ(third_->core.y, first_->core.y + first_->core.height);
  // The menu still works.
  MovePointer(source, 150, 150);
  PressButton(1);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  PointAt(third_);
  ReleaseButton(1);
  EXPECT_EQ(Calls("third"), 1);
}

TEST_F(SimpleMenuTest, MenuWithoutEntriesPopsUpAndDown) {
  Widget source = MakePopupSource();
  Widget menu = MakeMenu();
  RealizeAndWait();
  MovePointer(source, 150, 150);
  PressButton(1);
  ASSERT_TRUE(WaitFor([&] { return IsShown(menu); }));
  // With no entries and no margins given, the menu still takes one pixel each way.
  EXPECT_EQ(menu->core.width, 1);
  EXPECT_EQ(menu->core.height, 1);
  ReleaseButton(1);
  EXPECT_TRUE(WaitFor([&] { return !IsShown(menu); }));
  EXPECT_TRUE(Warnings().empty());
}

// A menu that loses its last entry while it is up keeps a 1x1 window: the
// server has no windows of size 0 and would answer the request with an error.
TEST_F(SimpleMenuTest, LosingTheLastEntryWhileUpLeavesOneByOne) {
  struct Case {
    const char* what;
    bool with_label;  // the label is the only child
    // Receives both widgets, though each case uses only one: the label is removed through its
    // menu, an entry by itself.
    std::function<void(Widget menu, Widget entry)> remove;
  } cases[] = {
      {"destroying the entry", false, [](Widget, Widget entry) { XtDestroyWidget(entry); }},
      {"unmanaging the entry", false, [](Widget, Widget entry) { XtUnmanageChild(entry); }},
      {"removing the label", true,
       [](Widget menu, Widget) { XtVaSetValues(menu, XtNlabel, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Arg> args;
    if (c.with_label)
      args.push_back({const_cast<char*>(XtNlabel), reinterpret_cast<XtArgVal>("T")});
    Widget menu = MakeMenu(args);
    Widget entry = c.with_label ? LabelOf(menu) : MakeEntry(menu, "only");
    PopupAt(menu, 50, 50);
    // The pending events are processed inside the measured call, so that the resizing that follows
    // the removal is covered as well.
    EXPECT_EQ(shadingtest::XErrorsDuring(dpy_,
                                         [&] {
                                           c.remove(menu, entry);
                                           ProcessPending();
                                         }),
              0);
    EXPECT_EQ(menu->core.width, 1);
    EXPECT_EQ(menu->core.height, 1);
    XWindowAttributes a;
    // Both the widget's record and the server's window have to be 1x1.
    XGetWindowAttributes(dpy_, XtWindow(menu), &a);
    EXPECT_EQ(a.width, 1);
    EXPECT_EQ(a.height, 1);
    XtPopdown(menu);
    // Each case builds another menu of the same name, so the old one is destroyed first.
    XtDestroyWidget(menu);
    ProcessPending();
  }
  EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}

// Where the positioning action puts a menu popped up near each screen
// edge, and a menu taller than the screen.
TEST_F(SimpleMenuTest, PositionKeepsTheMenuOnTheScreen) {
  KivSimpleMenuAddGlobalActions(app_);
  Widget menu = MakeMenu({{XtNwidth, 100}, {XtNheight, 80}, {XtNborderWidth, 1}});
  Screen* screen = XtScreen(top_);
  const int sw = WidthOfScreen(screen), sh = HeightOfScreen(screen);
  struct Case {
    int x, y;            // pointer
    int menu_x, menu_y;  // expected
  } cases[] = {
      {500, 500, 450, 500},
      {2, 3, 0, 3},
      {sw - 3, 500, sw - 102, 500},
      {500, sh - 1, 450, sh - 82},
      {sw - 1, sh - 1, sw - 102, sh - 82},
  };
  // With its border of 1 the menu takes 102 by 82 pixels. Pointer x 500 less half the width of 100
  // gives 450; x 2 gives -48, which becomes 0; at sw - 3 the right edge would be off the screen,
  // so x is sw - 102. The menu has no entries, so its top goes to the pointer's y unless the
  // bottom edge forces it up to sh - 82.
  for (const Case& c : cases) {
    XEvent event{};
    event.type = ButtonPress;
    event.xbutton.x_root = c.x;
    event.xbutton.y_root = c.y;
    String name = const_cast<char*>("menu");
    XtCallActionProc(top_, "KivPositionSimpleMenu", &event, &name, 1);
    EXPECT_EQ(menu->core.x, c.menu_x) << c.x << "," << c.y;
    EXPECT_EQ(menu->core.y, c.menu_y) << c.x << "," << c.y;
  }
  // Taller and wider than the screen: at the top left corner.
  XtVaSetValues(menu, XtNwidth, sw + 50, XtNheight, sh + 50, nullptr);
  XEvent event{};
  event.type = MotionNotify;
  event.xmotion.x_root = 600;
  event.xmotion.y_root = 600;
  String name = const_cast<char*>("menu");
  XtCallActionProc(top_, "KivPositionSimpleMenu", &event, &name, 1);
  EXPECT_EQ(menu->core.x, 0);
  EXPECT_EQ(menu->core.y, 0);
  // Off: placed as computed.
  XtVaSetValues(menu, XtNwidth, 100, XtNheight, 80, XtNmenuOnScreen, False, nullptr);
  event.xmotion.x_root = 10;
  XtCallActionProc(top_, "KivPositionSimpleMenu", &event, &name, 1);
  // 10 less half the width of 100, with no correction.
  EXPECT_EQ(menu->core.x, -40);
}

TEST_F(SimpleMenuTest, PopupEntryIsCentredUnderThePointer) {
  KivSimpleMenuAddGlobalActions(app_);
  Widget menu = MakeFilledMenu();
  XtVaSetValues(menu, XtNpopupOnEntry, third_, nullptr);
  XtRealizeWidget(menu);
  XEvent event{};
  // The action takes the pointer's place from the event, and a crossing event has its own fields
  // for it, as the press and the motion do in the test before.
  event.type = EnterNotify;
  event.xcrossing.x_root = 400;
  event.xcrossing.y_root = 400;
  String name = const_cast<char*>("menu");
  XtCallActionProc(top_, "KivPositionSimpleMenu", &event, &name, 1);
  // An entry at y 60 and 20 high, for example, would put the menu at 400 - 70 = 330.
  EXPECT_EQ(menu->core.y, 400 - (third_->core.y + third_->core.height / 2));
  // A destroyed popup entry is forgotten.
  XtDestroyWidget(third_);
  XtCallActionProc(top_, "KivPositionSimpleMenu", &event, &name, 1);
  Widget label = LabelOf(menu);
  // With the chosen entry gone, the label serves again, as in a menu that never had popupOnEntry
  // set.
  EXPECT_EQ(menu->core.y, 400 - (label->core.y + label->core.height / 2));
}

TEST_F(SimpleMenuTest, PositionActionWarnings) {
  KivSimpleMenuAddGlobalActions(app_);
  Widget menu = MakeMenu({{XtNwidth, 100}, {XtNheight, 80}});
  // A known position, neither of whose numbers the action would be likely to compute, to show at
  // the end that no failed call moved the menu.
  XtVaSetValues(menu, XtNx, 7, XtNy, 9, nullptr);
  String two[] = {const_cast<char*>("menu"), const_cast<char*>("extra")};
  // The event is null in these three calls, so the action has to refuse bad parameters before it
  // reads the pointer's position.
  XtCallActionProc(top_, "KivPositionSimpleMenu", nullptr, two, 2);
  EXPECT_TRUE(HasWarning({"badParameters", "positionMenu", "KivWarning",
                          "Kiv - SimpleMenuWidget: position menu action expects only one "
                          "parameter which is the name of the menu."}));
  String unknown[] = {const_cast<char*>("nosuchmenu")};
  XtCallActionProc(top_, "KivPositionSimpleMenu", nullptr, unknown, 1);
  EXPECT_TRUE(HasWarning({"noMenu", "positionMenu", "KivWarning",
                          "Kiv - SimpleMenuWidget: could not find menu named:  'nosuchmenu'"}));
  // A widget of that name that is no menu is not positioned.
  XtVaCreateWidget("notamenu", coreWidgetClass, top_, XtNwidth, 5, XtNheight, 5, nullptr);
  String other[] = {const_cast<char*>("notamenu")};
  XtCallActionProc(top_, "KivPositionSimpleMenu", nullptr, other, 1);
  EXPECT_TRUE(HasWarning({"noMenu", "positionMenu", "KivWarning",
                          "Kiv - SimpleMenuWidget: could not find menu named:  'notamenu'"}));
  // One warning for each failed call and none besides.
  EXPECT_EQ(Warnings().size(), 3u);
  EXPECT_EQ(menu->core.x, 7);
  EXPECT_EQ(menu->core.y, 9);
}

TEST_F(SimpleMenuTest, RegistryHasTheMenuRowsBeforeThePrefixesOfTheirNames) {
  auto index_of = kivtest::RegistryIndex;
  // The rows hold the addresses of the class variables rather than the classes, matching the
  // pointers the registry stores.
  const std::pair<const char*, WidgetClass*> rows[] = {
      {"menuButton", &menuButtonWidgetClass},
      {"simpleMenu", &simpleMenuWidgetClass},
      {"sme", &smeObjectClass},
      {"smeBSB", &smeBSBObjectClass},
      {"smeLine", &smeLineObjectClass},
      {"smeThreeD", &smeThreeDObjectClass},
  };
  for (auto [label, class_pointer] : rows) kivtest::ExpectRegistryRow(label, class_pointer);
  // A name that begins with another row's name must come before it: "simpleMenu" before "simple",
  // "smeThreeD" before "sme". The last check fixes an order between two names that are not
  // prefixes of each other.
  EXPECT_LT(index_of("simpleMenu"), index_of("simple"));
  EXPECT_LT(index_of("smeThreeD"), index_of("sme"));
  EXPECT_LT(index_of("smeBSB"), index_of("smeLine"));
}

using SimpleMenuDeathTest = SimpleMenuTest;

// The alias gives the same fixture a suite name ending in DeathTest, and GoogleTest runs such
// suites before the others.
TEST_F(SimpleMenuDeathTest, HighlightOnAKeyEventStopsTheProgram) {
  Widget menu = MakeFilledMenu();
  XtRealizeWidget(menu);
  XEvent key{};
  key.type = KeyPress;
  // The statement runs in a child process, which must exit with status 1 and write the message to
  // stderr. The text is a regular expression, hence the escaped parentheses and full stop.
  EXPECT_EXIT(XtCallActionProc(menu, "highlight", &key, nullptr, 0), testing::ExitedWithCode(1),
              "unknownEvent/simpleMenu/KivError: Unknown event type in GetEventEntry\\(\\)\\.");
}

}  // namespace
}  // namespace menutest
