/* SPDX-License-Identifier: MIT */
/* Box: instance and class records, for subclass writers. */
#ifndef KIV_BOXP_H
#define KIV_BOXP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/CompositeP.h>
#include <kiv/Box.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  int empty; /* the Box adds no class fields */
} BoxClassPart;

typedef struct _BoxClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  BoxClassPart box_class;
} BoxClassRec;

extern BoxClassRec boxClassRec;

typedef struct {
  Dimension h_space;
  Dimension v_space;
  XtOrientation orientation;
  /* The size found by the last layout measure of a query. */
  Dimension preferred_width;
  Dimension preferred_height;
  /* The last query answered, so that a repeated one is not computed again. */
  Dimension last_query_width;
  Dimension last_query_height;
  XtGeometryMask last_query_mode; /* only CWWidth and CWHeight */
} BoxPart;

typedef struct _BoxRec {
  CorePart core;
  CompositePart composite;
  BoxPart box;
} BoxRec;

#ifdef __cplusplus
}
#endif

#endif /* KIV_BOXP_H */
