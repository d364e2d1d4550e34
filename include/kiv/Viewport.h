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
   reportCallback  reportCallback  Callback  call_data: KivPannerReport * */
#ifndef KIV_VIEWPORT_H
#define KIV_VIEWPORT_H

#include <kiv/Form.h>
#include <kiv/PannerReport.h>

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
