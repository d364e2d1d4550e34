/* SPDX-License-Identifier: MIT */
/* Scrollbar: instance and class records, for subclass writers. */
#ifndef KIV_SCROLLBARP_H
#define KIV_SCROLLBARP_H

#include <kiv/Scrollbar.h>
#include <kiv/ThreeDP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* Scrollbar adds no class methods; always NULL */
} ScrollbarClassPart;

typedef struct _ScrollbarClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  ScrollbarClassPart scrollbar_class;
} ScrollbarClassRec;

extern ScrollbarClassRec scrollbarClassRec;

typedef struct {
  /* resources */
  Pixel foreground;
  XtOrientation orientation;
  XtCallbackList scrollProc; /* int pixels along the length */
  XtCallbackList thumbProc;  /* the bits of the float top */
  XtCallbackList jumpProc;   /* float * to top */
  Pixmap thumb;              /* stipple (depth 1) or tile; None: solid */
  Cursor upCursor;           /* shown while a scroll that way is pending */
  Cursor downCursor;
  Cursor leftCursor;
  Cursor rightCursor;
  Cursor verCursor; /* idle cursors */
  Cursor horCursor;
  float top;   /* thumb start, fraction of the length */
  float shown; /* thumb length, fraction of the length */
  Dimension length;
  Dimension thickness;
  Dimension min_thumb;
  Dimension wheel_step; /* pixels a wheel notch scrolls; 0: a tenth of the length */

  /* private state */
  Cursor inactiveCursor; /* the idle cursor of the orientation */
  char direction;        /* gesture in progress: 'F', 'B', 'C' (or lower case); 0 idle */
  GC gc;                 /* shared GC of the thumb */
  Position topLoc;       /* pixel start of the drawn thumb */
  Dimension shownLength; /* pixel length of the drawn thumb */
  Pixmap own_stipple;    /* the default stipple this widget made, or None */
} ScrollbarPart;

typedef struct _ScrollbarRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  ScrollbarPart scrollbar;
} ScrollbarRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SCROLLBARP_H */
