/* SPDX-License-Identifier: MIT */
/* Label: instance and class records, for subclass writers. */
#ifndef KIV_LABELP_H
#define KIV_LABELP_H

#include <kiv/Label.h>
#include <kiv/ThreeDP.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks a one-line label's length as "several lines". */
#define KIV_LABEL_MULTI_LINE 32767

/* Draws the widget's frame; Label's expose calls it before drawing the
   contents.  Label's method draws the raised shadows when the shadow width is
   not 0.  A subclass that draws its frame itself puts its own method here
   (Command's draws nothing: it paints its frame after the contents, sunken
   while pressed).  XtInheritDrawFrame, or NULL, inherits the superclass's. */
typedef void (*KivLabelDrawFrameProc)(Widget w, XEvent *event, Region region);

#define XtInheritDrawFrame ((KivLabelDrawFrameProc)_XtInherit)

typedef struct {
  KivLabelDrawFrameProc draw_frame;
  XtPointer extension; /* always NULL */
} LabelClassPart;

typedef struct _LabelClassRec {
  CoreClassPart core_class;
  SimpleClassPart simple_class;
  ThreeDClassPart threeD_class;
  LabelClassPart label_class;
} LabelClassRec;

extern LabelClassRec labelClassRec;

typedef struct {
  /* resources */
  Pixel foreground;
  XFontStruct *font; /* drawing font when not international */
  XFontSet fontset;  /* drawing font set when international */
  char *label;       /* owned copy, or the widget's name */
  XtJustify justify;
  Dimension internal_width;
  Dimension internal_height;
  Pixmap pixmap; /* "bitmap": shown instead of the text */
  Boolean resize;
  unsigned char encoding; /* 0: 8-bit text; otherwise 2-byte characters */
  Pixmap left_bitmap;

  /* private state */
  GC normal_gc;     /* text while sensitive */
  GC gray_gc;       /* text while insensitive: stipple-tiled */
  Pixmap stipple;   /* the tile of gray_gc */
  Position label_x; /* top left of the text or pixmap in the window */
  Position label_y;
  Dimension label_width;  /* widest line, or the pixmap's width */
  Dimension label_height; /* all lines, or the pixmap's height */
  Dimension label_len;    /* bytes of a one-line text; KIV_LABEL_MULTI_LINE
                             for several lines; the depth of a pixmap */
  int lbm_y;              /* left bitmap's offset below the top margin */
  unsigned int lbm_width; /* left bitmap's size, 0 when none */
  unsigned int lbm_height;

  /* antialiased text */
  String face_name;      /* resource "faceName": a fontconfig pattern, or NULL */
  int face_size;         /* resource "faceSize": points, 0 for the pattern's */
  struct _KivFace *face; /* the open face; NULL draws in the core font */
} LabelPart;

typedef struct _LabelRec {
  CorePart core;
  SimplePart simple;
  ThreeDPart threeD;
  LabelPart label;
} LabelRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_LABELP_H */
