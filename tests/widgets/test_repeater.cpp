// SPDX-License-Identifier: MIT
// Repeater: a button held through XTEST repeats on the decaying schedule,
// the start and stop callbacks bracket a sequence, and every way a sequence
// can end (release, release outside, insensitivity, destruction, a callback
// destroying the button) leaves no repetition behind.
#include "ButtonTest.h"
#include "TimerWait.h"

#include <X11/extensions/XTest.h>
#include <kiv/RepeaterP.h>

#include <chrono>
#include <climits>
#include <vector>

namespace {

using kivtest::ButtonTest;
using Clock = std::chrono::steady_clock;

// Records the raised flag of every frame drawn, to see a flash pop the
// button up and down again.
std::vector<bool> g_frames;

void RecordingDrawShadows(Widget w, XEvent* event, Region region, Boolean raised) {
  g_frames.push_back(raised);
  repeaterClassRec.threeD_class.draw_shadows(w, event, region, raised);
}

RepeaterClassRec MakeRecordingRepeater() {
  RepeaterClassRec rec{};
  rec.core_class =
      kivtest::InheritingCorePart(repeaterWidgetClass, "RecordingRepeater", sizeof(RepeaterRec));
  rec.core_class.tm_table = XtInheritTranslations;
  rec.simple_class.change_sensitive = XtInheritChangeSensitive;
  rec.threeD_class.draw_shadows = RecordingDrawShadows;
  return rec;
}

RepeaterClassRec recordingRepeaterClassRec = MakeRecordingRepeater();

class RepeaterTest : public kivtest::WithTimerWait<ButtonTest> {
 protected:
  Widget MakeRepeater(std::vector<Arg> args = {}, WidgetClass wc = repeaterWidgetClass) {
    Widget w = MakeButton(wc, "repeater", std::move(args));
    XtAddCallback(w, XtNcallback, OnCallback, this);
    XtAddCallback(w, XtNstartCallback, Count, &starts_);
    XtAddCallback(w, XtNstopCallback, Count, &stops_);
    return w;
  }
  static RepeaterWidget AsRepeater(Widget w) { return reinterpret_cast<RepeaterWidget>(w); }

  static void OnCallback(Widget w, XtPointer self, XtPointer call_data) {
    auto* test = static_cast<RepeaterTest*>(self);
    EXPECT_EQ(call_data, nullptr);
    test->times_.push_back(Clock::now());
    test->next_delays_.push_back(AsRepeater(w)->repeater.next_delay);
    if (test->on_call_) test->on_call_(w);
  }
  static void Count(Widget, XtPointer count, XtPointer call_data) {
    EXPECT_EQ(call_data, nullptr);
    ++*static_cast<int*>(count);
  }

  bool WaitForCalls(size_t n, int timeout_ms = 3000) {
    return WaitFor([&] { return times_.size() >= n; }, timeout_ms);
  }
  long GapMs(size_t i) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(times_[i] - times_[i - 1]).count();
  }

  std::vector<Clock::time_point> times_;
  std::vector<int> next_delays_;  // as seen by each call
  std::function<void(Widget)> on_call_;
  int starts_ = 0, stops_ = 0;
};

TEST_F(RepeaterTest, HeldButtonRepeatsOnTheDecayingSchedule) {
  Widget w = MakeRepeater();
  RealizeAndWait();
  MovePointer(w, 30, 15);
  PressButton();
  EXPECT_EQ(starts_, 1);
  // (On a loaded machine the first repetition may already have come.)
  ASSERT_GE(times_.size(), 1u) << "a call at the press";
  EXPECT_TRUE(AsRepeater(w)->command.set);
  ASSERT_TRUE(WaitForCalls(7));
  ReleaseButton();
  EXPECT_EQ(stops_, 1);
  EXPECT_FALSE(AsRepeater(w)->command.set);
  EXPECT_EQ(AsRepeater(w)->repeater.timer, 0u);

  // Calls at 0, 200, 250, 295, 335, 370, 400 ms: each repetition sees the
  // interval that comes after it.
  const int expected_gap[] = {0, 200, 50, 45, 40, 35, 30};
  for (size_t i = 1; i < 7; ++i) {
    // Never early (a millisecond for the clocks' rounding); late only by
    // what a loaded machine may add.
    EXPECT_GE(GapMs(i), expected_gap[i] - 1) << "call " << i;
    EXPECT_LE(GapMs(i), expected_gap[i] + 1000) << "call " << i;
    if (i + 1 < 7) EXPECT_EQ(next_delays_[i], expected_gap[i + 1]) << "call " << i;
  }

  const size_t calls = times_.size();
  ProcessFor(150);  // past any interval of the sequence
  EXPECT_EQ(times_.size(), calls) << "no repetition after the release";
  EXPECT_EQ(stops_, 1);
}

// The arithmetic of the interval: each repetition reports the interval that
// follows it.
TEST_F(RepeaterTest, IntervalsDecayToTheMinimum) {
  struct Case {
    const char* what;
    int repeat, minimum, decay;
    std::vector<int> intervals;
  };
  const Case cases[] = {
      {"defaults", 50, 10, 5, {50, 45, 40, 35}},
      {"down to the minimum", 12, 5, 4, {12, 8, 5, 5}},
      {"no decay repeats at the repeat delay", 6, 1, 0, {6, 6, 6, 6}},
      {"minimum above the repeat delay", 3, 9, 5, {3, 9, 9}},
      {"negative minimum counts as 0", 4, -20, 2, {4, 2, 0, 0}},
      {"negative decay lengthens", 2, 1, -3, {2, 5, 8}},
      {"the lengthening saturates", 2, 1, INT_MIN + 1, {2, INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    times_.clear();
    next_delays_.clear();
    Widget w = MakeRepeater({{const_cast<char*>(XtNinitialDelay), 1},
                             {const_cast<char*>(XtNrepeatDelay), c.repeat},
                             {const_cast<char*>(XtNminimumDelay), c.minimum},
                             {const_cast<char*>(XtNdecay), c.decay}});
    EXPECT_EQ(AsRepeater(w)->repeater.minimum_delay, std::max(c.minimum, 0));
    XtCallActionProc(w, "start", nullptr, nullptr, 0);
    ASSERT_TRUE(WaitForCalls(1 + c.intervals.size()));
    XtCallActionProc(w, "stop", nullptr, nullptr, 0);
    for (size_t i = 0; i < c.intervals.size(); ++i)
      EXPECT_EQ(next_delays_[i + 1], c.intervals[i]) << "repetition " << i + 1;
    XtDestroyWidget(w);
  }
}

TEST_F(RepeaterTest, RaisingTheMinimumRaisesTheNextInterval) {
  Widget w = MakeRepeater();
  EXPECT_EQ(AsRepeater(w)->repeater.next_delay, 50);
  XtVaSetValues(w, XtNminimumDelay, 80, nullptr);
  EXPECT_EQ(AsRepeater(w)->repeater.next_delay, 80);
  XtVaSetValues(w, XtNminimumDelay, 20, nullptr);
  EXPECT_EQ(AsRepeater(w)->repeater.next_delay, 80) << "lowering it leaves the interval";
}

// Zero delays are timed as one millisecond: the release is still read.
TEST_F(RepeaterTest, ZeroDelaysStillLetTheReleaseThrough) {
  Widget w = MakeRepeater({{const_cast<char*>(XtNinitialDelay), 0},
                           {const_cast<char*>(XtNrepeatDelay), -5},
                           {const_cast<char*>(XtNminimumDelay), 0}});
  RealizeAndWait();
  MovePointer(w, 30, 15);
  // Straight to the server: the harness's press waits for a quiet queue,
  // which millisecond timers never give.
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  ASSERT_TRUE(WaitForCalls(20));
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  ASSERT_TRUE(WaitFor([&] { return stops_ == 1; }));
  const size_t calls = times_.size();
  ProcessFor(20);
  EXPECT_EQ(times_.size(), calls);
}

TEST_F(RepeaterTest, LeavingKeepsRepeatingUntilTheReleaseOutside) {
  Widget w = MakeRepeater(
      {{const_cast<char*>(XtNinitialDelay), 20}, {const_cast<char*>(XtNrepeatDelay), 20}});
  RealizeAndWait();
  MovePointer(w, 30, 15);
  PressButton();
  MovePointerAway();
  ProcessPending();
  EXPECT_EQ(AsRepeater(w)->command.highlighted, KivHighlightNone);
  EXPECT_TRUE(AsRepeater(w)->command.set) << "leaving only drops the highlight";
  ASSERT_TRUE(WaitForCalls(3)) << "the repetitions go on outside";
  ReleaseButton();
  EXPECT_EQ(stops_, 1);
  EXPECT_FALSE(AsRepeater(w)->command.set);
  const size_t calls = times_.size();
  ProcessFor(60);
  EXPECT_EQ(times_.size(), calls);
}

// Ways a running sequence ends without a release: none leaves a repetition.
TEST_F(RepeaterTest, InsensitivityAndDestructionEndTheSequence) {
  enum class End { Insensitive, ParentInsensitive, Destroy, CallbackDestroys };
  for (End end : {End::Insensitive, End::ParentInsensitive, End::Destroy, End::CallbackDestroys}) {
    SCOPED_TRACE(static_cast<int>(end));
    times_.clear();
    stops_ = 0;
    XtSetSensitive(holder_, True);
    Widget w = MakeRepeater(
        {{const_cast<char*>(XtNinitialDelay), 10}, {const_cast<char*>(XtNrepeatDelay), 10}});
    XtRealizeWidget(top_);
    if (end == End::CallbackDestroys)
      on_call_ = [this](Widget self) {
        if (times_.size() == 2) XtDestroyWidget(self);  // from the timer: freed at once
      };
    XtCallActionProc(w, "set", nullptr, nullptr, 0);
    XtCallActionProc(w, "start", nullptr, nullptr, 0);
    ASSERT_TRUE(WaitForCalls(2));
    switch (end) {
      case End::Insensitive:
      case End::ParentInsensitive:
        XtSetSensitive(end == End::Insensitive ? w : holder_, False);
        EXPECT_EQ(stops_, 1) << "the sequence ends as on a release";
        EXPECT_EQ(AsRepeater(w)->repeater.timer, 0u);
        EXPECT_FALSE(AsRepeater(w)->command.set);
        break;
      case End::Destroy: XtDestroyWidget(w); break;
      case End::CallbackDestroys: break;
    }
    const size_t calls = times_.size();
    ProcessFor(40);
    EXPECT_EQ(times_.size(), calls);
    on_call_ = nullptr;
    if (end == End::Insensitive || end == End::ParentInsensitive) XtDestroyWidget(w);
    ProcessPending();
  }
}

// Destroyed by its own callback at the press (during event dispatch, so the
// destruction is deferred): no timer is left to fire.
TEST_F(RepeaterTest, CallbackDestroyingAtThePressLeavesNoTimer) {
  Widget w = MakeRepeater({{const_cast<char*>(XtNinitialDelay), 10}});
  on_call_ = [](Widget self) { XtDestroyWidget(self); };
  RealizeAndWait();
  MovePointer(w, 30, 15);
  PressButton();
  EXPECT_EQ(times_.size(), 1u);
  on_call_ = nullptr;
  ProcessFor(40);
  EXPECT_EQ(times_.size(), 1u);
  ReleaseButton();
}

TEST_F(RepeaterTest, FlashPopsTheButtonUpAndDownAtEachRepetition) {
  for (Boolean flash : {False, True}) {
    SCOPED_TRACE(flash ? "flash" : "no flash");
    times_.clear();
    Widget w = MakeRepeater(
        {{const_cast<char*>(XtNflash), flash}, {const_cast<char*>(XtNinitialDelay), 5}},
        reinterpret_cast<WidgetClass>(&recordingRepeaterClassRec));
    if (XtIsRealized(top_))
      ProcessPending();  // realized with its parent: wait for its expose
    else
      RealizeAndWait();
    XtCallActionProc(w, "set", nullptr, nullptr, 0);
    XtCallActionProc(w, "start", nullptr, nullptr, 0);
    g_frames.clear();
    ASSERT_TRUE(WaitForCalls(2));
    XtCallActionProc(w, "stop", nullptr, nullptr, 0);
    if (flash)
      EXPECT_EQ(g_frames, (std::vector<bool>{true, false})) << "drawn up, then down";
    else
      EXPECT_TRUE(g_frames.empty());
    EXPECT_EQ(Inside(w), black_) << "ends drawn pressed";
    EXPECT_EQ(LeftBand(w), bottom_shadow_);
    XtDestroyWidget(w);
    ProcessPending();
  }
}

}  // namespace
