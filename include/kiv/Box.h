/* SPDX-License-Identifier: MIT */
/* Box: a container that packs its managed children in reading order, left to
   right, and starts a new row when a row is full.  Children keep the size
   they ask for; the Box chooses their positions and negotiates its own size
   with its parent. */
#ifndef KIV_BOX_H
#define KIV_BOX_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xmu/Converters.h>
#include <kiv/Init.h>

/* Resources (besides Composite's):
   hSpace       HSpace       Dimension    4  (gap left of each child, and after a row)
   vSpace       VSpace       Dimension    4  (gap above each row, and below the last)
   orientation  Orientation  Orientation  vertical (rows of several children);
                                          horizontal keeps one row when it can */

#ifndef XtNhSpace
#define XtNhSpace "hSpace"
#endif
#ifndef XtCHSpace
#define XtCHSpace "HSpace"
#endif
#ifndef XtNvSpace
#define XtNvSpace "vSpace"
#endif
#ifndef XtCVSpace
#define XtCVSpace "VSpace"
#endif
#ifndef XtNorientation
#define XtNorientation "orientation"
#endif
#ifndef XtCOrientation
#define XtCOrientation "Orientation"
#endif
#ifndef XtROrientation
#define XtROrientation "Orientation"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _BoxClassRec *BoxWidgetClass;
typedef struct _BoxRec *BoxWidget;

extern WidgetClass boxWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_BOX_H */
