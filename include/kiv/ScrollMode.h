/* SPDX-License-Identifier: MIT */
/* The scroll modes of widgets that own their scrollbars (Text, List):
   resources "scrollVertical" and "scrollHorizontal", class "Scroll", type
   "ScrollMode", spelt never, whenNeeded or always in resource files. */
#ifndef KIV_SCROLLMODE_H
#define KIV_SCROLLMODE_H

#ifndef XtNscrollVertical
#define XtNscrollVertical "scrollVertical"
#endif
#ifndef XtNscrollHorizontal
#define XtNscrollHorizontal "scrollHorizontal"
#endif
#ifndef XtCScroll
#define XtCScroll "Scroll"
#endif
#ifndef XtRScrollMode
#define XtRScrollMode "ScrollMode"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum { KivScrollNever = 0, KivScrollWhenNeeded = 1, KivScrollAlways = 2 } KivTextScrollMode;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SCROLLMODE_H */
