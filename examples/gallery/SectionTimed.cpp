// SPDX-License-Identifier: MIT
// Timed widgets: a Repeater that counts while it is held, in a Label beside
// it, and a StripChart plotting a scripted load curve that rises above two
// units, so that its scale lines show.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <kiv/Label.h>
#include <kiv/Repeater.h>
#include <kiv/StripChartP.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Rows.h"
#include "Sections.h"

namespace {

// The load at step i: a slow swell with a quicker ripple and one burst,
// between 0 and about 2.8 units.  It repeats every 400 steps.
double ScriptedLoad(int i) {
  const double t = (i % 400) / 400.0 * 2.0 * M_PI;
  double load = 1.1 + 0.7 * std::sin(t) + 0.25 * std::sin(7.0 * t);
  if (i % 400 >= 60 && i % 400 < 75) load += 0.9;  // the burst
  return std::max(load, 0.0);
}

void NextLoad(Widget, XtPointer step, XtPointer value) {
  int& i = *static_cast<int*>(step);
  *static_cast<double*>(value) = ScriptedLoad(i++);
}

// The chart starts with a history of the curve already in its store, so
// that the first frame (and the screenshot) shows it; the live updates,
// once a second, carry the script on.
void PreloadHistory(Widget chart, int columns, int& step) {
  StripChartPart& part = reinterpret_cast<StripChartWidget>(chart)->strip_chart;
  columns = std::min(columns, KIV_STRIPCHART_CAPACITY);
  for (int c = 0; c < columns; ++c) {
    part.value_data[c] = ScriptedLoad(step++);
    part.max_value = std::max(part.max_value, part.value_data[c]);
  }
  part.interval = columns;
}

void CountPresses(Widget, XtPointer counter, XtPointer) {
  static int count = 0;
  char text[32];
  std::snprintf(text, sizeof text, "Count: %d", ++count);
  XtVaSetValues(static_cast<Widget>(counter), XtNlabel, text, nullptr);
}

}  // namespace

// One row, to keep the gallery within a 1024-pixel screen: the Repeater and
// its count, then the chart.
Widget MakeTimedSection(Widget parent) {
  Widget section = MakeSectionForm(parent, "timedSection");
  Widget row = MakeRow(section, nullptr, "timed",
                       "Hold the Repeater: it counts at once, after 200 ms, then faster.  "
                       "The StripChart plots a scripted load, a value a second.");
  Widget repeater =
      XtVaCreateManagedWidget("repeater", repeaterWidgetClass, row, XtNlabel, "Hold to count",
                              XtNwidth, 110, XtNheight, 30, XtNflash, True, nullptr);
  Widget counter = XtVaCreateManagedWidget("counter", labelWidgetClass, row, XtNlabel, "Count: 0",
                                           XtNwidth, 90, XtNheight, 30, XtNborderWidth, 0, nullptr);
  XtAddCallback(repeater, XtNcallback, CountPresses, counter);

  static int step = 0;
  constexpr int kWidth = 360, kHeight = 64, kShadow = 2;
  Widget chart = XtVaCreateManagedWidget(
      "load", stripChartWidgetClass, row, XtNwidth, kWidth, XtNheight, kHeight, XtNupdate, 1,
      XtNjumpScroll, 40, XtVaTypedArg, XtNforeground, XtRString, "#3f6e9a", sizeof "#3f6e9a",
      XtVaTypedArg, XtNhighlight, XtRString, "#c0504d", sizeof "#c0504d", XtVaTypedArg,
      XtNbackground, XtRString, "#f4f4f0", sizeof "#f4f4f0", nullptr);
  XtAddCallback(chart, XtNgetValue, NextLoad, &step);
  PreloadHistory(chart, kWidth - 2 * kShadow - 60, step);
  return section;
}
