/* SPDX-License-Identifier: MIT */
/* Porthole: a bare window onto one child at least as large as itself.  The
   child always covers the window; it is moved by setting its x and y (for
   instance from a Panner's reports), and every change of the visible
   rectangle is reported through "reportCallback".

   Resources (besides Composite's):
   reportCallback  reportCallback  Callback  call_data: KivPannerReport *
   wheelStep       WheelStep       Dimension 0  (pixels a wheel notch scrolls;
                                                 0: a tenth of the view)

   The wheel moves the child wherever the pointer is over it (buttons 4 and
   5 up and down, 6 and 7 and Shift with 4 and 5 sideways), reported as a
   move; a Text with scrollbars, a List or a Scrollbar inside it answers
   the wheel itself. */
#ifndef KIV_PORTHOLE_H
#define KIV_PORTHOLE_H

#include <X11/Intrinsic.h>
#include <kiv/Init.h>
#include <kiv/PannerReport.h>
#include <kiv/Scrollbar.h> /* XtNwheelStep */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _PortholeClassRec *PortholeWidgetClass;
typedef struct _PortholeRec *PortholeWidget;

extern WidgetClass portholeWidgetClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_PORTHOLE_H */
