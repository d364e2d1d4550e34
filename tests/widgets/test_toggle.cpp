// SPDX-License-Identifier: MIT
// Toggle: clicks that flip the state, radio groups and their four functions,
// the order and call data of the callbacks, joining, leaving and destroying,
// the state and group given as strings, and the fatal class initialization.
#include "ButtonTest.h"

#include <kiv/ToggleP.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kivtest::ButtonTest;

// Every callback call of every toggle, in order: (widget name, state).
using CallLog = std::vector<std::pair<std::string, bool>>;

class ToggleTest : public ButtonTest {
 protected:
  Widget MakeToggle(const char* name, std::vector<Arg> args = {}) {
    Widget w = MakeButton(toggleWidgetClass, name, std::move(args), 10 + 70 * count_++);
    XtAddCallback(
        w, XtNcallback,
        [](Widget w, XtPointer log, XtPointer state) {
          static_cast<CallLog*>(log)->emplace_back(XtName(w), state != nullptr);
        },
        &log_);
    return w;
  }
  // Three toggles a, b, c joined through "radioGroup" (b and c name a).
  void MakeGroup() {
    a_ = MakeToggle("a");
    b_ = MakeToggle("b", {{const_cast<char*>(XtNradioGroup), reinterpret_cast<XtArgVal>(a_)}});
    c_ = MakeToggle("c", {{const_cast<char*>(XtNradioGroup), reinterpret_cast<XtArgVal>(a_)}});
  }
  static bool IsSet(Widget w) { return AsCommand(w)->command.set; }
  static ToggleWidget AsToggle(Widget w) { return reinterpret_cast<ToggleWidget>(w); }
  void ClickOn(Widget w) { Click(w, 30, 15); }
  XtPointer Data(Widget w) { return AsToggle(w)->toggle.radio_data; }

  CallLog log_;
  int count_ = 0;
  Widget a_ = nullptr, b_ = nullptr, c_ = nullptr;
};

TEST_F(ToggleTest, ClicksFlipTheStateAndNotifyIt) {
  Widget t = MakeToggle("t");
  RealizeAndWait();
  MovePointer(t, 30, 15);
  EXPECT_EQ(AsCommand(t)->command.highlighted, KivHighlightAlways);
  PressButton();
  ReleaseButton();
  EXPECT_TRUE(IsSet(t));
  EXPECT_EQ(Inside(t), black_);
  EXPECT_EQ(LeftBand(t), bottom_shadow_);
  EXPECT_EQ(Ring(t), white_) << "the ring stays visible while set";
  ClickOn(t);
  EXPECT_FALSE(IsSet(t));
  EXPECT_EQ(Inside(t), white_);
  EXPECT_EQ(LeftBand(t), top_shadow_);
  EXPECT_EQ(log_, (CallLog{{"t", true}, {"t", false}}));

  MovePointerAway();  // unhighlight(), the state is kept
  ProcessPending();
  EXPECT_EQ(AsCommand(t)->command.highlighted, KivHighlightNone);
  EXPECT_EQ(Ring(t), white_);
}

TEST_F(ToggleTest, PressDraggedOutDoesNothing) {
  Widget t = MakeToggle("t");
  RealizeAndWait();
  MovePointer(t, 30, 15);
  PressButton();
  MovePointerAway();
  ReleaseButton();
  EXPECT_FALSE(IsSet(t));
  EXPECT_TRUE(log_.empty());
}

TEST_F(ToggleTest, ClickingInARadioGroupUnsetsThePreviousMemberFirst) {
  MakeGroup();
  RealizeAndWait();
  for (Widget w : {a_, b_, c_, a_}) ClickOn(w);
  EXPECT_EQ(log_, (CallLog{{"a", true},
                           {"a", false},
                           {"b", true},
                           {"b", false},
                           {"c", true},
                           {"c", false},
                           {"a", true}}));
  EXPECT_TRUE(IsSet(a_));
  EXPECT_FALSE(IsSet(b_));
  EXPECT_FALSE(IsSet(c_));
  EXPECT_EQ(Inside(c_), white_) << "the unset member is repainted";
  EXPECT_EQ(KivToggleGetCurrent(b_), Data(a_));

  ClickOn(a_);  // clicking the set member leaves the group with none set
  EXPECT_FALSE(IsSet(a_));
  EXPECT_EQ(KivToggleGetCurrent(c_), nullptr);
}

TEST_F(ToggleTest, GroupOfTwoReachesBothMembers) {
  a_ = MakeToggle("a");
  b_ = MakeToggle("b", {{const_cast<char*>(XtNradioGroup), reinterpret_cast<XtArgVal>(a_)}});
  RealizeAndWait();
  // Walked from either member, the group holds both.
  ClickOn(b_);
  ClickOn(a_);
  EXPECT_FALSE(IsSet(b_));
  ClickOn(b_);
  EXPECT_FALSE(IsSet(a_));
  EXPECT_EQ(KivToggleGetCurrent(a_), Data(b_));
}

TEST_F(ToggleTest, SetCurrentChoosesByRadioDataPointer) {
  MakeGroup();
  RealizeAndWait();
  static char other_name[] = "b";  // equal to b's name, but another pointer
  KivToggleSetCurrent(a_, other_name);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(KivToggleGetCurrent(a_), nullptr);

  // Without "radioData" a toggle is known by its own name pointer.
  ASSERT_EQ(Data(b_), b_->core.name);
  KivToggleSetCurrent(a_, b_->core.name);
  EXPECT_TRUE(IsSet(b_));
  ProcessPending();
  EXPECT_EQ(Inside(b_), black_);
  EXPECT_EQ(log_, (CallLog{{"b", true}}));

  log_.clear();
  KivToggleSetCurrent(c_, Data(b_));  // already set: no callbacks
  EXPECT_TRUE(log_.empty());

  KivToggleSetCurrent(c_, Data(c_));
  EXPECT_EQ(log_, (CallLog{{"b", false}, {"c", true}}));
}

// A group made of two toggles is walked from the one that joined: with radio
// data shared by both, KivToggleSetCurrent takes the joiner, whether it
// joined at creation or through KivToggleChangeRadioGroup.
TEST_F(ToggleTest, PairGroupIsWalkedFromTheJoiner) {
  static int shared;
  const Arg data{const_cast<char*>(XtNradioData), reinterpret_cast<XtArgVal>(&shared)};
  a_ = MakeToggle("a", {data});
  b_ = MakeToggle("b", {data, {const_cast<char*>(XtNradioGroup), reinterpret_cast<XtArgVal>(a_)}});
  KivToggleSetCurrent(a_, &shared);
  EXPECT_TRUE(IsSet(b_));
  EXPECT_FALSE(IsSet(a_));

  Widget x = MakeToggle("x", {data});
  Widget y = MakeToggle("y", {data});
  KivToggleChangeRadioGroup(x, y);
  KivToggleSetCurrent(y, &shared);
  EXPECT_TRUE(IsSet(x));
  EXPECT_FALSE(IsSet(y));
}

// A callback may destroy its toggle when it is turned off; the walk that
// turned it off goes on to the rest of the group.
TEST_F(ToggleTest, MemberDestroyedByItsCallbackDuringTheWalk) {
  MakeGroup();
  XtAddCallback(
      a_, XtNcallback,
      [](Widget w, XtPointer, XtPointer state) {
        if (state == nullptr) XtDestroyWidget(w);
      },
      nullptr);
  KivToggleSetCurrent(a_, Data(a_));
  ASSERT_TRUE(IsSet(a_));
  KivToggleSetCurrent(b_, Data(b_));
  EXPECT_EQ(log_, (CallLog{{"a", true}, {"a", false}, {"b", true}}));
  EXPECT_TRUE(IsSet(b_));
  KivToggleSetCurrent(c_, Data(c_));
  EXPECT_FALSE(IsSet(b_));
  EXPECT_EQ(KivToggleGetCurrent(b_), Data(c_));
}

// Outside event dispatch the Intrinsics free a destroyed widget at once.  A
// timer unsets the set member, whose callback destroys it: the rest of the
// walk must not reach it.
TEST_F(ToggleTest, UnsetCurrentFromATimerSurvivesItsMembersDestruction) {
  MakeGroup();
  KivToggleSetCurrent(a_, Data(a_));
  XtAddCallback(
      a_, XtNcallback,
      [](Widget w, XtPointer, XtPointer state) {
        if (state == nullptr) XtDestroyWidget(w);
      },
      nullptr);
  log_.clear();
  XtAppAddTimeOut(
      app_, 0, [](XtPointer w, XtIntervalId*) { KivToggleUnsetCurrent(static_cast<Widget>(w)); },
      a_);
  XtAppProcessEvent(app_, XtIMTimer);
  EXPECT_EQ(log_, (CallLog{{"a", false}}));
  KivToggleSetCurrent(b_, Data(b_));
  EXPECT_EQ(KivToggleGetCurrent(c_), Data(b_));
}

// The member being unset destroys two others, the chosen one among them or
// not, while KivToggleSetCurrent walks the group.
TEST_F(ToggleTest, SetCurrentSurvivesMembersDestroyedByACallback) {
  struct Case {
    const char* chosen;
    std::vector<const char*> destroyed;
    CallLog calls;
  } cases[] = {
      {"c", {"b", "d"}, {{"a", false}, {"c", true}}},
      {"d", {"c", "d"}, {{"a", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    MakeGroup();
    Widget d =
        MakeToggle("d", {{const_cast<char*>(XtNradioGroup), reinterpret_cast<XtArgVal>(a_)}});
    std::vector<Widget> doomed;
    for (const char* name : c.destroyed) doomed.push_back(XtNameToWidget(holder_, name));
    KivToggleSetCurrent(a_, Data(a_));
    XtAddCallback(
        a_, XtNcallback,
        [](Widget, XtPointer doomed, XtPointer state) {
          if (state == nullptr)
            for (Widget w : *static_cast<std::vector<Widget>*>(doomed)) XtDestroyWidget(w);
        },
        &doomed);
    log_.clear();
    Widget chosen = XtNameToWidget(holder_, c.chosen);
    KivToggleSetCurrent(a_, Data(chosen));
    EXPECT_EQ(log_, c.calls);
    EXPECT_FALSE(IsSet(a_));
    for (Widget w : {a_, b_, c_, d})
      if (std::find(doomed.begin(), doomed.end(), w) == doomed.end()) XtDestroyWidget(w);
    count_ = 0;
  }
}

// A set toggle joining a group unsets the group's set member, whose
// callback may destroy the joiner: the group goes on without it.
TEST_F(ToggleTest, JoinerDestroyedByTheGroupsCallbackJoinsNothing) {
  MakeGroup();
  Widget t = MakeToggle("t");
  KivToggleSetCurrent(a_, Data(a_));
  KivToggleSetCurrent(t, Data(t));
  XtAddCallback(
      a_, XtNcallback,
      [](Widget, XtPointer t, XtPointer state) {
        if (state == nullptr) XtDestroyWidget(static_cast<Widget>(t));
      },
      t);
  log_.clear();
  KivToggleChangeRadioGroup(t, a_);
  EXPECT_EQ(log_, (CallLog{{"a", false}}));
  KivToggleSetCurrent(b_, Data(b_));
  EXPECT_EQ(KivToggleGetCurrent(c_), Data(b_));
}

TEST_F(ToggleTest, RadioDataAndTheLoneToggle) {
  static int token;
  Widget t =
      MakeToggle("t", {{const_cast<char*>(XtNradioData), reinterpret_cast<XtArgVal>(&token)}});
  EXPECT_EQ(KivToggleGetCurrent(t), nullptr);
  KivToggleSetCurrent(t, &token);  // a toggle in no group is its own candidate
  EXPECT_TRUE(IsSet(t));
  EXPECT_EQ(KivToggleGetCurrent(t), nullptr) << "a toggle in no group has no current member";
  KivToggleUnsetCurrent(t);
  EXPECT_FALSE(IsSet(t));
  EXPECT_EQ(log_, (CallLog{{"t", true}, {"t", false}}));
}

TEST_F(ToggleTest, UnsetCurrentUnsetsTheGroup) {
  MakeGroup();
  RealizeAndWait();
  ClickOn(c_);
  log_.clear();
  KivToggleUnsetCurrent(a_);
  EXPECT_FALSE(IsSet(c_));
  EXPECT_EQ(Inside(c_), white_);
  EXPECT_EQ(log_, (CallLog{{"c", false}}));
  KivToggleUnsetCurrent(a_);  // nothing left to unset
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(ToggleTest, CreatedSetTurnsOffTheGroupsSetMember) {
  a_ = MakeToggle("a", {{const_cast<char*>(XtNstate), True}});
  EXPECT_TRUE(IsSet(a_));
  b_ = MakeToggle("b", {{const_cast<char*>(XtNradioGroup), reinterpret_cast<XtArgVal>(a_)},
                        {const_cast<char*>(XtNstate), True}});
  EXPECT_TRUE(IsSet(b_));
  EXPECT_FALSE(IsSet(a_));
  EXPECT_EQ(log_, (CallLog{{"a", false}}));
  RealizeAndWait();
  EXPECT_EQ(Inside(b_), black_);
  EXPECT_EQ(Inside(a_), white_);
}

TEST_F(ToggleTest, ChangeRadioGroupLeavesAndJoins) {
  MakeGroup();
  RealizeAndWait();
  ClickOn(a_);
  KivToggleChangeRadioGroup(b_, nullptr);  // b leaves
  ClickOn(b_);
  EXPECT_TRUE(IsSet(a_)) << "a former member no longer affects the group";
  EXPECT_TRUE(IsSet(b_));
  ClickOn(c_);
  EXPECT_TRUE(IsSet(b_));
  EXPECT_FALSE(IsSet(a_));

  // A set toggle joining a group clears the group first.
  log_.clear();
  KivToggleChangeRadioGroup(b_, a_);
  EXPECT_EQ(log_, (CallLog{{"c", false}}));
  EXPECT_EQ(KivToggleGetCurrent(c_), Data(b_));
  ClickOn(a_);
  EXPECT_FALSE(IsSet(b_));
}

TEST_F(ToggleTest, RadioGroupThroughSetValues) {
  MakeGroup();
  Widget d = MakeToggle("d");
  XtVaSetValues(d, XtNradioGroup, b_, nullptr);
  RealizeAndWait();
  ClickOn(d);
  ClickOn(a_);
  EXPECT_FALSE(IsSet(d));
  XtVaSetValues(d, XtNradioGroup, nullptr, nullptr);
  ClickOn(d);
  EXPECT_TRUE(IsSet(a_));
}

TEST_F(ToggleTest, DestroyingAMemberKeepsTheRestOfTheGroup) {
  MakeGroup();
  RealizeAndWait();
  ClickOn(b_);
  XtDestroyWidget(b_);
  ProcessPending();
  EXPECT_EQ(KivToggleGetCurrent(a_), nullptr);
  ClickOn(a_);
  ClickOn(c_);
  EXPECT_FALSE(IsSet(a_));
  EXPECT_EQ(KivToggleGetCurrent(a_), Data(c_));
  XtDestroyWidget(a_);
  XtDestroyWidget(c_);  // the last member: the group is gone
  ProcessPending();
}

TEST_F(ToggleTest, StateSetValuesRepaintsWithoutCallbacks) {
  MakeGroup();
  RealizeAndWait();
  ClickOn(a_);
  log_.clear();
  XtVaSetValues(b_, XtNstate, True, nullptr);
  EXPECT_TRUE(IsSet(b_));
  EXPECT_FALSE(IsSet(a_));
  EXPECT_EQ(log_, (CallLog{{"a", false}})) << "only the member turned off is told";
  EXPECT_EQ(Inside(b_), black_);
  XtVaSetValues(b_, XtNstate, False, nullptr);
  EXPECT_FALSE(IsSet(b_));
  EXPECT_EQ(Inside(b_), white_);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(ToggleTest, BecomingInsensitiveKeepsARequestedState) {
  Widget t = MakeToggle("t");
  Widget u = MakeToggle("u");
  RealizeAndWait();
  ClickOn(t);
  ClickOn(u);
  XtVaSetValues(t, XtNsensitive, False, XtNstate, True, nullptr);
  XtVaSetValues(u, XtNsensitive, False, XtNstate, False, nullptr);
  EXPECT_TRUE(IsSet(t));
  EXPECT_FALSE(IsSet(u));
}

// A toggle's "radioGroup" naming something that is not a toggle joins no
// group instead of reading a node the widget does not have.
TEST_F(ToggleTest, RadioGroupNamingAnotherClassJoinsNothing) {
  Widget plain = MakeButton(commandWidgetClass, "plain", {}, 300);
  Widget t =
      MakeToggle("t", {{const_cast<char*>(XtNradioGroup), reinterpret_cast<XtArgVal>(plain)}});
  EXPECT_EQ(AsToggle(t)->toggle.radio_group, nullptr);
  KivToggleChangeRadioGroup(t, t);  // nor is a toggle its own group
  EXPECT_EQ(AsToggle(t)->toggle.radio_group, nullptr);
  EXPECT_EQ(KivToggleGetCurrent(plain), nullptr);
  KivToggleSetCurrent(plain, nullptr);
  KivToggleUnsetCurrent(plain);
}

// ---------------------------------------------------------------------------
// Strings from the resource database

class ToggleResourcesTest : public ToggleTest {
 protected:
  std::vector<std::string> FallbackResources() override {
    return {"*b.radioGroup: a", "*c.radioGroup: a", "*c.state: on", "*a.state: True"};
  }
};

TEST_F(ToggleResourcesTest, RadioGroupAndStateFromAResourceFile) {
  a_ = MakeToggle("a");
  b_ = MakeToggle("b");
  c_ = MakeToggle("c");
  EXPECT_TRUE(Warnings().empty());
  EXPECT_FALSE(IsSet(a_)) << "c, created set, turned a off";
  EXPECT_TRUE(IsSet(c_));
  EXPECT_EQ(AsToggle(b_)->toggle.widget, a_);
  RealizeAndWait();
  ClickOn(b_);
  EXPECT_FALSE(IsSet(c_));
  EXPECT_EQ(KivToggleGetCurrent(a_), Data(b_));
}

// ---------------------------------------------------------------------------
// Class initialization

TEST(ToggleClassDeathTest, CommandWithoutSetAndUnsetIsFatal) {
  EXPECT_EXIT(
      {
        XtToolkitInitialize();
        XtSetErrorMsgHandler(kivtest::PrintNamedError);
        commandClassRec.core_class.num_actions = 0;  // a Command without actions
        XtInitializeWidgetClass(toggleWidgetClass);
      },
      ::testing::ExitedWithCode(1),
      "unresolvedBindings/toggle/KivError: "
      "Aborting, due to errors resolving bindings in the Toggle widget\\.");
}

}  // namespace
