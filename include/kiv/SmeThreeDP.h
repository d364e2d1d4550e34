/* SPDX-License-Identifier: MIT */
/* SmeThreeD: instance and class records, for subclass writers. */
#ifndef KIV_SMETHREEDP_H
#define KIV_SMETHREEDP_H

#include <kiv/SmeP.h>
#include <kiv/SmeThreeD.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Draws the entry's frame (raised while "shadowed", erased otherwise).
   Callers go through the entry's own class record; put
   XtInheritSmeDrawShadows in the slot to inherit it. */
typedef void (*KivSmeDrawShadowsProc)(Widget entry);

#define XtInheritSmeDrawShadows ((KivSmeDrawShadowsProc)_XtInherit)

typedef struct {
  KivSmeDrawShadowsProc draw_shadows;
} SmeThreeDClassPart;

typedef struct _SmeThreeDClassRec {
  RectObjClassPart rect_class;
  SmeClassPart sme_class;
  SmeThreeDClassPart sme_threeD_class;
} SmeThreeDClassRec;

extern SmeThreeDClassRec smeThreeDClassRec;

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
  GC erase_gc; /* the menu's background */
  XtPointer user_data;
  Boolean be_nice_to_colormap;
  Boolean shadowed; /* the frame is shown */
} SmeThreeDPart;

typedef struct _SmeThreeDRec {
  ObjectPart object;
  RectObjPart rectangle;
  SmePart sme;
  SmeThreeDPart sme_threeD;
} SmeThreeDRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SMETHREEDP_H */
