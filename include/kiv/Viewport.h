/* SPDX-License-Identifier: MIT */
/* Viewport: a window onto one larger child.  The child is shown through a
   clipping window ("clip") and scrolled by Scrollbar children ("horizontal",
   "vertical") created when the child does not fit, or always with
   "forceBars".  Every move and layout is reported through "reportCallback".

   Resources (besides Form's):
   forceBars       Boolean         Boolean   False  (the allowed bars always shown)
   allowHoriz      Boolean         Boolean   False
   allowVert       Boolean         Boolean   False
   useBottom       Boolean         Boolean   False  (horizontal bar below, else above)
   useRight        Boolean         Boolean   False  (vertical bar right, else left)
   reportCallback  reportCallback  Callback  call_data: KivPannerReport *
   wheelStep       WheelStep       Dimension 0  (pixels a wheel notch scrolls;
                                                 0: a tenth of the view)

   The wheel scrolls the child wherever the pointer is over it (buttons 4
   and 5 up and down, 6 and 7 and Shift with 4 and 5 sideways; a notch up or
   down scrolls sideways when only that way has room).  A Text with
   scrollbars, a List or a Scrollbar inside the child answers the wheel
   itself. */
#ifndef KIV_VIEWPORT_H
#define KIV_VIEWPORT_H

#include <kiv/Form.h>
#include <kiv/PannerReport.h>
#include <kiv/Scrollbar.h> /* XtNwheelStep */

#ifndef XtNforceBars
#define XtNforceBars "forceBars"
#endif
#ifndef XtNallowHoriz
#define XtNallowHoriz "allowHoriz"
#endif
#ifndef XtNallowVert
#define XtNallowVert "allowVert"
#endif
#ifndef XtNuseBottom
#define XtNuseBottom "useBottom"
#endif
#ifndef XtNuseRight
#define XtNuseRight "useRight"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ViewportClassRec *ViewportWidgetClass;
typedef struct _ViewportRec *ViewportWidget;

extern WidgetClass viewportWidgetClass;

/* Scrolls to the fractions xoff, yoff of the child's size: above 1.0 the
   far end, below 0.0 the current offset stays; a NaN leaves its axis as it
   is.  Expects a managed child. */
void KivViewportSetLocation(Widget w, float xoff, float yoff);
/* Scrolls so that the child's point (x, y) is at the clip's top left, within
   the child; a negative coordinate keeps the current offset. */
void KivViewportSetCoordinates(Widget w, Position x, Position y);

#ifdef __cplusplus
}
#endif

#endif /* KIV_VIEWPORT_H */
