// SPDX-License-Identifier: MIT
// StripChart: a time series drawn as one-pixel bars, left to right, in a
// sunken frame.  A timer asks the application for each value; at the right
// edge the chart shifts left, copying the columns it keeps.  Horizontal
// lines mark the whole units of the scale, which grows while values exceed
// it and shrinks back when a shift drops the large ones.
#include <kiv/StripChartP.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/Graphics.h"
#include "init/Resources.h"
#include "base/CallbackSurvival.h"

namespace {

// ---------------------------------------------------------------------------
// Resources

#define OFFSET(field) XtOffsetOf(StripChartRec, field)

XtResource resources[] = {
    KIV_RESOURCE(XtNwidth, XtCWidth, XtRDimension, sizeof(Dimension), OFFSET(core.width),
                 XtRImmediate, 120),
    KIV_RESOURCE(XtNheight, XtCHeight, XtRDimension, sizeof(Dimension), OFFSET(core.height),
                 XtRImmediate, 120),
    KIV_RESOURCE(XtNupdate, XtCInterval, XtRInt, sizeof(int), OFFSET(strip_chart.update),
                 XtRImmediate, 10),
    KIV_RESOURCE(XtNminScale, XtCScale, XtRInt, sizeof(int), OFFSET(strip_chart.min_scale),
                 XtRImmediate, 1),
    KIV_RESOURCE(XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel),
                 OFFSET(strip_chart.foreground_pixel), XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNhighlight, XtCForeground, XtRPixel, sizeof(Pixel),
                 OFFSET(strip_chart.highlight_pixel), XtRString, XtDefaultForeground),
    KIV_RESOURCE(XtNgetValue, XtCCallback, XtRCallback, sizeof(XtCallbackList),
                 OFFSET(strip_chart.get_value_callbacks), XtRCallback, nullptr),
    KIV_RESOURCE(XtNjumpScroll, XtCJumpScroll, XtRInt, sizeof(int), OFFSET(strip_chart.jump_value),
                 XtRImmediate, -1),
};

#undef OFFSET

// ---------------------------------------------------------------------------
// Class record

void Initialize(Widget, Widget, ArgList, Cardinal*);
void Destroy(Widget);
void Resize(Widget);
void Redisplay(Widget, XEvent*, Region);
Boolean SetValues(Widget, Widget, Widget, ArgList, Cardinal*);

}  // namespace

extern "C" {

StripChartClassRec stripChartClassRec = {
    .core_class =
        {
            .superclass = reinterpret_cast<WidgetClass>(&threeDClassRec),
            .class_name = const_cast<char*>("StripChart"),
            .widget_size = sizeof(StripChartRec),
            .class_initialize = KivInitializeWidgetSet,
            .class_part_initialize = nullptr,
            .class_inited = False,
            .initialize = Initialize,
            .initialize_hook = nullptr,
            .realize = XtInheritRealize,
            .actions = nullptr,
            .num_actions = 0,
            .resources = resources,
            .num_resources = XtNumber(resources),
            .xrm_class = NULLQUARK,
            .compress_motion = True,
            .compress_exposure = XtExposeCompressMultiple | XtExposeGraphicsExposeMerged,
            .compress_enterleave = True,
            .visible_interest = False,
            .destroy = Destroy,
            .resize = Resize,
            .expose = Redisplay,
            .set_values = SetValues,
            .set_values_hook = nullptr,
            .set_values_almost = nullptr,
            .get_values_hook = nullptr,
            .accept_focus = nullptr,
            .version = XtVersion,
            .callback_private = nullptr,
            .tm_table = nullptr,
            .query_geometry = XtInheritQueryGeometry,
            .display_accelerator = XtInheritDisplayAccelerator,
            .extension = nullptr,
        },
    .simple_class = {.change_sensitive = XtInheritChangeSensitive},
    .threeD_class = {.draw_shadows = XtInheritDrawShadows},
    .strip_chart_class = {.extension = nullptr},
};

WidgetClass stripChartWidgetClass = reinterpret_cast<WidgetClass>(&stripChartClassRec);

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// Geometry and values

// The largest value stored: its scale, the value + 1, still fits an int.
constexpr double kLargestValue = static_cast<double>(INT_MAX - 1);

StripChartWidget AsChart(Widget w) { return reinterpret_cast<StripChartWidget>(w); }
Widget AsWidget(StripChartWidget sw) { return reinterpret_cast<Widget>(sw); }

struct Inside {
  int s;       // shadow width: column c is drawn at x = s + c
  int width;   // W, in columns
  int height;  // H
};

Inside InsideOf(StripChartWidget sw) {
  const int s = sw->threeD.shadow_width;
  return {s, sw->core.width - 2 * s, sw->core.height - 2 * s};
}

// The columns the store can fill: the inner width, but never beyond the
// store, so that a wider chart shifts earlier.
int Capacity(const Inside& in) { return std::clamp(in.width, 0, KIV_STRIPCHART_CAPACITY); }

// What the store keeps of a value: not-a-number and values below 0 draw no
// bar, and values too large to scale to are cut to the largest one.
double Sanitized(double value) {
  if (std::isnan(value) || value < 0.0) return 0.0;
  return std::min(value, kLargestValue);
}

int Truncated(double value) { return static_cast<int>(value); }

// The spacing of the scale lines, in pixels (integer division).
int LineSpacing(StripChartWidget sw, const Inside& in) {
  return in.height > 0 ? in.height / sw->strip_chart.scale : 0;
}

// The scale lines that fall on distinct rows: with a spacing of 0 every
// line is on the top row, and one line draws them all.
int DistinctLines(StripChartWidget sw, const Inside& in) {
  const int lines = sw->strip_chart.scale - 1;
  return LineSpacing(sw, in) == 0 ? std::min(lines, 1) : lines;
}

GC MakeGC(Widget w, Pixel pixel) { return kiv::GetForegroundGC(w, pixel); }

void MakeGCs(StripChartWidget sw) {
  sw->strip_chart.foreground_gc = MakeGC(AsWidget(sw), sw->strip_chart.foreground_pixel);
  sw->strip_chart.highlight_gc = MakeGC(AsWidget(sw), sw->strip_chart.highlight_pixel);
}

void DrawFrame(StripChartWidget sw, XEvent* event, Region region) {
  Widget w = AsWidget(sw);
  reinterpret_cast<StripChartWidgetClass>(XtClass(w))
      ->threeD_class.draw_shadows(w, event, region, False);
}

void ClearWindow(StripChartWidget sw) {
  XClearWindow(XtDisplay(AsWidget(sw)), XtWindow(AsWidget(sw)));
}

// The points that mark the scale lines in one column when drawn with
// CoordModePrevious from the column's top: the first one carries the shadow
// offset, each next one is one spacing lower.
void ComputeScalePoints(StripChartWidget sw) {
  StripChartPart& p = sw->strip_chart;
  const Inside in = InsideOf(sw);
  const int count = p.scale > 1 ? DistinctLines(sw, in) : 0;
  if (count <= 0) {
    XtFree(reinterpret_cast<char*>(p.points));
    p.points = nullptr;
    p.num_points = 0;
    return;
  }
  p.points = reinterpret_cast<XPoint*>(
      XtRealloc(reinterpret_cast<char*>(p.points), count * sizeof(XPoint)));
  p.num_points = count;
  const short step = static_cast<short>(std::max(in.height, 0) / static_cast<double>(p.scale));
  for (int i = 0; i < count; ++i) p.points[i] = {0, step};
  p.points[0].y = static_cast<short>(p.points[0].y + in.s);
}

// The bar of one stored column, from the bottom of the inside up to the
// value's height on the scale.
void FillBar(StripChartWidget sw, const Inside& in, int column) {
  const StripChartPart& p = sw->strip_chart;
  const long long product = static_cast<long long>(p.value_data[column] * in.height);
  const int y = static_cast<int>(std::clamp<long long>(product / p.scale, 0, in.height));
  if (y == 0) return;
  XFillRectangle(XtDisplay(AsWidget(sw)), XtWindow(AsWidget(sw)), p.foreground_gc, in.s + column,
                 in.s + in.height - y, 1, y);
}

// The scale lines across the columns [from, to], kept inside the frame.
void DrawScaleLines(StripChartWidget sw, const Inside& in, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, in.width - 1);
  if (from > to || in.height <= 0) return;
  const int spacing = LineSpacing(sw, in);
  const int lines = DistinctLines(sw, in);
  for (int i = 1; i <= lines; ++i) {
    const int y = i * spacing + in.s;
    XDrawLine(XtDisplay(AsWidget(sw)), XtWindow(AsWidget(sw)), sw->strip_chart.highlight_gc,
              in.s + from, y, in.s + to, y);
  }
}

// Draws the stored columns from `left` on, `width` of them, with the scale
// lines over them, after raising or lowering the scale to the values.  When
// the scale changes the whole chart is drawn again.  Returns the interval.
int Repaint(StripChartWidget sw, int left, int width) {
  StripChartPart& p = sw->strip_chart;
  Widget w = AsWidget(sw);
  const Inside in = InsideOf(sw);

  int scale = p.scale;
  if (p.interval != 0 || scale <= Truncated(p.max_value)) scale = Truncated(p.max_value) + 1;
  scale = std::max(scale, p.min_scale);

  int lines_end;  // the last column the scale lines cover
  if (scale != p.scale) {
    p.scale = scale;
    left = 0;
    width = p.interval;
    lines_end = in.width - 1;
    ComputeScalePoints(sw);
    if (XtIsRealized(w)) {
      ClearWindow(sw);
      DrawFrame(sw, nullptr, nullptr);
    }
  } else {
    lines_end = left + width - 1;
  }

  if (XtIsRealized(w)) {
    // Only stored columns: those past the interval hold values from before
    // the last shift.
    const int end = std::min({left + width, p.interval, Capacity(in)});
    for (int c = std::max(left, 0); c < end; ++c) FillBar(sw, in, c);
    DrawScaleLines(sw, in, left, lines_end);
  }
  return p.interval;
}

// Shifts the store left when it is full, keeping the newest values; with
// `copy` the window follows (the kept columns are copied, not redrawn,
// unless the scale must change).  An unrealized chart shifts its store too,
// so that it never stores past its end.
void MoveChart(StripChartWidget sw, bool copy) {
  StripChartPart& p = sw->strip_chart;
  Widget w = AsWidget(sw);
  const Inside in = InsideOf(sw);
  const int capacity = Capacity(in);

  if (p.jump_value < 0) p.jump_value = -1;
  int kept = p.jump_value == -1 ? capacity / 2 : capacity - p.jump_value;
  // At least one column is freed, so the next value lands inside the chart.
  kept = std::clamp(kept, 0, std::max(capacity - 1, 0));
  kept = std::min(kept, p.interval);

  std::memmove(p.value_data, p.value_data + (p.interval - kept), kept * sizeof(double));
  p.interval = kept;

  const double old_max = p.max_value;
  p.max_value = 0.0;
  for (int c = 0; c < kept; ++c) p.max_value = std::max(p.max_value, p.value_data[c]);

  if (!copy || !XtIsRealized(w)) return;
  Display* dpy = XtDisplay(w);
  if (Truncated(old_max) != Truncated(p.max_value)) {
    ClearWindow(sw);
    Repaint(sw, 0, in.width);
    // The clear took the frame: draw it again whether or not the scale moved.
    DrawFrame(sw, nullptr, nullptr);
    return;
  }
  if (in.height <= 0) return;
  if (kept > 0)
    XCopyArea(dpy, XtWindow(w), XtWindow(w), p.highlight_gc, in.s + capacity - kept, in.s, kept,
              in.height, in.s, in.s);
  if (in.width > kept)
    XClearArea(dpy, XtWindow(w), in.s + kept, in.s, in.width - kept, in.height, False);
  DrawScaleLines(sw, in, kept, in.width - 1);
}

void Update(XtPointer, XtIntervalId*);

// "update" seconds; computed wide, so that no count of seconds overflows.
void AddTimer(StripChartWidget sw) {
  Widget w = AsWidget(sw);
  sw->strip_chart.interval_id =
      XtAppAddTimeOut(XtWidgetToApplicationContext(w),
                      static_cast<unsigned long>(sw->strip_chart.update) * 1000UL, Update, w);
}

void RemoveTimer(StripChartWidget sw) {
  if (sw->strip_chart.interval_id != 0) XtRemoveTimeOut(sw->strip_chart.interval_id);
  sw->strip_chart.interval_id = 0;
}

// One sample: time the next, make room, ask for the value, rescale if it
// does not fit, store it and draw its column.
void Update(XtPointer client_data, XtIntervalId*) {
  Widget w = static_cast<Widget>(client_data);
  StripChartWidget sw = AsChart(w);
  StripChartPart& p = sw->strip_chart;
  p.interval_id = 0;
  if (p.update > 0) AddTimer(sw);

  const Inside in = InsideOf(sw);
  if (p.interval >= Capacity(in)) MoveChart(sw, true);
  if (p.get_value_callbacks == nullptr) return;

  double value = 0.0;
  if (!kiv::CallCallbacksAndSurvive(w, XtNgetValue, &value)) return;
  value = Sanitized(value);
  // (A callback that resized the chart makes it shift at the next update.)
  if (p.interval >= KIV_STRIPCHART_CAPACITY) return;

  if (value > p.max_value) {
    p.max_value = value;
    if (XtIsRealized(w) && p.max_value > p.scale) {
      ClearWindow(sw);
      Repaint(sw, 0, in.width);
      DrawFrame(sw, nullptr, nullptr);
    }
  }

  p.value_data[p.interval] = value;
  if (XtIsRealized(w)) {
    const Inside now = InsideOf(sw);
    if (p.interval < now.width) {
      FillBar(sw, now, p.interval);
      if (p.points != nullptr) {
        p.points[0].x = static_cast<short>(now.s + p.interval);
        XDrawPoints(XtDisplay(w), XtWindow(w), p.highlight_gc, p.points, p.num_points,
                    CoordModePrevious);
      }
    }
    XFlush(XtDisplay(w));
  }
  ++p.interval;
}

// ---------------------------------------------------------------------------
// Methods

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  StripChartWidget sw = AsChart(new_w);
  StripChartPart& p = sw->strip_chart;
  // A scale below one unit would divide by zero.
  if (p.min_scale < 1) p.min_scale = 1;
  p.interval_id = 0;
  if (p.update > 0) AddTimer(sw);
  MakeGCs(sw);
  p.scale = p.min_scale;
  p.interval = 0;
  p.max_value = 0.0;
  p.points = nullptr;
  p.num_points = 0;
  ComputeScalePoints(sw);
}

void Destroy(Widget w) {
  StripChartWidget sw = AsChart(w);
  RemoveTimer(sw);
  XtFree(reinterpret_cast<char*>(sw->strip_chart.points));
  sw->strip_chart.points = nullptr;
  kiv::ReleaseGC(w, sw->strip_chart.foreground_gc);
  kiv::ReleaseGC(w, sw->strip_chart.highlight_gc);
}

// The scale lines' spacing follows the height.
void Resize(Widget w) { ComputeScalePoints(AsChart(w)); }

void Redisplay(Widget w, XEvent* event, Region region) {
  StripChartWidget sw = AsChart(w);
  DrawFrame(sw, event, region);
  const Inside in = InsideOf(sw);
  int left = 0, width = in.width;
  if (event != nullptr && event->type == Expose) {
    left = event->xexpose.x > in.s ? event->xexpose.x - in.s : 0;
    width = event->xexpose.width;
  } else if (event != nullptr && event->type == GraphicsExpose) {
    left = event->xgraphicsexpose.x > in.s ? event->xgraphicsexpose.x - in.s : 0;
    width = event->xgraphicsexpose.width;
  }
  if (left + width > in.width) width = in.width - left;
  Repaint(sw, left, width);
}

Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  StripChartWidget old_sw = AsChart(current), sw = AsChart(new_w);
  StripChartPart& p = sw->strip_chart;
  Boolean redisplay = False;

  if (p.min_scale < 1) p.min_scale = 1;
  if (old_sw->strip_chart.update != p.update) {
    RemoveTimer(sw);
    if (p.update > 0) AddTimer(sw);
  }

  if (p.min_scale > Truncated(p.max_value + 1)) redisplay = True;

  if (old_sw->strip_chart.foreground_pixel != p.foreground_pixel) {
    kiv::ReleaseGC(new_w, p.foreground_gc);
    p.foreground_gc = MakeGC(new_w, p.foreground_pixel);
    redisplay = True;
  }
  if (old_sw->strip_chart.highlight_pixel != p.highlight_pixel) {
    kiv::ReleaseGC(new_w, p.highlight_gc);
    p.highlight_gc = MakeGC(new_w, p.highlight_pixel);
    redisplay = True;
  }
  return redisplay;
}

}  // namespace
