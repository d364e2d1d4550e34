// SPDX-License-Identifier: MIT
// Callbacks that the library calls from outside event dispatch (its timers,
// its exported functions, actions a program calls itself), one of which
// destroys the widget.  There the Intrinsics free the widget and its
// callback lists at once: the callbacks after the one that destroyed it are
// not called with the freed widget, and the library does not touch it again
// (under the address sanitizer a read of it fails the test; valgrind, in an
// unsanitized build, also sees the Intrinsics' own reads and writes).
#include "KivTest.h"

#include <kiv/AsciiText.h>
#include <kiv/Repeater.h>
#include <kiv/StripChart.h>
#include <kiv/Toggle.h>
#include <kiv/Viewport.h>

#include <functional>

namespace {

class CallbackSurvivalTest : public kivtest::HolderTest {
 protected:
  // Two callbacks on w's list `name`: the first destroys w once armed, the
  // second counts the calls it gets after that, reading w as it goes.
  void Watch(Widget w, const char* name) {
    XtAddCallback(w, name, DestroyWhenArmed, this);
    XtAddCallback(w, name, CountLaterCalls, this);
    XtAddCallback(
        w, XtNdestroyCallback,
        [](Widget, XtPointer freed, XtPointer) { *static_cast<bool*>(freed) = true; }, &freed_);
  }
  static void DestroyWhenArmed(Widget w, XtPointer self, XtPointer) {
    auto* test = static_cast<CallbackSurvivalTest*>(self);
    if (!test->armed_) return;
    ++test->destroying_calls_;
    XtDestroyWidget(w);
  }
  static void CountLaterCalls(Widget w, XtPointer self, XtPointer) {
    auto* test = static_cast<CallbackSurvivalTest*>(self);
    if (!test->armed_) return;
    test->later_name_ = w->core.name;
    ++test->later_calls_;
  }
  // Runs the next timer due, outside event dispatch.
  void RunNextTimer() { XtAppProcessEvent(app_, XtIMTimer); }

  bool armed_ = false, freed_ = false;
  int destroying_calls_ = 0, later_calls_ = 0;
  const char* later_name_ = nullptr;
};

TEST_F(CallbackSurvivalTest, NoCallbackRunsAfterOneFreedItsWidget) {
  struct Case {
    const char* what;
    // Makes the widget, watches one of its lists and prepares it (with the
    // callbacks not armed yet); then the trigger calls them, armed.
    std::function<Widget()> make;
    std::function<void(Widget)> trigger;
  };
  static int data_a, data_b;
  auto toggles = [this](bool set) {
    Widget a =
        XtVaCreateManagedWidget("a", toggleWidgetClass, holder_, XtNradioData, &data_a, nullptr);
    XtVaCreateManagedWidget("b", toggleWidgetClass, holder_, XtNradioGroup, a, XtNradioData,
                            &data_b, nullptr);
    Watch(a, XtNcallback);
    if (set) KivToggleSetCurrent(a, &data_a);
    return a;
  };
  const Case cases[] = {
      {"KivToggleSetCurrent", [&] { return toggles(false); },
       [](Widget a) { KivToggleSetCurrent(a, &data_a); }},
      {"KivToggleUnsetCurrent from a timer", [&] { return toggles(true); },
       [this](Widget a) {
         XtAppAddTimeOut(
             app_, 0,
             [](XtPointer a, XtIntervalId*) { KivToggleUnsetCurrent(static_cast<Widget>(a)); }, a);
         RunNextTimer();
       }},
      {"another member set, from a timer", [&] { return toggles(true); },
       [this](Widget) {
         XtAppAddTimeOut(
             app_, 0,
             [](XtPointer holder, XtIntervalId*) {
               KivToggleSetCurrent(XtNameToWidget(static_cast<Widget>(holder), "b"), &data_b);
             },
             holder_);
         RunNextTimer();
       }},
      {"Repeater's repetition",
       [this] {
         Widget w = XtVaCreateManagedWidget("repeater", repeaterWidgetClass, holder_,
                                            XtNinitialDelay, 1, nullptr);
         Watch(w, XtNcallback);
         XtCallActionProc(w, "set", nullptr, nullptr, 0);
         XtCallActionProc(w, "start", nullptr, nullptr, 0);
         return w;
       },
       [this](Widget) { RunNextTimer(); }},
      {"Repeater's start called by the program",
       [this] {
         Widget w = XtCreateManagedWidget("repeater", repeaterWidgetClass, holder_, nullptr, 0);
         Watch(w, XtNstartCallback);
         return w;
       },
       [](Widget w) { XtCallActionProc(w, "start", nullptr, nullptr, 0); }},
      {"StripChart's update",
       [this] {
         Widget w = XtVaCreateManagedWidget("chart", stripChartWidgetClass, holder_, XtNupdate, 1,
                                            nullptr);
         Watch(w, XtNgetValue);
         return w;
       },
       [this](Widget) { RunNextTimer(); }},
      {"KivTextSetInsertionPoint",
       [this] {
         Widget w = XtVaCreateManagedWidget("text", asciiTextWidgetClass, holder_, XtNstring, "abc",
                                            nullptr);
         Watch(w, XtNpositionCallback);
         return w;
       },
       [](Widget w) { KivTextSetInsertionPoint(w, 2); }},
      {"KivViewportSetCoordinates",
       [this] {
         Widget vp = XtVaCreateManagedWidget("viewport", viewportWidgetClass, holder_, XtNwidth,
                                             100, XtNheight, 100, XtNallowVert, True, nullptr);
         XtVaCreateManagedWidget("child", widgetClass, vp, XtNwidth, 100, XtNheight, 400, nullptr);
         Watch(vp, XtNreportCallback);
         RealizeAndWait();
         return vp;
       },
       [](Widget vp) { KivViewportSetCoordinates(vp, 0, 50); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    armed_ = freed_ = false;
    destroying_calls_ = later_calls_ = 0;
    Widget w = c.make();
    armed_ = true;
    c.trigger(w);
    EXPECT_EQ(destroying_calls_, 1);
    EXPECT_TRUE(freed_) << "outside event dispatch the widget is freed at once";
    EXPECT_EQ(later_calls_, 0);
    armed_ = false;
    // Whatever the case left behind (the other toggle) goes before the next.
    WidgetList children;
    Cardinal count;
    XtVaGetValues(holder_, XtNchildren, &children, XtNnumChildren, &count, nullptr);
    while (count > 0) XtDestroyWidget(children[--count]);
  }
}

}  // namespace
