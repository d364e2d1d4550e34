/* SPDX-License-Identifier: MIT */
/* The report that Viewport, Porthole and Panner pass (by address) to their
   "reportCallback" lists whenever the visible part of a scrolled area or
   the area itself changes. */
#ifndef KIV_PANNERREPORT_H
#define KIV_PANNERREPORT_H

#include <X11/Intrinsic.h>

#ifndef XtNreportCallback
#define XtNreportCallback "reportCallback"
#endif
#ifndef XtCReportCallback
#define XtCReportCallback "reportCallback"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of `changed`. */
#define KivReportSliderX 1u
#define KivReportSliderY 2u
#define KivReportSliderWidth 4u
#define KivReportSliderHeight 8u
#define KivReportCanvasWidth 16u
#define KivReportCanvasHeight 32u
#define KivReportAll 63u

typedef struct {
  unsigned int changed; /* mask of the fields that changed */
  Position slider_x;    /* visible part, in the canvas's coordinates */
  Position slider_y;
  Dimension slider_width;
  Dimension slider_height;
  Dimension canvas_width; /* the whole scrolled area */
  Dimension canvas_height;
} KivPannerReport;

#ifdef __cplusplus
}
#endif

#endif /* KIV_PANNERREPORT_H */
