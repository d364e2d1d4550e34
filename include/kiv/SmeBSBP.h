/* SPDX-License-Identifier: MIT */
/* SmeBSB: instance and class records, for subclass writers. */
#ifndef KIV_SMEBSBP_H
#define KIV_SMEBSBP_H

#include <kiv/SmeBSB.h>
#include <kiv/SmeThreeDP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* always NULL */
} SmeBSBClassPart;

typedef struct _SmeBSBClassRec {
  RectObjClassPart rect_class;
  SmeClassPart sme_class;
  SmeThreeDClassPart sme_threeD_class;
  SmeBSBClassPart sme_bsb_class;
} SmeBSBClassRec;

extern SmeBSBClassRec smeBSBClassRec;

typedef struct {
  /* resources */
  String label;   /* owned copy, or the entry's name */
  int vert_space; /* percent of the font height */
  Pixmap left_bitmap;
  Pixmap right_bitmap;
  Dimension left_margin;
  Dimension right_margin;
  Pixel foreground;
  XFontStruct *font; /* drawing font when not international */
  XFontSet fontset;  /* drawing font set when international */
  XtJustify justify;

  /* private state */
  Boolean set_values_area_cleared; /* the next highlight only resets the frame */
  GC norm_gc;                      /* foreground on the menu's background */
  GC rev_gc;                       /* the menu's background on foreground */
  GC norm_gray_gc;                 /* as norm_gc, stipple-tiled, while insensitive */
  GC invert_gc;                    /* XOR, for highlighting without a shadow */
  Pixmap gray_tile;                /* the tile of norm_gray_gc */
  Dimension left_bitmap_width;
  Dimension left_bitmap_height;
  Dimension right_bitmap_width;
  Dimension right_bitmap_height;

  /* antialiased text */
  String face_name;      /* resource "faceName": a fontconfig pattern, or NULL */
  int face_size;         /* resource "faceSize": points, 0 for the pattern's */
  struct _KivFace *face; /* the open face; NULL draws in the core font */

  /* submenus */
  String menu_name;        /* "menuName": an owned copy, or NULL */
  Boolean submenu_refused; /* the warning about the submenu was given */
} SmeBSBPart;

typedef struct _SmeBSBRec {
  ObjectPart object;
  RectObjPart rectangle;
  SmePart sme;
  SmeThreeDPart sme_threeD;
  SmeBSBPart sme_bsb;
} SmeBSBRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SMEBSBP_H */
