/* SPDX-License-Identifier: MIT */
/* Scrollbar: a proportional thumb in a sunken trough.  Button 1 scrolls
   forward and button 3 backward (on release, by the distance of the pointer
   from the start); button 2 drags the thumb.  The scrollbar moves nothing
   itself: clients scroll their data and call KivScrollbarSetThumb.

   Resources (besides ThreeD's):
   scrollVCursor  Cursor        Cursor       sb_v_double_arrow (idle, vertical)
   scrollHCursor  Cursor        Cursor       sb_h_double_arrow (idle, horizontal)
   scrollUCursor  Cursor        Cursor       sb_up_arrow
   scrollDCursor  Cursor        Cursor       sb_down_arrow
   scrollLCursor  Cursor        Cursor       sb_left_arrow
   scrollRCursor  Cursor        Cursor       sb_right_arrow
   length         Length        Dimension    1
   thickness      Thickness     Dimension    14
   orientation    Orientation   Orientation  vertical
   scrollProc     Callback      Callback     call_data: int pixels, negative backward
   thumbProc      Callback      Callback     call_data: the bits of the float top
   jumpProc       Callback      Callback     call_data: float * to the top
   thumb          Thumb         Bitmap       a 50% stipple; None: solid
   foreground     Foreground    Pixel        XtDefaultForeground
   shown          Shown         Float        0.0
   topOfThumb     TopOfThumb    Float        0.0
   minimumThumb   MinimumThumb  Dimension    7
   wheelStep      WheelStep     Dimension    0 (pixels a wheel notch scrolls;
                                               0: a tenth of the length)

   Beside the classic bindings the wheel ("Wheel()", bound to the presses
   of buttons 4 to 7) scrolls a step: up or left backward, down or right
   forward, through scrollProc. */
#ifndef KIV_SCROLLBAR_H
#define KIV_SCROLLBAR_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <kiv/ThreeD.h>

#ifndef XtNscrollVCursor
#define XtNscrollVCursor "scrollVCursor"
#endif
#ifndef XtNscrollHCursor
#define XtNscrollHCursor "scrollHCursor"
#endif
#ifndef XtNscrollUCursor
#define XtNscrollUCursor "scrollUCursor"
#endif
#ifndef XtNscrollDCursor
#define XtNscrollDCursor "scrollDCursor"
#endif
#ifndef XtNscrollLCursor
#define XtNscrollLCursor "scrollLCursor"
#endif
#ifndef XtNscrollRCursor
#define XtNscrollRCursor "scrollRCursor"
#endif
#ifndef XtNlength
#define XtNlength "length"
#endif
#ifndef XtCLength
#define XtCLength "Length"
#endif
#ifndef XtNthickness
#define XtNthickness "thickness"
#endif
#ifndef XtCThickness
#define XtCThickness "Thickness"
#endif
#ifndef XtNorientation
#define XtNorientation "orientation"
#endif
#ifndef XtCOrientation
#define XtCOrientation "Orientation"
#endif
#ifndef XtNscrollProc
#define XtNscrollProc "scrollProc"
#endif
#ifndef XtNthumbProc
#define XtNthumbProc "thumbProc"
#endif
#ifndef XtNjumpProc
#define XtNjumpProc "jumpProc"
#endif
#ifndef XtNthumb
#define XtNthumb "thumb"
#endif
#ifndef XtCThumb
#define XtCThumb "Thumb"
#endif
#ifndef XtNshown
#define XtNshown "shown"
#endif
#ifndef XtCShown
#define XtCShown "Shown"
#endif
#ifndef XtNtopOfThumb
#define XtNtopOfThumb "topOfThumb"
#endif
#ifndef XtCTopOfThumb
#define XtCTopOfThumb "TopOfThumb"
#endif
#ifndef XtNminimumThumb
#define XtNminimumThumb "minimumThumb"
#endif
#ifndef XtCMinimumThumb
#define XtCMinimumThumb "MinimumThumb"
#endif
#ifndef XtNwheelStep
#define XtNwheelStep "wheelStep"
#endif
#ifndef XtCWheelStep
#define XtCWheelStep "WheelStep"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ScrollbarClassRec *ScrollbarWidgetClass;
typedef struct _ScrollbarRec *ScrollbarWidget;

extern WidgetClass scrollbarWidgetClass;

/* Moves the thumb: top and shown are fractions of the length.  A value above
   1.0 becomes 1.0; a negative one (or not a number) keeps the old value.
   Ignored while a drag started with a lower-case 'c' is in progress. */
void KivScrollbarSetThumb(Widget w, float top, float shown);

#ifdef __cplusplus
}
#endif

#endif /* KIV_SCROLLBAR_H */
