/* SPDX-License-Identifier: MIT */
/* ThreeD: instance and class records, for subclass writers. */
#ifndef KIV_THREEDP_H
#define KIV_THREEDP_H

#include <X11/Xutil.h>
#include <kiv/SimpleP.h>
#include <kiv/ThreeD.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Draws the frame: raised (top shadow light) when raised is True, sunken
   otherwise.  event may be NULL; region limits the drawing, NULL for all.
   Callers go through the widget's own class record so that a subclass can
   replace it; put XtInheritDrawShadows in the slot to inherit it. */
typedef void (*KivDrawShadowsProc)(Widget w, XEvent *event, Region region, Boolean raised);

#define XtInheritDrawShadows ((KivDrawShadowsProc)_XtInherit)

typedef struct {
  KivDrawShadowsProc draw_shadows;
} ThreeDClassPart;

typedef struct _ThreeDClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
} ThreeDClassRec;

extern ThreeDClassRec threeDClassRec;

typedef struct {
  Dimension shadow_width;
  Pixel top_shadow_pixel;
  Pixel bottom_shadow_pixel;
  Pixmap top_shadow_pixmap; /* the tile of the top shadow GC in be-nice mode */
  Pixmap bottom_shadow_pixmap;
  int top_shadow_contrast;    /* percent */
  int bottom_shadow_contrast; /* percent */
  GC top_shadow_gc;           /* shared GCs */
  GC bottom_shadow_gc;
  XtPointer user_data;
  Boolean be_nice_to_colormap;
} ThreeDPart;

typedef struct _ThreeDRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
} ThreeDRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_THREEDP_H */
