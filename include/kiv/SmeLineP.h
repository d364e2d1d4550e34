/* SPDX-License-Identifier: MIT */
/* SmeLine: instance and class records, for subclass writers. */
#ifndef KIV_SMELINEP_H
#define KIV_SMELINEP_H

#include <kiv/SmeLine.h>
#include <kiv/SmeP.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  XtPointer extension; /* always NULL */
} SmeLineClassPart;

typedef struct _SmeLineClassRec {
  RectObjClassPart rect_class;
  SmeClassPart sme_class;
  SmeLineClassPart sme_line_class;
} SmeLineClassRec;

extern SmeLineClassRec smeLineClassRec;

typedef struct {
  /* resources */
  Pixel foreground;
  Pixmap stipple; /* XtUnspecifiedPixmap: a solid bar */
  Dimension line_width;

  /* private state */
  GC gc; /* shared when solid, the entry's own when stippled */
} SmeLinePart;

typedef struct _SmeLineRec {
  ObjectPart object;
  RectObjPart rectangle;
  SmePart sme;
  SmeLinePart sme_line;
} SmeLineRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_SMELINEP_H */
