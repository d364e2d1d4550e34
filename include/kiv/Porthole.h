/* SPDX-License-Identifier: MIT */
/* Porthole: a bare window onto one child at least as large as itself.  The
   child always covers the window; it is moved by setting its x and y (for
   instance from a Panner's reports), and every change of the visible
   rectangle is reported through "reportCallback".

   Resources (besides Composite's):
   reportCallback  reportCallback  Callback  call_data: KivPannerReport * */
#ifndef KIV_PORTHOLE_H
#define KIV_PORTHOLE_H

#include <X11/Intrinsic.h>
#include <kiv/Init.h>
#include <kiv/PannerReport.h>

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
