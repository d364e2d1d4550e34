/* SPDX-License-Identifier: MIT */
/* Sme: the windowless menu entry that a SimpleMenu stacks in its column.
   The menu drives it through three class methods: highlight while the
   pointer is over it, unhighlight when the pointer leaves, notify when the
   user selects it (Sme's notify calls the "callback" list with NULL call
   data).  As an entry of its own it is a blank, selectable row. */
#ifndef KIV_SME_H
#define KIV_SME_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

/* Resources (besides RectObj's; the border width is always 0):
   callback       Callback       Callback  NULL
   international  International  Boolean   False (draw with the font set) */

#ifndef XtNinternational
#define XtNinternational "international"
#endif
#ifndef XtCInternational
#define XtCInternational "International"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SmeClassRec *SmeObjectClass;
typedef struct _SmeRec *SmeObject;

extern WidgetClass smeObjectClass;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SME_H */
