/* SPDX-License-Identifier: MIT */
/* StripChart: a bar chart of a time series that grows to the right.  Every
   "update" seconds it asks the application for a value through its getValue
   callbacks (call data: a pointer to a double to store the value in), draws
   it as a one-pixel column and, at the right edge, shifts the chart left.
   Horizontal lines mark each whole unit of the scale, which grows so that
   the largest value shown fits. */
#ifndef KIV_STRIPCHART_H
#define KIV_STRIPCHART_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/ThreeD.h>

/* Resources (besides ThreeD's):
   width       Width       Dimension  120
   height      Height      Dimension  120
   update      Interval    Int        10   (seconds; 0 or less: no updates)
   minScale    Scale       Int        1    (units; less than 1 counts as 1)
   foreground  Foreground  Pixel      XtDefaultForeground (the bars)
   highlight   Foreground  Pixel      XtDefaultForeground (the scale lines)
   getValue    Callback    Callback   NULL
   jumpScroll  JumpScroll  Int        -1   (columns to shift; -1: half the chart)

   A value of 1.0 reaches the first scale line.  Values that are not
   numbers or below 0 are stored as 0; larger values than the chart can
   scale to (about 2^31) are stored as that limit. */

#ifndef XtNupdate
#define XtNupdate "update"
#endif
#ifndef XtCInterval
#define XtCInterval "Interval"
#endif
#ifndef XtNminScale
#define XtNminScale "minScale"
#endif
#ifndef XtCScale
#define XtCScale "Scale"
#endif
#ifndef XtNhighlight
#define XtNhighlight "highlight"
#endif
#ifndef XtNgetValue
#define XtNgetValue "getValue"
#endif
#ifndef XtNjumpScroll
#define XtNjumpScroll "jumpScroll"
#endif
#ifndef XtCJumpScroll
#define XtCJumpScroll "JumpScroll"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _StripChartClassRec *StripChartWidgetClass;
typedef struct _StripChartRec *StripChartWidget;

extern WidgetClass stripChartWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_STRIPCHART_H */
