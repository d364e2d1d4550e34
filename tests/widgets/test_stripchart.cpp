// SPDX-License-Identifier: MIT
// StripChart: a chart fed a scripted sequence of values, its columns read
// back from the server after each sample, after a rescale and after a
// shift; the update timer across set_values and destruction; values and
// settings outside the usual range.
#include "KivTest.h"
#include "TimerWait.h"

#include <X11/Composite.h>
#include <dlfcn.h>
#include <kiv/StripChartP.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

// The timers the library starts are recorded on their way to the
// Intrinsics, so that a test can run the chart's update at once, as often
// as it needs, instead of once a second.
namespace {
struct StartedTimer {
  unsigned long interval;
  XtTimerCallbackProc proc;
  XtPointer closure;
};
std::vector<StartedTimer> g_timers;
}  // namespace

extern "C" XtIntervalId XtAppAddTimeOut(XtAppContext app, unsigned long interval,
                                        XtTimerCallbackProc proc, XtPointer closure) {
  using Real = XtIntervalId (*)(XtAppContext, unsigned long, XtTimerCallbackProc, XtPointer);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XtAppAddTimeOut"));
  g_timers.push_back({interval, proc, closure});
  return real(app, interval, proc, closure);
}

namespace {

class StripChartTest : public kivtest::WithTimerWait<kivtest::HolderTest> {
 protected:
  void SetUp() override {
    HolderTest::SetUp();
    g_timers.clear();
  }
  std::pair<Dimension, Dimension> HolderSize() const override { return {300, 200}; }

  // A chart in distinct colours: black bars, green scale lines, white
  // inside, red top and blue bottom shadows 2 pixels wide.  Its getValue
  // callback hands out next_value_.  "update" is 1 at creation, so that the
  // update procedure is learnt, and then 0 unless asked otherwise.
  Widget MakeChart(std::vector<Arg> args = {}, int width = 60, int height = 50, int update = 0) {
    auto add = [&](const char* resource, XtArgVal value) {
      args.insert(args.begin(), Arg{const_cast<char*>(resource), value});
    };
    add(XtNwidth, width);
    add(XtNheight, height);
    add(XtNupdate, 1);
    add(XtNbackground, static_cast<XtArgVal>(white_));
    add(XtNforeground, static_cast<XtArgVal>(black_));
    add(XtNhighlight, static_cast<XtArgVal>(green_));
    add(XtNbeNiceToColormap, False);
    add(XtNtopShadowPixel, static_cast<XtArgVal>(red_));
    add(XtNbottomShadowPixel, static_cast<XtArgVal>(blue_));
    Widget w = XtCreateManagedWidget("chart", stripChartWidgetClass, holder_, args.data(),
                                     static_cast<Cardinal>(args.size()));
    for (const StartedTimer& t : g_timers)
      if (t.closure == w) update_ = t.proc;
    EXPECT_NE(update_, nullptr);
    if (update != 1) XtVaSetValues(w, XtNupdate, update, nullptr);
    XtAddCallback(w, XtNgetValue, GiveValue, this);
    return w;
  }
  static void GiveValue(Widget, XtPointer self, XtPointer value) {
    auto* test = static_cast<StripChartTest*>(self);
    *static_cast<double*>(value) = test->next_value_;
    ++test->calls_;
    if (test->on_call_) test->on_call_();
  }
  static StripChartPart& Part(Widget w) {
    return reinterpret_cast<StripChartWidget>(w)->strip_chart;
  }

  // One update, as the timer would run it.
  void Sample(Widget w, double value) {
    next_value_ = value;
    XtIntervalId id = 0;
    update_(w, &id);
  }

  // Column c of the inside (shadow 2): the height of its bar, and which
  // rows hold a scale line (green) in it.
  struct Column {
    int bar = 0;
    std::vector<int> lines;
  };
  Column ColumnAt(XImage* image, int c, int height) {
    Column col;
    const int x = 2 + c;
    // The bar runs up from the bottom row; scale-line points may cross it.
    const int bottom = height - 3;
    for (int y = bottom; y >= 2; --y) {
      const unsigned long pixel = XGetPixel(image, x, y);
      if (pixel == black_)
        col.bar = bottom - y + 1;
      else if (pixel != green_)
        break;
    }
    for (int row = 2; row < height - 2; ++row)
      if (XGetPixel(image, x, row) == green_) col.lines.push_back(row);
    return col;
  }

  XtTimerCallbackProc update_ = nullptr;
  double next_value_ = 0.0;
  int calls_ = 0;
  std::function<void()> on_call_;
};

TEST_F(StripChartTest, EachSampleDrawsOneBarInTheNextColumn) {
  Widget w = MakeChart();  // inside 56 x 46
  RealizeAndWait();
  const double values[] = {0.0, 0.5, 1.0, 0.25, 0.0};
  const int heights[] = {0, 23, 46, 11, 0};  // value x 46, truncated
  for (int i = 0; i < 5; ++i) {
    Sample(w, values[i]);
    auto image = Grab(w);
    for (int c = 0; c <= i; ++c) EXPECT_EQ(ColumnAt(image.get(), c, 50).bar, heights[c]) << c;
    EXPECT_EQ(ColumnAt(image.get(), i + 1, 50).bar, 0) << "nothing right of the newest";
  }
  EXPECT_EQ(Part(w).interval, 5);
  EXPECT_EQ(Part(w).scale, 1);
  EXPECT_EQ(Part(w).points, nullptr) << "scale 1: no scale lines";
  // The frame is sunken: bottom shadow along the top and left.
  auto image = Grab(w);
  EXPECT_EQ(XGetPixel(image.get(), 0, 25), blue_);
  EXPECT_EQ(XGetPixel(image.get(), 59, 25), red_);
}

TEST_F(StripChartTest, AValueAboveTheScaleRescalesTheWholeChart) {
  Widget w = MakeChart();
  RealizeAndWait();
  Sample(w, 0.5);
  Sample(w, 2.5);  // scale 1 -> 3, lines every 46 / 3 = 15 pixels
  EXPECT_EQ(Part(w).scale, 3);
  ASSERT_NE(Part(w).points, nullptr);
  auto image = Grab(w);
  // Bars: (int)(value x 46) / 3.
  EXPECT_EQ(ColumnAt(image.get(), 0, 50).bar, 7);
  EXPECT_EQ(ColumnAt(image.get(), 1, 50).bar, 38);
  // Two scale lines at 2 + 15 and 2 + 30, across the whole inside, over
  // the empty columns and up to the last one; the frame is left whole.
  for (int c : {2, 30, 55})
    EXPECT_EQ(ColumnAt(image.get(), c, 50).lines, (std::vector<int>{17, 32})) << c;
  EXPECT_EQ(XGetPixel(image.get(), 58, 17), red_) << "the lines stay inside the frame";
  EXPECT_EQ(XGetPixel(image.get(), 1, 17), blue_);

  // A new column draws its own scale-line points.
  Sample(w, 0.0);
  image = Grab(w);
  EXPECT_EQ(ColumnAt(image.get(), 2, 50).lines, (std::vector<int>{17, 32}));

  // An expose repaints the same picture.
  auto before = Grab(w);
  XClearArea(dpy_, XtWindow(w), 0, 0, 0, 0, True);
  ProcessPending();
  auto after = Grab(w);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(XGetPixel(after.get(), x, y), XGetPixel(before.get(), x, y)) << x << "," << y;
}

// A full chart shifts before the next value: the newest columns are kept
// in their new places, the rest is cleared.
TEST_F(StripChartTest, AFullChartShiftsByTheJump) {
  struct Case {
    int width, jump;
    int kept;
  };
  // Inner widths 116 (the default size) and 117; a jump of 10; a jump of
  // 0 still frees one column.
  const Case cases[] = {{120, -1, 58}, {121, -1, 58}, {121, -7, 58}, {121, 10, 107}, {121, 0, 116}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " jump " << c.jump);
    Widget w = MakeChart({{const_cast<char*>(XtNjumpScroll), c.jump}}, c.width, 50);
    if (XtIsRealized(top_))
      ProcessPending();
    else
      RealizeAndWait();
    const int inner = c.width - 4;
    auto value_of = [](int i) { return (i % 7 + 1) / 8.0; };
    for (int i = 0; i < inner; ++i) Sample(w, value_of(i));
    EXPECT_EQ(Part(w).interval, inner) << "full, not shifted yet";
    Sample(w, 0.0);  // shifts, then stores at the first free column
    ASSERT_EQ(Part(w).interval, c.kept + 1);
    auto image = Grab(w);
    for (int col = 0; col < c.kept; ++col) {
      const int value_index = inner - c.kept + col;
      ASSERT_EQ(ColumnAt(image.get(), col, 50).bar, static_cast<int>(value_of(value_index) * 46))
          << "column " << col;
    }
    for (int col = c.kept; col < inner; ++col)
      ASSERT_EQ(ColumnAt(image.get(), col, 50).bar, 0) << "column " << col;
    XtDestroyWidget(w);
    ProcessPending();
  }
}

TEST_F(StripChartTest, TheScaleComesBackWhenAShiftDropsTheLargeValues) {
  Widget w = MakeChart({{const_cast<char*>(XtNjumpScroll), 10}}, 24, 50);  // 20 columns
  RealizeAndWait();
  Sample(w, 3.2);
  for (int i = 1; i < 20; ++i) Sample(w, 0.5);
  EXPECT_EQ(Part(w).scale, 4);
  Sample(w, 0.5);  // the shift drops the 3.2
  EXPECT_EQ(Part(w).scale, 1);
  EXPECT_EQ(Part(w).max_value, 0.5);
  auto image = Grab(w);
  for (int col = 0; col < 11; ++col) {
    Column column = ColumnAt(image.get(), col, 50);
    EXPECT_EQ(column.bar, 23) << col;
    EXPECT_TRUE(column.lines.empty()) << col;
  }
  EXPECT_EQ(XGetPixel(image.get(), 0, 25), blue_) << "the frame is drawn again";
  EXPECT_EQ(XGetPixel(image.get(), 23, 25), red_);
}

// A minimum scale that keeps the scale where it is: the redrawn chart
// still gets its frame back.
TEST_F(StripChartTest, ARedrawAtAnUnchangedScaleKeepsTheFrame) {
  Widget w = MakeChart(
      {{const_cast<char*>(XtNjumpScroll), 10}, {const_cast<char*>(XtNminScale), 5}}, 24, 50);
  RealizeAndWait();
  Sample(w, 3.2);
  for (int i = 1; i < 21; ++i) Sample(w, 1.5);
  EXPECT_EQ(Part(w).scale, 5);
  auto image = Grab(w);
  EXPECT_EQ(XGetPixel(image.get(), 0, 25), blue_);
  EXPECT_EQ(XGetPixel(image.get(), 23, 25), red_);
}

// What is stored of values the chart cannot draw as they are, and that
// drawing them stays bounded.
TEST_F(StripChartTest, ValuesOutsideTheScaleableRangeAreStoredBounded) {
  const double kLargest = static_cast<double>(INT_MAX - 1);
  struct Case {
    double value, stored;
  };
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0.0},
      {-1.0, 0.0},
      {-std::numeric_limits<double>::infinity(), 0.0},
      {std::numeric_limits<double>::infinity(), kLargest},
      {1e300, kLargest},
  };
  Widget w = MakeChart();
  RealizeAndWait();
  for (const Case& c : cases) Sample(w, c.value);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Part(w).value_data[i], cases[i].stored) << i;
  EXPECT_EQ(Part(w).scale, INT_MAX);
  EXPECT_EQ(Part(w).num_points, 1) << "all lines fall on the top row: one draws them";
  auto image = Grab(w);
  EXPECT_EQ(ColumnAt(image.get(), 0, 50).bar, 0);
  EXPECT_EQ(ColumnAt(image.get(), 3, 50).bar, 45) << "one row below the line on top";
  EXPECT_EQ(ColumnAt(image.get(), 3, 50).lines, (std::vector<int>{2}));
}

TEST_F(StripChartTest, SettingsOutsideTheUsualRange) {
  Widget w = MakeChart({{const_cast<char*>(XtNminScale), -3}});
  EXPECT_EQ(Part(w).min_scale, 1) << "a scale below one unit counts as one";
  XtVaSetValues(w, XtNminScale, 0, nullptr);
  EXPECT_EQ(Part(w).min_scale, 1);

  // "update" in seconds: no count of seconds overflows the milliseconds;
  // 0 and below start no timer.
  struct Case {
    int update;
    bool timer;
    unsigned long interval;
  };
  const Case cases[] = {
      {2, true, 2000}, {INT_MAX, true, 2147483647000UL}, {0, false, 0}, {-5, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    g_timers.clear();
    XtVaSetValues(w, XtNupdate, c.update, nullptr);
    EXPECT_EQ(Part(w).interval_id != 0, c.timer);
    ASSERT_EQ(g_timers.size(), c.timer ? 1u : 0u);
    if (c.timer) EXPECT_EQ(g_timers[0].interval, c.interval);
  }
}

// An unrealized chart still shifts its store when it is full.
TEST_F(StripChartTest, AnUnrealizedChartNeverStoresPastItsEnd) {
  Widget w = MakeChart();
  for (int i = 0; i < 3000; ++i) Sample(w, i);
  EXPECT_LE(Part(w).interval, 56);
  EXPECT_EQ(Part(w).value_data[Part(w).interval - 1], 2999.0);
  EXPECT_EQ(Part(w).max_value, 2999.0);
}

TEST_F(StripChartTest, WithoutGetValueCallbacksTheChartDoesNotAdvance) {
  Widget w = MakeChart();
  XtRemoveAllCallbacks(w, XtNgetValue);
  Sample(w, 1.0);
  EXPECT_EQ(Part(w).interval, 0);
}

// Destroyed by its getValue callback, from the timer (so freed at once):
// the update touches nothing of it afterwards, and the next update it had
// already timed goes with it.
TEST_F(StripChartTest, ACallbackMayDestroyTheChart) {
  Widget w = MakeChart();
  RealizeAndWait();
  Part(w).update = 1;  // the next update is timed, without a timer pending now
  on_call_ = [&] { XtDestroyWidget(w); };
  Sample(w, 1.0);
  EXPECT_EQ(calls_, 1);
  on_call_ = nullptr;
  ProcessFor(1300);
  EXPECT_EQ(calls_, 1);
}

// Real time: the timer samples every "update" seconds, follows a change of
// it, stops at 0, and goes with the widget.
TEST_F(StripChartTest, TheTimerFollowsUpdateAndEndsWithTheWidget) {
  Widget w = MakeChart({}, 60, 50, 1);
  RealizeAndWait();
  ASSERT_TRUE(WaitFor([&] { return calls_ >= 2; }, 6000));
  EXPECT_GE(Part(w).interval, 2);

  XtVaSetValues(w, XtNupdate, 0, nullptr);
  EXPECT_EQ(Part(w).interval_id, 0u);
  int before = calls_;
  ProcessFor(1300);
  EXPECT_EQ(calls_, before) << "0 stops the updates";

  g_timers.clear();
  XtVaSetValues(w, XtNupdate, 1, nullptr);
  XtVaSetValues(w, XtNupdate, 1, nullptr);  // unchanged: no second timer
  EXPECT_EQ(g_timers.size(), 1u);
  before = calls_;
  ASSERT_TRUE(WaitFor([&] { return calls_ > before; }, 4000));

  XtDestroyWidget(w);
  before = calls_;
  ProcessFor(1300);
  EXPECT_EQ(calls_, before);
}

}  // namespace
