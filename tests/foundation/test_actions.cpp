// SPDX-License-Identifier: MIT
// Every action of every class, called the way XtCallActionProc allows: with
// no event, with each set of parameters it takes, on a fresh realized widget
// of its class.  None may crash, end the program or make the server answer
// with an error; warnings are allowed.  The Text class's actions are also
// called with a key press and a button press, and the popup-field actions
// on a text that has no popup.
#include "KivTest.h"

#include <kiv/AsciiText.h>
#include <kiv/Grip.h>
#include <kiv/Label.h>
#include <kiv/List.h>
#include <kiv/MenuButton.h>
#include <kiv/Paned.h>
#include <kiv/Registry.h>
#include <kiv/SimpleMenu.h>
#include <kiv/SmeBSB.h>
#include <kiv/Text.h>

#include <map>
#include <string>
#include <vector>

#include "../shading/ServerErrors.h"

namespace {

using Params = std::vector<std::string>;

// The parameters each action is called with besides none at all: the words
// the class's bindings give it and, where the action warns about them, a
// wrong word.
const std::map<std::string, std::vector<Params>> kParams = {
    // Command, Toggle, Repeater, MenuButton
    {"highlight", {{"Always"}, {"WhenUnset"}, {"sometimes"}}},
    // List
    {"Move",
     {{"Up"},
      {"Down"},
      {"Left"},
      {"Right"},
      {"PageUp"},
      {"PageDown"},
      {"Home"},
      {"End"},
      {"Sideways"},
      {"Up", "Down"}}},
    // Scrollbar
    {"StartScroll", {{"Forward"}, {"Backward"}, {"Continuous"}, {"Sideways"}}},
    {"NotifyScroll", {{"Proportional"}, {"FullLength"}, {"Partly"}}},
    // Panner
    {"set", {{"rubberband", "toggle"}, {"shadow", "on"}, {"shadow", "off"}, {"colour", "on"}}},
    {"page",
     {{"+1p", "+1p"}, {"-1p", "-1p"}, {"-.5p", "+0"}, {"+0", "+.5p"}, {"x"}, {"1", "2", "3"}}},
    // Grip (wrong parameters are a programming error that ends the program)
    {"GripAction",
     {{"Start", "UpLeft"},
      {"Start", "ThisBorder"},
      {"Start", "LowRight"},
      {"Move", "UpLeft"},
      {"Move", "LowRight"},
      {"Commit"}}},
    // Text
    {"insert-string", {{"abc"}, {"0x41"}, {"0xZZ"}, {""}}},
    {"search", {{"forward"}, {"backward", "word"}, {"sideways"}}},
    {"insert-file", {{"/nonexistent/file"}}},
    {"insert-selection", {{"PRIMARY"}, {"SECONDARY", "CUT_BUFFER0"}, {"NO_SUCH_SELECTION"}}},
    {"select-end", {{"PRIMARY"}, {"CUT_BUFFER3"}, {"CUT_BUFFER9"}}},
    {"extend-end", {{"PRIMARY", "CUT_BUFFER0"}}},
    {"select-save", {{"PRIMARY"}}},
    // (as for the Grip, a multiply() without a number or "Reset" ends the program)
    {"multiply", {{"4"}, {"Reset"}, {"-3"}, {"99999999999"}}},
    {"display-caret", {{"on"}, {"off", "always"}, {"maybe"}}},
    {"SetField", {{"Search"}, {"Replace"}, {"Elsewhere"}}},
    {"DoSearchAction", {{"Popdown"}}},
    {"DoReplaceAction", {{"Popdown"}}},
    // The text popups' global action (registered with the first popup)
    {"KivWMProtocols", {{"WM_DELETE_WINDOW"}, {"WM_TAKE_FOCUS"}}},
    // SimpleMenu's global action
    {"KivPositionSimpleMenu", {{"menu"}, {"nosuchmenu"}, {"menu", "extra"}}},
};

// The actions that are called with parameters only.
bool NeedsParams(const std::string& action) {
  return action == "GripAction" || action == "multiply";
}

class EveryAction : public kivtest::XTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    XTest::SetUp();
    holder_ = XtVaCreateManagedWidget("holder", compositeWidgetClass, top_, XtNwidth, 300,
                                      XtNheight, 300, nullptr);
    KivSimpleMenuAddGlobalActions(app_);
    RealizeAndWait();
  }

  // A realized widget of `cls` with what its actions work on: a text with
  // lines, a list with items, a menu with entries, a grip of a Paned.
  Widget Make(WidgetClass cls) {
    if (cls == simpleMenuWidgetClass) {
      Widget menu = XtVaCreatePopupShell("menu", cls, top_, XtNlabel, "Title", nullptr);
      XtCreateManagedWidget("entry", smeBSBObjectClass, menu, nullptr, 0);
      XtCreateManagedWidget("other", smeBSBObjectClass, menu, nullptr, 0);
      XtRealizeWidget(menu);
      return menu;
    }
    if (cls == gripWidgetClass) {
      Widget paned = XtVaCreateManagedWidget("paned", panedWidgetClass, holder_, XtNwidth, 100,
                                             XtNheight, 100, nullptr);
      XtCreateManagedWidget("one", labelWidgetClass, paned, nullptr, 0);
      XtCreateManagedWidget("two", labelWidgetClass, paned, nullptr, 0);
      ProcessPending();
      CompositeWidget cw = reinterpret_cast<CompositeWidget>(paned);
      for (Cardinal i = 0; i < cw->composite.num_children; ++i)
        if (XtClass(cw->composite.children[i]) == gripWidgetClass) return cw->composite.children[i];
      ADD_FAILURE() << "the Paned made no grip";
      return paned;
    }
    if (cls == menuButtonWidgetClass && !XtNameToWidget(top_, "menu"))
      XtCreatePopupShell("menu", simpleMenuWidgetClass, top_, nullptr, 0);
    if (cls == listWidgetClass) {
      static const char* items[] = {"one", "two", "three", nullptr};
      return XtVaCreateManagedWidget("list", cls, holder_, XtNlist, items, nullptr);
    }
    if (cls == textWidgetClass)
      return XtVaCreateManagedWidget("text", asciiTextWidgetClass, holder_, XtNeditType,
                                     KivEditModeEdit, XtNstring, "first line\nsecond word here\n",
                                     XtNwidth, 200, XtNheight, 100, nullptr);
    return XtVaCreateManagedWidget("widget", cls, holder_, XtNwidth, 60, XtNheight, 40, nullptr);
  }

  // The widget's own shell-level parts go with it: a grip's Paned, a menu.
  static void Destroy(Widget w) {
    XtDestroyWidget(XtClass(w) == gripWidgetClass ? XtParent(w) : w);
  }

  XEvent EventOn(Widget w, int type) {
    XEvent e{};
    e.xany.type = type;
    e.xany.display = dpy_;
    e.xany.window = XtWindow(w);
    e.xkey.root = DefaultRootWindow(dpy_);
    e.xkey.x = e.xkey.y = 5;
    e.xkey.x_root = e.xkey.y_root = 50;
    e.xkey.time = XtLastTimestampProcessed(dpy_);
    e.xkey.same_screen = True;
    if (type == KeyPress)
      e.xkey.keycode = XKeysymToKeycode(dpy_, XK_a);
    else
      e.xbutton.button = Button1;
    return e;
  }

  // Calls `action` on a fresh widget of `cls` with no event (or `type`'s)
  // and every set of parameters it takes; the widget goes afterwards.
  void CallEverywhere(WidgetClass cls, const std::string& action, int type = 0) {
    std::vector<Params> sets;
    if (!NeedsParams(action)) sets.push_back({});
    if (auto found = kParams.find(action); found != kParams.end())
      sets.insert(sets.end(), found->second.begin(), found->second.end());
    for (const Params& params : sets) {
      SCOPED_TRACE(action + "(" + ::testing::PrintToString(params) + ")" +
                   (type ? " with an event of type " + std::to_string(type) : ""));
      Widget w = Make(cls);
      ProcessPending();
      std::vector<String> args;
      for (const std::string& p : params) args.push_back(const_cast<char*>(p.c_str()));
      const int errors = shadingtest::XErrorsDuring(dpy_, [&] {
        XEvent event = EventOn(w, type);
        XtCallActionProc(w, action.c_str(), type ? &event : nullptr, args.data(),
                         static_cast<Cardinal>(args.size()));
        ProcessPending();
        Destroy(w);
        ProcessPending();
      });
      EXPECT_EQ(errors, 0);
    }
  }

  Widget holder_ = nullptr;
};

// The class's own actions as its record lists them.
std::vector<std::string> ActionsOf(WidgetClass cls) {
  XtInitializeWidgetClass(cls);
  XtActionList list = nullptr;
  Cardinal count = 0;
  XtGetActionList(cls, &list, &count);
  std::vector<std::string> names;
  for (Cardinal i = 0; i < count; ++i) names.emplace_back(list[i].string);
  XtFree(reinterpret_cast<char*>(list));
  return names;
}

TEST_P(EveryAction, DoesNoHarmWithoutAnEvent) {
  const int row = kivtest::RegistryIndex(GetParam());
  ASSERT_GE(row, 0);
  WidgetClass cls = *KivWidgetArray[row].widget_class_ptr;
  const std::vector<std::string> actions = ActionsOf(cls);
  for (const std::string& action : actions) CallEverywhere(cls, action);
  if (cls == simpleMenuWidgetClass) CallEverywhere(cls, "KivPositionSimpleMenu");
  if (cls == textWidgetClass) {
    EXPECT_GT(actions.size(), 50u);
    for (const std::string& action : actions) {
      CallEverywhere(cls, action, KeyPress);
      CallEverywhere(cls, action, ButtonPress);
    }
    CallEverywhere(cls, "KivWMProtocols");  // "search" and "insert-file" registered it
    CallEverywhere(cls, "KivWMProtocols", ClientMessage);
  }
}

// Every registry row whose class has actions of its own (the others have
// none to call: a test of them would pass without doing anything).
INSTANTIATE_TEST_SUITE_P(Classes, EveryAction,
                         ::testing::Values("command", "toggle", "menuButton", "repeater", "list",
                                           "scrollbar", "panner", "grip", "simpleMenu", "text"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// The list above is every class with actions.
TEST(EveryActionClasses, AreTheRowsWithActions) {
  XtToolkitInitialize();
  std::vector<std::string> with_actions;
  for (int i = 0; i < KivWidgetCount; ++i)
    if (!ActionsOf(*KivWidgetArray[i].widget_class_ptr).empty())
      with_actions.emplace_back(KivWidgetArray[i].label);
  EXPECT_EQ(with_actions,
            (std::vector<std::string>{"command", "grip", "list", "menuButton", "panner", "repeater",
                                      "scrollbar", "simpleMenu", "text", "toggle"}));
}

}  // namespace
