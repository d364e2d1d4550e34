/* SPDX-License-Identifier: MIT */
/* SmeLine: the menu separator, a horizontal bar across the menu at the
   entry's vertical centre, solid or stippled with a bitmap.  Its highlight
   and unhighlight do nothing; it is normally left without callbacks. */
#ifndef KIV_SMELINE_H
#define KIV_SMELINE_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/Sme.h>

/* Resources (besides Sme's):
   lineWidth   LineWidth   Dimension  1 (the bar's thickness; the default height)
   stipple     Stipple     Bitmap     XtUnspecifiedPixmap (a solid bar)
   foreground  Foreground  Pixel      XtDefaultForeground (fixed at creation) */

#ifndef XtNlineWidth
#define XtNlineWidth "lineWidth"
#endif
#ifndef XtCLineWidth
#define XtCLineWidth "LineWidth"
#endif
#ifndef XtNstipple
#define XtNstipple "stipple"
#endif
#ifndef XtCStipple
#define XtCStipple "Stipple"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SmeLineClassRec *SmeLineObjectClass;
typedef struct _SmeLineRec *SmeLineObject;

extern WidgetClass smeLineObjectClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SMELINE_H */
