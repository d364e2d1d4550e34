/* SPDX-License-Identifier: MIT */
/* StripChart: instance and class records, for subclass writers. */
#ifndef KIV_STRIPCHARTP_H
#define KIV_STRIPCHARTP_H

#include <kiv/StripChart.h>
#include <kiv/ThreeDP.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The number of values a chart stores: one per column. */
#define KIV_STRIPCHART_CAPACITY 2048

typedef struct {
  XtPointer extension; /* StripChart adds no class methods; always NULL */
} StripChartClassPart;

typedef struct _StripChartClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  StripChartClassPart strip_chart_class;
} StripChartClassRec;

extern StripChartClassRec stripChartClassRec;

typedef struct {
  /* resources */
  Pixel foreground_pixel; /* the bars */
  Pixel highlight_pixel;  /* the scale lines */

  /* private state */
  GC foreground_gc; /* shared GCs with only the foreground set */
  GC highlight_gc;

  /* resources */
  int update; /* seconds between values; 0 or less: none */
  /* private state */
  int scale; /* the inner height stands for this many units */
  /* resources */
  int min_scale;

  /* private state */
  int interval;     /* values stored, and so the next column */
  XPoint *points;   /* the scale-line points of one column, or NULL */
  int num_points;   /* how many of them are drawn */
  double max_value; /* the largest stored value */
  double value_data[KIV_STRIPCHART_CAPACITY];
  XtIntervalId interval_id; /* the pending update, 0 for none */

  /* resources */
  XtCallbackList get_value_callbacks;
  int jump_value; /* columns to shift by; -1: half the chart */
} StripChartPart;

typedef struct _StripChartRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  StripChartPart strip_chart;
} StripChartRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_STRIPCHARTP_H */
